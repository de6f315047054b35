#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "notebook/option_page.h"
#include "notebook/page_debug.h"
#include "windows/services.h"

// Set when the user clicked the note-log, debug-log and status boxes.
LONG c_ls = 0;
LONG c_dl = 0;
LONG c_ss = 0;

using namespace DebugPage;

namespace {

void EnableLines(HWND hwnd, bool enable) {
  EnableDlgItem(hwnd, kLinesLabel, enable);
  EnableDlgItem(hwnd, kLines, enable);
}

}  // namespace

DialogResult O_DEBUGDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM) {
  const HWND hwnd = dlg->hwnd();
  switch (msg) {
    case WM_INITDLG:
      c_ss = c_ls = c_dl = 0;
      SetCheck(hwnd, kLogNotes, CheckYes(gLogJotpin.get()));
      SetCheck(hwnd, kLogDebug, CheckYes(gDebugLog.get()));
      SetCheck(hwnd, kStatus, CheckYes(gSendStatus.get()));
      SetSpin(hwnd, kLines, 1, 1000, TextToNumber(gSendLines.get()));
      if (CheckNo(gSendStatus.get())) EnableLines(hwnd, false);
      return 0;
    case WM_CONTROL:
      if (SHORT2FROMMP(mp1) == BN_CLICKED) {
        switch (SHORT1FROMMP(mp1)) {
          case kLogNotes:
            c_ls = 1;
            break;
          case kLogDebug:
            c_dl = 1;
            break;
          case kStatus:
            c_ss = 1;
            EnableLines(hwnd, QueryCheck(hwnd, kStatus));
            break;
          default:
            break;
        }
      }
      return 0;
    case WM_CLOSE:
      MsgLog("Closing O_DEBUG");
      if (c_dl) StoreAndCopyCheck(hwnd, kLogDebug, gDebugLog, S_DEBUGLOG);
      if (c_ls) StoreAndCopyCheck(hwnd, kLogNotes, gLogJotpin, S_LOGJOTPIN);
      if (c_ss) StoreAndCopyCheck(hwnd, kStatus, gSendStatus, S_SENDSTATUS);
      StoreSpinIfChanged(hwnd, kLines, gSendLines, S_SENDLINES);
      break;  // then closed
  }
  return kDefaultHandling;
}

HWND OpenO_DEBUG(HWND hwndOwner, void* pInfo) {
  return OpenOptionPage(kId, O_DEBUGDlgProc, hwndOwner, pInfo, [](Dialog* dlg) {
    auto* notes = new QCheckBox(QStringLiteral("Log Sent && Received Jotpin's to file"), dlg);
    auto* notesFile = new QLabel(QStringLiteral("(JOTPIN2.LOG)"), dlg);
    auto* debug = new QCheckBox(QStringLiteral("Debug Log"), dlg);
    auto* debugFile = new QLabel(QStringLiteral("(JOTPIN2.DBG)"), dlg);
    auto* status = new QCheckBox(QStringLiteral("Jotpin Status"), dlg);
    auto* linesLabel = new QLabel(QStringLiteral("Lines"), dlg);
    auto* lines = new QSpinBox(dlg);
    lines->setAlignment(Qt::AlignRight);

    auto* grid = new QGridLayout(dlg);
    grid->setColumnMinimumWidth(0, 16);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(0, 1);
    grid->addWidget(notes, 1, 0, 1, 5);
    grid->addWidget(notesFile, 2, 1, 1, 2);
    grid->addWidget(debug, 3, 0, 1, 3);
    grid->addWidget(debugFile, 4, 1, 1, 2);
    grid->addWidget(status, 5, 0, 1, 3);
    grid->addWidget(linesLabel, 5, 3, Qt::AlignRight);
    grid->addWidget(lines, 5, 4);
    grid->setRowStretch(6, 1);

    dlg->addControl(kLogNotes, notes);
    dlg->addControl(kNotesFile, notesFile);
    dlg->addControl(kLogDebug, debug);
    dlg->addControl(kDebugFile, debugFile);
    dlg->addControl(kStatus, status);
    dlg->addControl(kLinesLabel, linesLabel);
    dlg->addControl(kLines, lines);
  });
}
