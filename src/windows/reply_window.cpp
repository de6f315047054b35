// The reply window: answers a received note on the sender's host.
#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings.h"
#include "network/delivery_log.h"
#include "network/handoff.h"
#include "network/hostnames.h"
#include "network/messages.h"
#include "network/name_lookup.h"
#include "network/note_limits.h"
#include "network/records.h"
#include "network/status.h"
#include "windows/delivery_results.h"
#include "windows/dialog.h"
#include "windows/reply_window.h"
#include "windows/services.h"
#include "windows/title_width.h"
#include "windows/window_parts.h"
#include "windows/window_thread.h"

using namespace ReplyWindow;

namespace {

constexpr int kTextLimit = kNoteChars;
// The destination, at most 254 bytes, goes into a request whole.
constexpr std::size_t kHostCapacity = 255;
static_assert(kHostCapacity - 1 <= kHostBytes);
constexpr std::size_t kTextCapacity = kNoteTextBytes + 1;
constexpr std::size_t kStatusCapacity = 255;
constexpr ULONG kDefaultPort = 6711;

const char kSeparator[] = "\r------- Reply ------\r";

void SetDefaultButton(HWND hwnd, ULONG id) {
  Dialog* dlg = DialogFromHwnd(hwnd);
  if (dlg == nullptr) return;
  for (ULONG button : {kSend, kCancel})
    if (auto* b = dlg->control<QPushButton>(button)) b->setDefault(button == id);
}

// The reply window's own state: the port the address book gave for the sender (0: none), the
// results of the last reply, and what its hand-off did (written on the hand-off thread before the
// UM_HANDOFF_DONE that reports it).
struct ReplyState {
  ULONG bookPort = 0;
  std::string person;
  DeliveryResults results;
  std::shared_ptr<HandOffResult> handOff;
  bool sending = false;  // from Send until UM_HANDOFF_DONE
};

// The address book's port for the sender first, when it has one; then our own port, then the
// usual one. The next is tried only when no sender thread took the reply.
std::vector<ULONG> ReplyPorts(ULONG bookPort) {
  std::vector<ULONG> ports;
  for (ULONG port : {bookPort, gSocket.load(), kDefaultPort})
    if (port != 0 && std::find(ports.begin(), ports.end(), port) == ports.end())
      ports.push_back(port);
  return ports;
}

// The hand-off runs off the window thread; UM_HANDOFF_DONE brings its result back.
void SendReply(Dialog* dlg) {
  const HWND hwnd = dlg->hwnd();
  const std::string host = WinQueryDlgItemText(hwnd, kHost, kHostCapacity);
  const std::string text = WinQueryDlgItemText(hwnd, kText, kTextCapacity);
  ReplyState& state = dlg->state<ReplyState>();
  // A second Send before the first is handed on would send the reply twice.
  if (state.sending) return;
  state.sending = true;
  EnableDlgItem(hwnd, kSend, false);
  state.results.clear();
  state.handOff = std::make_shared<HandOffResult>();
  const Recipient to{state.results.add(host), host, true, state.person};
  WinSetDlgItemText(hwnd, kSummary, state.results.summary());
  HandOff(hwnd, text,
          {{ReplyPorts(state.bookPort),
            host,
            to,
            {},
            [host, handOff = state.handOff](ULONG rc, const HandOffResult& result) {
              *handOff = result;
              if (rc != 0) LogNotDelivered(host, host, kHandOffFailed);
            }}});
}

void ReplyHandedOn(Dialog* dlg, ULONG failedEntries) {
  const HWND hwnd = dlg->hwnd();
  ReplyState& state = dlg->state<ReplyState>();
  state.sending = false;
  EnableDlgItem(hwnd, kSend, true);
  if (state.handOff && state.results.count() == 1) {
    state.results.handedOff(state.results.tagOf(0), state.handOff->queued,
                            state.handOff->failedHosts, kHandOffFailed);
    WinSetDlgItemText(hwnd, kSummary, state.results.summary());
  }
  if (failedEntries != 0) {
    WinSetDlgItemText(hwnd, kStatus, kHandOffFailed);
    return;
  }
  SetDefaultButton(hwnd, kCancel);
  if (CheckYes(gAfterReply.get())) WinPostMsg(hwnd, WM_CLOSE, 0, 0);
}

}  // namespace

namespace {

void ShowReplyHost(HWND hwnd, const std::string& host) {
  WinSetDlgItemText(hwnd, kHost, CutUtf8(host, kHostCapacity - 1));
  // The title says only "Reply To:"; a screen reader is told to whom.
  if (Dialog* dlg = DialogFromHwnd(hwnd))
    dlg->setAccessibleName(
        QCoreApplication::translate("ReplyWindow", "Reply to %1").arg(PeerSpokenText(host)));
}

}  // namespace

void AddressReply(HWND hwnd, ULONG addr, ULONG bookPort) {
  if (Dialog* dlg = DialogFromHwnd(hwnd)) dlg->state<ReplyState>().bookPort = bookPort;
  // The dotted address at once (a reply sent before the name comes goes to it); the name, looked
  // up off the window thread, replaces it when it comes.
  ShowReplyHost(hwnd, DottedIP(addr));
  LookUpHostName(addr, [hwnd](const std::string& host) {
    RunForWindow(hwnd, [hwnd, host] { ShowReplyHost(hwnd, host); });
  });
}

void IncludeInReply(HWND hwnd, std::string_view text) {
  MLESetText(hwnd, kText, text);
  Dialog* dlg = DialogFromHwnd(hwnd);
  auto* edit = dlg ? dlg->control<QPlainTextEdit>(kText) : nullptr;
  const LONG length = edit ? edit->document()->characterCount() - 1 : 0;
  MLEInsertText(hwnd, kText, length, kSeparator);
  // The answer is typed below the separator.
  if (edit) edit->moveCursor(QTextCursor::End);
}

QStringList NoteOwnLines(const QString& text) {
  static const QRegularExpression kLineEnd(QStringLiteral("\\r\\n|\\r|\\n"));
  const QString separator = QString::fromLatin1(kSeparator).trimmed();
  QStringList lines = text.split(kLineEnd);
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    if (lines[i].trimmed() == separator) {
      lines = lines.mid(i + 1);
      break;
    }
  }
  while (!lines.isEmpty() && lines.first().trimmed().isEmpty()) lines.removeFirst();
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  return lines;
}

void SetReplyPerson(HWND reply, std::string person) {
  if (Dialog* dlg = DialogFromHwnd(reply)) dlg->state<ReplyState>().person = std::move(person);
}

DialogResult REPLYDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const HWND hwnd = dlg->hwnd();
  switch (msg) {
    case WM_INITDLG:
      if (auto* edit = dlg->control<MultiLineEdit>(kText)) edit->setTextLimit(kTextLimit);
      return 0;
    case UM_HANDOFF_DONE:
      ReplyHandedOn(dlg, static_cast<ULONG>(mp2));
      return 0;
    case UM_STATUS: {
      std::string text;
      SetTextError(static_cast<ULONG>(mp1), static_cast<ULONG>(mp2), text);
      WinSetDlgItemText(hwnd, kStatus, CutUtf8(text, kStatusCapacity - 1));
      DeliveryResults& results = dlg->state<ReplyState>().results;
      if (results.status(mp1, mp2) >= 0) WinSetDlgItemText(hwnd, kSummary, results.summary());
      return 0;
    }
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kSend:
          SendReply(dlg);
          break;
        case kCancel:
          WinPostMsg(hwnd, WM_CLOSE, 0, 0);
          break;
        default:  // Escape among them: the window stays
          break;
      }
      return 0;
  }
  return kDefaultHandling;
}

HWND OpenREPLY() {
  auto* dlg = new Dialog(kId, REPLYDlgProc);
  dlg->setWindowTitle(QCoreApplication::translate("ReplyWindow", "Reply To:"));

  auto* host = NewPeerLabel();
  auto* hostGroup = NewGroupAround(QCoreApplication::translate("ReplyWindow", "Reply to:"), host);

  auto* text = NewNoteTextArea(/*readOnly=*/false, /*roomForNote=*/true);
  text->setAccessibleName(QCoreApplication::translate("ReplyWindow", "Reply text"));

  auto* send = new QPushButton(QCoreApplication::translate("ReplyWindow", "Send"));
  auto* cancel = new QPushButton(QCoreApplication::translate("ReplyWindow", "Cancel"));
  send->setDefault(true);
  PressOnCtrlEnter(send);
  auto* status = new QLabel;
  status->setTextFormat(Qt::PlainText);
  status->setFont(DesktopFont(8));
  // Long status texts are cut at the edge instead of widening the window.
  status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  status->setMinimumWidth(QFontMetrics(status->font()).averageCharWidth() * 28);
  auto* summary = new QLabel;
  summary->setTextFormat(Qt::PlainText);
  summary->setWordWrap(true);
  summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(send);
  buttons->addWidget(cancel);
  buttons->addSpacing(8);
  buttons->addWidget(status, 1);

  auto* layout = new QVBoxLayout(dlg);
  // As wide as the note windows it answers.
  dlg->setMinimumWidth(WidthForTitle(QStringLiteral("Note # 9999 @ Wed Sep 30 23:59:59 2026")));
  layout->addWidget(hostGroup);
  layout->addWidget(text, 1);
  layout->addWidget(summary);
  layout->addLayout(buttons);

  dlg->addControl(kText, text);
  dlg->addControl(kHost, host);
  dlg->addControl(kHostGroup, hostGroup);
  dlg->addControl(kSend, send);
  dlg->hideWhileMinimized(kSend);
  dlg->addControl(kCancel, cancel);
  dlg->addControl(kStatus, status);
  dlg->addControl(kSummary, summary);
  text->setFocus();

  dlg->initialize(/*show=*/true);
  return dlg->hwnd();
}
