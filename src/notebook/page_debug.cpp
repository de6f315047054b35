#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "notebook/option_page.h"
#include "windows/services.h"
#include "windows/window_table.h"

// Set when the user clicked the note-log, debug-log and status boxes.
LONG c_ls = 0;
LONG c_dl = 0;
LONG c_ss = 0;

namespace {

constexpr ULONG ID_LOG_NOTES = 1000;
constexpr ULONG ID_LOG_DEBUG = 1001;
constexpr ULONG ID_STATUS = 1002;
constexpr ULONG ID_LINES = 1003;
constexpr ULONG ID_LINES_LABEL = 1004;
constexpr ULONG ID_NOTES_FILE = 1005;
constexpr ULONG ID_DEBUG_FILE = 1006;

void EnableLines(HWND hwnd, bool enable) {
  EnableDlgItem(hwnd, ID_LINES_LABEL, enable);
  EnableDlgItem(hwnd, ID_LINES, enable);
}

}  // namespace

MRESULT O_DEBUGDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const HWND hwnd = dlg->hwnd();
  switch (msg) {
    case WM_INITDLG:
      HandleMessage(hwnd, hwnd, msg, mp1, PageInfoRecord(mp2));
      WinAssociateHelpInstance(ProgramHelpInstance(), hwnd);
      c_ss = c_ls = c_dl = 0;
      SetCheck(hwnd, ID_LOG_NOTES, CheckYes(gLogJotpin.get()));
      SetCheck(hwnd, ID_LOG_DEBUG, CheckYes(gDebugLog.get()));
      SetCheck(hwnd, ID_STATUS, CheckYes(gSendStatus.get()));
      SetSpin(hwnd, ID_LINES, 1, 1000, TextToNumber(gSendLines.get()));
      if (CheckNo(gSendStatus.get())) EnableLines(hwnd, false);
      return 0;
    case WM_CONTROL:
      if (SHORT2FROMMP(mp1) == BN_CLICKED) {
        switch (SHORT1FROMMP(mp1)) {
          case ID_LOG_NOTES:
            c_ls = 1;
            break;
          case ID_LOG_DEBUG:
            c_dl = 1;
            break;
          case ID_STATUS:
            c_ss = 1;
            EnableLines(hwnd, QueryCheck(hwnd, ID_STATUS));
            break;
          default:
            break;
        }
      }
      return 0;
    case WM_COMMAND:
      return 0;
    case WM_CLOSE:
      MsgLog("Closing O_DEBUG");
      if (c_dl) StoreAndCopyCheck(hwnd, ID_LOG_DEBUG, gDebugLog, S_DEBUGLOG);
      if (c_ls) StoreAndCopyCheck(hwnd, ID_LOG_NOTES, gLogJotpin, S_LOGJOTPIN);
      if (c_ss) StoreAndCopyCheck(hwnd, ID_STATUS, gSendStatus, S_SENDSTATUS);
      StoreSpinIfChanged(hwnd, ID_LINES, gSendLines, S_SENDLINES);
      HandleMessage(hwnd, hwnd, msg, mp1, mp2);
      return 0;
    case WM_DESTROY:
      WinAssociateHelpInstance(0, hwnd);
      HandleMessage(hwnd, hwnd, msg, mp1, mp2);
      return 0;
    default:
      HandleMessage(hwnd, hwnd, msg, mp1, mp2);
      return WinDefDlgProc(dlg, msg, mp1, mp2);
  }
}

HWND OpenO_DEBUG(HWND hwndOwner, void* pInfo) {
  return OpenOptionPage(ID_O_DEBUG, O_DEBUGDlgProc, hwndOwner, pInfo, [](Dialog* dlg) {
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

    dlg->addControl(ID_LOG_NOTES, notes);
    dlg->addControl(ID_NOTES_FILE, notesFile);
    dlg->addControl(ID_LOG_DEBUG, debug);
    dlg->addControl(ID_DEBUG_FILE, debugFile);
    dlg->addControl(ID_STATUS, status);
    dlg->addControl(ID_LINES_LABEL, linesLabel);
    dlg->addControl(ID_LINES, lines);
  });
}
