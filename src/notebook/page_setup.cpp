#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "network/messages.h"
#include "notebook/option_page.h"
#include "windows/main_window.h"
#include "windows/services.h"
#include "windows/window_table.h"

// Set when the user clicked the box of the setting.
LONG c_cas = 0;
LONG c_car = 0;
LONG c_pop = 0;
LONG c_aus = 0;
LONG c_mini = 0;
LONG c_beep = 0;

namespace {

constexpr ULONG ID_AFTER_SEND = 1000;
constexpr ULONG ID_AFTER_REPLY = 1001;
constexpr ULONG ID_POPUP = 1002;
constexpr ULONG ID_BEEP = 1003;
constexpr ULONG ID_FREQUENCY = 1004;
constexpr ULONG ID_DURATION = 1005;
constexpr ULONG ID_FREQUENCY_LABEL = 1006;
constexpr ULONG ID_DURATION_LABEL = 1007;
constexpr ULONG ID_BEEP_GROUP = 1008;
constexpr ULONG ID_SURE = 1009;
constexpr ULONG ID_MINI_ICON = 1010;
constexpr ULONG ID_CLEAR_LABEL = 1011;
constexpr ULONG ID_CLEAR_AUTO = 1012;

void EnableBeepControls(HWND hwnd, bool enable) {
  for (ULONG id : {ID_FREQUENCY_LABEL, ID_DURATION_LABEL, ID_FREQUENCY, ID_DURATION})
    EnableDlgItem(hwnd, id, enable);
}

}  // namespace

MRESULT O_CONFIGDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const HWND hwnd = dlg->hwnd();
  switch (msg) {
    case WM_INITDLG:
      HandleMessage(hwnd, hwnd, msg, mp1, PageInfoRecord(mp2));
      WinAssociateHelpInstance(ProgramHelpInstance(), hwnd);
      c_cas = c_car = c_pop = c_aus = c_mini = c_beep = 0;
      SetCheck(hwnd, ID_AFTER_SEND, CheckYes(gAfterSend.get()));
      SetCheck(hwnd, ID_AFTER_REPLY, CheckYes(gAfterReply.get()));
      SetCheck(hwnd, ID_POPUP, CheckYes(gPUS.get()));
      SetCheck(hwnd, ID_SURE, CheckYes(gSure.get()));
      SetCheck(hwnd, ID_MINI_ICON, CheckYes(gJotpinIcon.get()));
      SetCheck(hwnd, ID_BEEP, CheckYes(gBeep.get()));
      if (CheckNo(gBeep.get())) EnableBeepControls(hwnd, false);
      SetSpin(hwnd, ID_FREQUENCY, 10, 5000, TextToNumber(gFreq.get()));
      SetSpin(hwnd, ID_DURATION, 10, 1000, TextToNumber(gDur.get()));
      SetSpin(hwnd, ID_CLEAR_AUTO, 0, 120, TextToNumber(gClearAuto.get()));
      return 0;
    case WM_CONTROL:
      if (SHORT2FROMMP(mp1) == BN_CLICKED) {
        switch (SHORT1FROMMP(mp1)) {
          case ID_AFTER_SEND:
            c_cas = 1;
            break;
          case ID_AFTER_REPLY:
            c_car = 1;
            break;
          case ID_POPUP:
            c_pop = 1;
            break;
          case ID_SURE:
            c_aus = 1;
            break;
          case ID_MINI_ICON:
            c_mini = 1;
            break;
          case ID_BEEP:
            c_beep = 1;
            EnableBeepControls(hwnd, QueryCheck(hwnd, ID_BEEP));
            break;
          default:
            break;
        }
      }
      return 0;
    case WM_COMMAND:
      return 0;
    case WM_CLOSE:
      MsgLog("Closing O_CONFIG");
      if (c_mini) {
        CopyAndStoreCheck(hwnd, ID_MINI_ICON, gJotpinIcon, S_JOTPINICON);
        if ((WinQueryWindowPos(gHwndFrame).fl & SWP_RESTORE) != 0) {
          MsgLog("O_CONFIG - RESTORE");
          WinPostMsg(gHwndFrame, UM_RESTORE, 0, 0);
        }
      }
      if (c_cas) CopyAndStoreCheck(hwnd, ID_AFTER_SEND, gAfterSend, S_CLOSEAFTERSEND);
      if (c_car) CopyAndStoreCheck(hwnd, ID_AFTER_REPLY, gAfterReply, S_CLOSEAFTERREPLY);
      if (c_pop) CopyAndStoreCheck(hwnd, ID_POPUP, gPUS, S_POPUPJOTPIN);
      if (c_aus) CopyAndStoreCheck(hwnd, ID_SURE, gSure, S_AREYOUSURE);
      if (c_beep) StoreAndCopyCheck(hwnd, ID_BEEP, gBeep, S_BEEP);
      StoreSpinIfChanged(hwnd, ID_FREQUENCY, gFreq, S_FREQUENCY);
      StoreSpinIfChanged(hwnd, ID_DURATION, gDur, S_DURATION);
      StoreSpinIfChanged(hwnd, ID_CLEAR_AUTO, gClearAuto, S_CLEARAUTO);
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

HWND OpenO_CONFIG(HWND hwndOwner, void* pInfo) {
  return OpenOptionPage(ID_O_CONFIG, O_CONFIGDlgProc, hwndOwner, pInfo, [](Dialog* dlg) {
    const QFont small = HelvFont(8);
    auto box = [&](ULONG id, const char* text, QWidget* parent) {
      auto* b = new QCheckBox(QString::fromUtf8(text), parent);
      b->setFont(small);
      dlg->addControl(id, b);
      return b;
    };
    auto label = [&](ULONG id, const char* text, QWidget* parent) {
      auto* l = new QLabel(QString::fromUtf8(text), parent);
      l->setFont(small);
      dlg->addControl(id, l);
      return l;
    };
    auto spin = [&](ULONG id, QWidget* parent) {
      auto* s = new QSpinBox(parent);
      s->setFont(small);
      s->setAlignment(Qt::AlignRight);
      dlg->addControl(id, s);
      return s;
    };

    auto* layout = new QVBoxLayout(dlg);
    layout->setSpacing(2);
    layout->addWidget(box(ID_AFTER_SEND, "Close window after SEND", dlg));
    layout->addWidget(box(ID_AFTER_REPLY, "Close window after REPLY", dlg));
    layout->addWidget(box(ID_POPUP, "Popup Jotpin on Receive", dlg));
    layout->addWidget(box(ID_SURE, "Display 'Are You Sure Prompts'", dlg));
    layout->addWidget(box(ID_MINI_ICON, "Mini ICON when shrunk", dlg));

    auto* clearRow = new QHBoxLayout;
    clearRow->setContentsMargins(6, 4, 0, 4);
    QLabel* clearLabel = label(ID_CLEAR_LABEL, "Seconds to clear AutoReply's", dlg);
    clearLabel->setStyleSheet(QStringLiteral("color: #202020"));
    clearRow->addWidget(clearLabel);
    clearRow->addWidget(spin(ID_CLEAR_AUTO, dlg));
    clearRow->addStretch(1);
    layout->addLayout(clearRow);

    auto* group = new QGroupBox(QStringLiteral("Beep on Receive"), dlg);
    dlg->addControl(ID_BEEP_GROUP, group);
    auto* grid = new QGridLayout(group);
    grid->addWidget(box(ID_BEEP, "Beep", group), 0, 0, 1, 2);
    grid->addWidget(label(ID_FREQUENCY_LABEL, "Frequency", group), 1, 0);
    grid->addWidget(spin(ID_FREQUENCY, group), 1, 1);
    grid->addWidget(label(ID_DURATION_LABEL, "Duration", group), 1, 2, Qt::AlignRight);
    grid->addWidget(spin(ID_DURATION, group), 1, 3);
    grid->setColumnStretch(4, 1);
    layout->addWidget(group);
    layout->addStretch(1);
  });
}
