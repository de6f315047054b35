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
#include "notebook/page_setup.h"
#include "windows/main_window.h"
#include "windows/services.h"

// Set when the user clicked the box of the setting.
LONG c_cas = 0;
LONG c_car = 0;
LONG c_pop = 0;
LONG c_aus = 0;
LONG c_mini = 0;
LONG c_beep = 0;

using namespace SetupPage;

namespace {

void EnableBeepControls(HWND hwnd, bool enable) {
  for (ULONG id : {kFrequencyLabel, kDurationLabel, kFrequency, kDuration})
    EnableDlgItem(hwnd, id, enable);
}

}  // namespace

DialogResult O_CONFIGDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM) {
  const HWND hwnd = dlg->hwnd();
  switch (msg) {
    case WM_INITDLG:
      c_cas = c_car = c_pop = c_aus = c_mini = c_beep = 0;
      SetCheck(hwnd, kAfterSend, CheckYes(gAfterSend.get()));
      SetCheck(hwnd, kAfterReply, CheckYes(gAfterReply.get()));
      SetCheck(hwnd, kPopUp, CheckYes(gPUS.get()));
      SetCheck(hwnd, kSure, CheckYes(gSure.get()));
      SetCheck(hwnd, kMiniIcon, CheckYes(gJotpinIcon.get()));
      SetCheck(hwnd, kBeep, CheckYes(gBeep.get()));
      if (CheckNo(gBeep.get())) EnableBeepControls(hwnd, false);
      SetSpin(hwnd, kFrequency, 10, 5000, TextToNumber(gFreq.get()));
      SetSpin(hwnd, kDuration, 10, 1000, TextToNumber(gDur.get()));
      SetSpin(hwnd, kClearAuto, 0, 120, TextToNumber(gClearAuto.get()));
      return 0;
    case WM_CONTROL:
      if (SHORT2FROMMP(mp1) == BN_CLICKED) {
        switch (SHORT1FROMMP(mp1)) {
          case kAfterSend:
            c_cas = 1;
            break;
          case kAfterReply:
            c_car = 1;
            break;
          case kPopUp:
            c_pop = 1;
            break;
          case kSure:
            c_aus = 1;
            break;
          case kMiniIcon:
            c_mini = 1;
            break;
          case kBeep:
            c_beep = 1;
            EnableBeepControls(hwnd, QueryCheck(hwnd, kBeep));
            break;
          default:
            break;
        }
      }
      return 0;
    case WM_CLOSE:
      MsgLog("Closing O_CONFIG");
      if (c_mini) {
        CopyAndStoreCheck(hwnd, kMiniIcon, gJotpinIcon, S_JOTPINICON);
        if ((WinQueryWindowPos(gHwndFrame).fl & SWP_RESTORE) != 0) {
          MsgLog("O_CONFIG - RESTORE");
          WinPostMsg(gHwndFrame, UM_RESTORE, 0, 0);
        }
      }
      if (c_cas) CopyAndStoreCheck(hwnd, kAfterSend, gAfterSend, S_CLOSEAFTERSEND);
      if (c_car) CopyAndStoreCheck(hwnd, kAfterReply, gAfterReply, S_CLOSEAFTERREPLY);
      if (c_pop) CopyAndStoreCheck(hwnd, kPopUp, gPUS, S_POPUPJOTPIN);
      if (c_aus) CopyAndStoreCheck(hwnd, kSure, gSure, S_AREYOUSURE);
      if (c_beep) StoreAndCopyCheck(hwnd, kBeep, gBeep, S_BEEP);
      StoreSpinIfChanged(hwnd, kFrequency, gFreq, S_FREQUENCY);
      StoreSpinIfChanged(hwnd, kDuration, gDur, S_DURATION);
      StoreSpinIfChanged(hwnd, kClearAuto, gClearAuto, S_CLEARAUTO);
      break;  // then closed
  }
  return kDefaultHandling;
}

HWND OpenO_CONFIG(HWND hwndOwner, void* pInfo) {
  return OpenOptionPage(kId, O_CONFIGDlgProc, hwndOwner, pInfo, [](Dialog* dlg) {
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
    layout->addWidget(box(kAfterSend, "Close window after SEND", dlg));
    layout->addWidget(box(kAfterReply, "Close window after REPLY", dlg));
    layout->addWidget(box(kPopUp, "Popup Jotpin on Receive", dlg));
    layout->addWidget(box(kSure, "Display 'Are You Sure Prompts'", dlg));
    layout->addWidget(box(kMiniIcon, "Mini ICON when shrunk", dlg));

    auto* clearRow = new QHBoxLayout;
    clearRow->setContentsMargins(6, 4, 0, 4);
    QLabel* clearLabel = label(kClearLabel, "Seconds to clear AutoReply's", dlg);
    clearLabel->setStyleSheet(QStringLiteral("color: #202020"));
    clearRow->addWidget(clearLabel);
    clearRow->addWidget(spin(kClearAuto, dlg));
    clearRow->addStretch(1);
    layout->addLayout(clearRow);

    auto* group = new QGroupBox(QStringLiteral("Beep on Receive"), dlg);
    dlg->addControl(kBeepGroup, group);
    auto* grid = new QGridLayout(group);
    grid->addWidget(box(kBeep, "Beep", group), 0, 0, 1, 2);
    grid->addWidget(label(kFrequencyLabel, "Frequency", group), 1, 0);
    grid->addWidget(spin(kFrequency, group), 1, 1);
    grid->addWidget(label(kDurationLabel, "Duration", group), 1, 2, Qt::AlignRight);
    grid->addWidget(spin(kDuration, group), 1, 3);
    grid->setColumnStretch(4, 1);
    layout->addWidget(group);
    layout->addStretch(1);
  });
}
