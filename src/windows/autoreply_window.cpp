// The auto-reply window: shows what a peer answered automatically to a delivered note.
#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <climits>
#include <cstdio>
#include <string>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "network/hostnames.h"
#include "network/name_lookup.h"
#include "network/note_log.h"
#include "network/note_parse.h"
#include "network/records.h"
#include "platform/clock.h"
#include "windows/autoreply_window.h"
#include "windows/dialog.h"
#include "windows/services.h"
#include "windows/title_width.h"
#include "windows/window_hooks.h"
#include "windows/window_parts.h"
#include "windows/window_thread.h"

using namespace AutoReplyWindow;

namespace {

// Window timers count milliseconds in an int.
constexpr long kMaxClearSeconds = INT_MAX / 1000;

// Counts the auto-replies shown in this run; numbers the titles.
int arnumber = 0;

}  // namespace

namespace {

// The next auto-reply's title (with the date's line feed), said in the debug log.
std::string NextAutoReplyTitle() {
  ++arnumber;
  const std::string when = DateTimeText();
  char title[80];
  std::snprintf(title, sizeof title, "AutoReply # %d @ %s", arnumber, when.c_str());
  MsgLog(WithoutTrailingLineFeed(title));
  return title;
}

// Fills the window. With `writeRecord` the note-log record and the notification follow the host
// text; else the record was written when the auto-reply was held.
void ShowAutoReply(HWND hwnd, const ReceivedAutoReply& reply, const std::string& title,
                   bool writeRecord) {
  // The dotted address at once; the name, when one comes, replaces it.
  const ULONG addr = reply.addr;
  WinSetDlgItemPeerText(hwnd, kHost, DottedIP(addr));
  WinSetWindowText(hwnd, WithoutTrailingLineFeed(title));

  const AutoReplyPayload& payload = reply.payload;
  std::string answeredBy;
  for (const AutoReplyField& field : payload.fields) {
    switch (ClassifyAutoReplyKey(field.key)) {
      case AutoReplyFieldKind::kName:
        WinSetDlgItemPeerText(hwnd, kNameGroup, field.value);
        answeredBy = field.value;
        break;
      case AutoReplyFieldKind::kTime:
        WinSetDlgItemPeerText(hwnd, kTime, field.value);
        break;
      case AutoReplyFieldKind::kVersion:
        WinSetDlgItemPeerText(hwnd, kVersion, field.value);
        break;
      case AutoReplyFieldKind::kOther:
        break;
    }
  }

  MLESetText(hwnd, kText, payload.autoText);
  const QString sender = answeredBy.empty()
                             ? QCoreApplication::translate("AutoReplyWindow", "AutoReply")
                             : QCoreApplication::translate("AutoReplyWindow", "%1 (AutoReply)")
                                   .arg(FromWire(answeredBy));
  // As for a note: the record and the notification wait for the host text, looked up off the
  // window thread; the record is written even when the window has been closed meanwhile.
  LookUpHostName(addr, [hwnd, title, payload, sender, writeRecord](const std::string& host) {
    if (writeRecord) LogAutoReply(host, title, payload);
    RunForWindow(hwnd, [hwnd, host, text = payload.autoText, sender, writeRecord] {
      WinSetDlgItemPeerText(hwnd, kHost, host);
      if (const auto& shown = TheWindowHooks().noteShown; shown && writeRecord)
        shown(hwnd, sender, FromWire(host), FromWire(text));
    });
  });
}

}  // namespace

void ShowReceivedAutoReply(HWND hwnd, const ReceivedAutoReply& reply) {
  ShowAutoReply(hwnd, reply, NextAutoReplyTitle(), /*writeRecord=*/true);
}

LoggedAutoReply LogAutoReplyArrived(const ReceivedAutoReply& reply) {
  LoggedAutoReply logged{reply, NextAutoReplyTitle()};
  LookUpHostName(reply.addr, [title = logged.title, payload = reply.payload](
                                 const std::string& host) { LogAutoReply(host, title, payload); });
  return logged;
}

void ShowLoggedAutoReply(HWND hwnd, const LoggedAutoReply& logged) {
  ShowAutoReply(hwnd, logged.reply, logged.title, /*writeRecord=*/false);
}

namespace {

void StartClearTimer(Dialog* dlg) {
  long seconds = TextToNumber(gClearAuto.get());
  if (seconds <= 0) return;  // 0: the window stays until closed by hand
  if (seconds > kMaxClearSeconds) seconds = kMaxClearSeconds;
  dlg->startWindowTimer(kClearTimer, static_cast<ULONG>(seconds * 1000));
}

QLabel* PlainLabel(const QString& text) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

DialogResult AUTORPLYDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM) {
  const HWND hwnd = dlg->hwnd();
  switch (msg) {
    case WM_INITDLG:
      StartClearTimer(dlg);
      return 0;
    case WM_TIMER:
      // The first tick closes the window.
      dlg->stopWindowTimer(kClearTimer);
      WinPostMsg(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == kClose) WinPostMsg(hwnd, WM_CLOSE, 0, 0);
      return 0;
  }
  return kDefaultHandling;
}

HWND OpenAUTORPLY() {
  auto* dlg = new Dialog(kId, AUTORPLYDlgProc);
  dlg->setWindowTitle(QString());

  auto* close = new QPushButton(QCoreApplication::translate("AutoReplyWindow", "Close"));
  close->setDefault(true);
  auto* timeLabel = PlainLabel(QCoreApplication::translate("AutoReplyWindow", "Received at:"));
  auto* versionLabel = PlainLabel(QCoreApplication::translate("AutoReplyWindow", "Jotpin Ver:"));
  timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  versionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* time = PlainLabel(QCoreApplication::translate("AutoReplyWindow", "Information not sent"));
  auto* version =
      PlainLabel(QCoreApplication::translate("AutoReplyWindow", "Information not sent"));
  auto* info = new QGridLayout;
  info->addWidget(close, 0, 0, 2, 1, Qt::AlignBottom);
  info->setColumnMinimumWidth(1, 8);
  info->addWidget(timeLabel, 0, 2);
  info->addWidget(versionLabel, 1, 2);
  info->addWidget(time, 0, 3);
  info->addWidget(version, 1, 3);
  info->setColumnStretch(3, 1);

  BuildReceivedTextWindow(
      dlg, {kFrom, kHost, kNameGroup, kText},
      QCoreApplication::translate("AutoReplyWindow", "Auto Reply From:"),
      QCoreApplication::translate("AutoReplyWindow", "Auto Response from jotpin:"),
      QStringLiteral("AutoReply # 9999 @ Wed Sep 30 23:59:59 2026"), info);
  dlg->addControl(kClose, close);
  dlg->hideWhileMinimized(kClose);
  dlg->addControl(kTimeLabel, timeLabel);
  dlg->addControl(kVersionLabel, versionLabel);
  dlg->addControl(kTime, time);
  dlg->addControl(kVersion, version);
  close->setFocus();

  dlg->initialize(/*show=*/true);
  return dlg->hwnd();
}
