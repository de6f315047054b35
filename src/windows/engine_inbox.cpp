/*
 * Carries notes, auto-replies and statuses from the posting threads to the window thread.
 * deliver() copies a pool block into a value and frees the block, then queues the value under
 * lock_ and posts a wake-up event if none is pending. event() answers the wake-up with
 * handOnSome(), which emits one signal per value and asks for another turn while values remain.
 * lock_ guards queued_ and wakeUpPosted_ together, so a value is not left in the queue without a
 * wake-up to come.
 */
#include "windows/engine_inbox.h"

#include <QCoreApplication>
#include <QEvent>
#include <variant>

#include "foundation/log.h"
#include "foundation/pool.h"
#include "network/messages.h"
#include "network/note_wire.h"

using namespace inbox_detail;

namespace {

class WakeUpEvent : public QEvent {
 public:
  static QEvent::Type eventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }
  WakeUpEvent() : QEvent(eventType()) {}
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
      // The note is copied out first: after FreeSubMem the block's bytes belong to the pool again.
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
  // Tested after the block is freed, so a value dropped here still gives its memory back.
  if (QCoreApplication::instance() == nullptr) return;  // the run is ending
  std::lock_guard<std::mutex> hold(lock_);
  queued_.push_back(std::move(*value));
  if (wakeUpPosted_) return;
  wakeUpPosted_ = true;
  QCoreApplication::postEvent(this, new WakeUpEvent);
}

bool EngineInbox::event(QEvent* e) {
  if (e->type() != WakeUpEvent::eventType()) return QObject::event(e);
  // wakeUpPosted_ stays true while values remain, so deliver() posts nothing meanwhile and this
  // event is the only one pending.
  if (handOnSome()) {
    // The rest waits for the next turn: events posted while Qt hands these on (paints, layout,
    // input) come first.
    QCoreApplication::postEvent(this, new WakeUpEvent);
  }
  return true;
}

bool EngineInbox::handOnSome() {
  int windows = 0;
  // Ten queued notes take three turns: 4, 4, then 2, where the empty queue ends the loop.
  for (int values = 0; values < kValuesPerTurn && windows < kWindowsPerTurn; ++values) {
    EngineValue value;
    {
      // Held only while taking the value. A slot that led back to deliver() under this lock would
      // deadlock, and a slow one would hold up the posting threads.
      std::lock_guard<std::mutex> hold(lock_);
      if (queued_.empty()) {
        wakeUpPosted_ = false;
        return false;
      }
      value = std::move(queued_.front());
      queued_.pop_front();
    }
    if (auto* note = std::get_if<NoteValue>(&value)) {
      ++windows;
      emit noteReceived(note->note);
      MsgLogf("RC from DosSubFreeMem = %d", static_cast<int>(note->freed));
    } else if (auto* reply = std::get_if<AutoReplyValue>(&value)) {
      ++windows;
      emit autoReplyReceived(reply->reply);
      MsgLogf("RC from FreeSubMem = %d", static_cast<int>(reply->freed));
    } else if (auto* status = std::get_if<StatusValue>(&value)) {
      emit statusReceived(status->code, status->value);
    }
  }
  std::lock_guard<std::mutex> hold(lock_);
  if (queued_.empty()) {
    wakeUpPosted_ = false;
    return false;
  }
  return true;
}
