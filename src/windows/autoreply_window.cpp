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

void ShowReceivedAutoReply(HWND hwnd, const ReceivedAutoReply& reply) {
  // The dotted address at once; the name, when one comes, replaces it.
  const ULONG addr = reply.addr;
  WinSetDlgItemPeerText(hwnd, kHost, DottedIP(addr));

  ++arnumber;
  const std::string when = DateTimeText();
  char title[80];
  std::snprintf(title, sizeof title, "AutoReply # %d @ %s", arnumber, when.c_str());
  const std::string_view oneLine = WithoutTrailingLineFeed(title);
  WinSetWindowText(hwnd, oneLine);
  MsgLog(oneLine);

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
  LookUpHostName(addr,
                 [hwnd, title = std::string(title), payload, sender](const std::string& host) {
                   LogAutoReply(host, title, payload);
                   RunForWindow(hwnd, [hwnd, host, text = payload.autoText, sender] {
                     WinSetDlgItemPeerText(hwnd, kHost, host);
                     if (const auto& shown = TheWindowHooks().noteShown)
                       shown(hwnd, sender, FromWire(host), FromWire(text));
                   });
                 });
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

HWND OpenAUTORPLY(HWND /*hwndOwner*/, void* pInfo) {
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

  dlg->initialize(pInfo, /*show=*/true);
  return dlg->hwnd();
}
