// The received note window: shows one note, logs it and answers it through a reply window.
#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/log.h"
#include "network/hostnames.h"
#include "network/name_lookup.h"
#include "network/note_limits.h"
#include "network/note_log.h"
#include "network/note_parse.h"
#include "network/note_wire.h"
#include "network/records.h"
#include "platform/clock.h"
#include "windows/address_book.h"
#include "windows/dialog.h"
#include "windows/key_guard.h"
#include "windows/note_window.h"
#include "windows/reply_window.h"
#include "windows/services.h"
#include "windows/title_width.h"
#include "windows/window_hooks.h"
#include "windows/window_parts.h"
#include "windows/window_thread.h"

using namespace NoteWindow;

namespace {

// The window's texts, in the user's language.
struct NoteText {
  Q_DECLARE_TR_FUNCTIONS(NoteWindow)
};

constexpr std::size_t kHostCapacity = kHostBytes + 1;

// The note window's own state: the sender's address, as the note came (all ones before).
struct NoteState {
  ULONG addr = INADDR_ALL_ONES;
};

// Opens a reply window and tells it the sender's address; returns the reply window.
HWND OpenReplyTo(HWND hwnd) {
  const HWND reply = OpenREPLY();
  if (reply == 0) return 0;
  Dialog* dlg = DialogFromHwnd(hwnd);
  // The address the note came from, not the host text shown: a name would be looked up again.
  const ULONG addr = dlg != nullptr ? dlg->state<NoteState>().addr : INADDR_ALL_ONES;
  const std::string host = WinQueryDlgItemText(hwnd, kHost, kHostCapacity);
  // The address book may know the port the sender listens on (0 when it does not).
  const std::string name = WinQueryDlgItemText(hwnd, kNameGroup, kNoteNameCapacity);
  const std::string dotted = addr != INADDR_ALL_ONES ? DottedIP(addr) : std::string();
  const ULONG port = ReplyPortFor(host, dotted, name);
  // The reply is the sender's, by the name the note came with, else the book's for that host.
  SetReplyPerson(reply, name.empty() ? ReplyNameFor(host, dotted, name) : name);
  AddressReply(reply, addr, port);
  return reply;
}

void ReplyInclude(HWND hwnd) {
  const HWND reply = OpenReplyTo(hwnd);
  if (reply == 0) return;
  std::string text;
  MLEGetItemText(hwnd, kText, 0, -1, text);
  // A whole note, in any script, goes over.
  IncludeInReply(reply, CutUtf8(text, kNoteTextBytes));
}

}  // namespace

namespace {

// Fills the window; `title` is the note's (numbered and dated as it arrived). With `writeRecord`
// the note-log record and the notification follow the host text; else the record was written
// when the note was held, and the held notes' notification told of it.
void ShowNote(HWND hwnd, const ReceivedNote& note, const std::string& title, bool writeRecord) {
  WinSetDlgItemPeerText(hwnd, kNameGroup, note.name);

  // What a screen reader says of the new window: from whom and from which host.
  const auto describe = [hwnd, name = note.name](const std::string& host) {
    if (Dialog* d = DialogFromHwnd(hwnd))
      d->setAccessibleDescription(
          NoteText::tr("Note from %1 at %2").arg(PeerSpokenText(name), PeerSpokenText(host)));
  };

  // The dotted address at once; the name, when one comes, replaces it.
  const ULONG addr = note.addr;
  if (Dialog* d = DialogFromHwnd(hwnd)) d->state<NoteState>().addr = addr;
  WinSetDlgItemPeerText(hwnd, kHost, DottedIP(addr));
  describe(DottedIP(addr));

  // The window title has one line; the log keeps the date-time text with its line feed.
  WinSetWindowText(hwnd, WithoutTrailingLineFeed(title));

  MLESetText(hwnd, kText, note.text);

  // The record and the notification wait for the host text, so that the record has its usual
  // form. The record is written as the host text comes, on whichever thread it comes, even when
  // the window has been closed meanwhile; Exit hands the dotted form to every lookup still
  // waiting (FinishHostNameLookups), so no record is lost.
  LookUpHostName(addr, [hwnd, name = note.name, title, text = note.text, describe,
                        writeRecord](const std::string& host) {
    if (writeRecord) LogReceivedNote(name, host, title, text);
    RunForWindow(hwnd, [hwnd, name, host, text, describe, writeRecord] {
      WinSetDlgItemPeerText(hwnd, kHost, host);
      describe(host);
      if (const auto& shown = TheWindowHooks().noteShown; shown && writeRecord)
        shown(hwnd, FromWire(name), FromWire(host), FromWire(text));
    });
  });
}

}  // namespace

void ShowReceivedNote(HWND hwnd, const ReceivedNote& note) {
  ShowNote(hwnd, note, NoteTitle(note.number, DateTimeText()), /*writeRecord=*/true);
}

std::string LogHeldNote(const ReceivedNote& note) {
  std::string title = NoteTitle(note.number, DateTimeText());
  LookUpHostName(note.addr, [name = note.name, title, text = note.text](const std::string& host) {
    LogReceivedNote(name, host, title, text);
  });
  return title;
}

void ShowHeldNote(HWND hwnd, const ReceivedNote& note, const std::string& title) {
  ShowNote(hwnd, note, title, /*writeRecord=*/false);
}

DialogResult JOTPINDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM) {
  const HWND hwnd = dlg->hwnd();
  switch (msg) {
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kClose:
          WinPostMsg(hwnd, WM_CLOSE, 0, 0);
          break;
        case kReply:
          OpenReplyTo(hwnd);
          break;
        case kReplyInclude:
          ReplyInclude(hwnd);
          break;
        default:
          break;
      }
      return 0;
  }
  return kDefaultHandling;
}

HWND OpenJOTPIN() {
  auto* dlg = new Dialog(kId, JOTPINDlgProc);
  dlg->setWindowTitle(QString());

  auto* replyInclude = new QPushButton(NoteText::tr("Reply Include"));
  auto* reply = new QPushButton(NoteText::tr("Reply"));
  auto* close = new QPushButton(NoteText::tr("Close"));
  close->setDefault(true);
  close->setAutoDefault(true);
  reply->setAutoDefault(false);
  replyInclude->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(replyInclude);
  buttons->addWidget(reply);
  buttons->addWidget(close);

  auto* text = BuildReceivedTextWindow(
      dlg, {kFrom, kHost, kNameGroup, kText}, NoteText::tr("Note From:"), NoteText::tr("Host"),
      QStringLiteral("Note # 9999 @ Wed Sep 30 23:59:59 2026"), buttons);
  dlg->addControl(kClose, close);
  dlg->hideWhileMinimized(kClose);
  dlg->addControl(kReply, reply);
  dlg->addControl(kReplyInclude, replyInclude);
  // The keyboard starts in the text, and keys typed for another program in the first moments
  // press no button: a note is never dismissed unread.
  text->setFocus();
  new KeyGuard(dlg, kNoteKeyGuardMs);

  dlg->initialize(/*show=*/true);
  return dlg->hwnd();
}
