#include "windows/engine_inbox.h"

#include <QCoreApplication>
#include <QEvent>
#include <variant>

#include "foundation/log.h"
#include "foundation/pool.h"
#include "network/messages.h"
#include "network/note_wire.h"

namespace {

// A block's value, with what giving the block back returned (for the debug log).
struct NoteValue {
  ReceivedNote note;
  APIRET freed;
};
struct AutoReplyValue {
  ReceivedAutoReply reply;
  APIRET freed;
};
struct StatusValue {
  ULONG code;
  ULONG value;
};
using EngineValue = std::variant<NoteValue, AutoReplyValue, StatusValue>;

class EngineValueEvent : public QEvent {
 public:
  static QEvent::Type eventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }
  explicit EngineValueEvent(EngineValue v) : QEvent(eventType()), value(std::move(v)) {}
  EngineValue value;
};

}  // namespace

ReceivedNote NoteFromBlock(const RecvMsg* block) {
  NoteMessage note = ParseNoteMessage(RecvMsgData(block));
  return {std::move(note.name), std::move(note.text), block->addr, block->jotpinnum};
}

ReceivedAutoReply AutoReplyFromBlock(const RecvMsg* block) {
  return {ParseAutoReplyPayload(RecvMsgData(block)), block->addr};
}

EngineInbox& EngineInbox::instance() {
  static EngineInbox* inbox = new EngineInbox;  // kept: the threads may post until the end
  return *inbox;
}

EngineInbox::EngineInbox() {
  setObjectName(QStringLiteral("engineInbox"));
  hwnd_ = WinRegisterTarget(this);
}

void EngineInbox::deliver(ULONG msg, MPARAM mp1, MPARAM mp2) {
  std::optional<EngineValue> value;
  if (msg == UM_NOTE || msg == UM_AUTOREPLY) {
    auto* block = reinterpret_cast<RecvMsg*>(mp1);
    if (block == nullptr) return;
    if (msg == UM_NOTE) {
      ReceivedNote note = NoteFromBlock(block);
      value = NoteValue{std::move(note), FreeSubMem(gSubMemBase.load(), block->ptr, block->len)};
    } else {
      ReceivedAutoReply reply = AutoReplyFromBlock(block);
      value =
          AutoReplyValue{std::move(reply), FreeSubMem(gSubMemBase.load(), block->ptr, block->len)};
    }
  } else if (msg == UM_STATUS) {
    value = StatusValue{StatusCodeOf(mp1), static_cast<ULONG>(mp2)};
  } else {
    return;
  }
  if (QCoreApplication::instance() == nullptr) return;  // the run is ending
  QCoreApplication::postEvent(this, new EngineValueEvent(std::move(*value)));
}

bool EngineInbox::event(QEvent* e) {
  if (e->type() != EngineValueEvent::eventType()) return QObject::event(e);
  auto& value = static_cast<EngineValueEvent*>(e)->value;
  if (auto* note = std::get_if<NoteValue>(&value)) {
    emit noteReceived(note->note);
    MsgLogf("RC from DosSubFreeMem = %d", static_cast<int>(note->freed));
  } else if (auto* reply = std::get_if<AutoReplyValue>(&value)) {
    emit autoReplyReceived(reply->reply);
    MsgLogf("RC from FreeSubMem = %d", static_cast<int>(reply->freed));
  } else if (auto* status = std::get_if<StatusValue>(&value))
    emit statusReceived(status->code, status->value);
  return true;
}
