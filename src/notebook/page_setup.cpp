/*
 * Builds the notebook's Setup page and handles what its option tables don't cover. The check and
 * spin tables tie controls to settings and go to OpenOptionPage through kPage, while the builder
 * lambda creates the widgets under the same identifiers. O_CONFIGDlgProc adds the rest: greying
 * the beep fields and running the log-in box, which has no setting behind it. That box works
 * through the hooks kept in sLoginStart, so they have to be set before the page opens for it to be
 * usable.
 */
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "network/messages.h"
#include "notebook/config_notebook.h"
#include "notebook/option_page.h"
#include "notebook/page_setup.h"
#include "windows/main_window.h"
#include "windows/services.h"

using namespace SetupPage;

namespace {

void EnableBeepControls(HWND hwnd, bool enable) {
  for (ULONG id : {kFrequencyLabel, kDurationLabel, kFrequency, kDuration})
    EnableDlgItem(hwnd, id, enable);
}

// Runs on each click of the Beep box; the state at opening is handled under WM_INITDLG, from the
// setting.
void BeepClicked(HWND hwnd) {
  EnableBeepControls(hwnd, QueryCheck(hwnd, kBeep));
}

// A changed mini-icon setting takes effect at once on a main window that is not minimised.
void MiniIconStored(HWND) {
  if ((WinQueryWindowPos(gHwndFrame).fl & SWP_RESTORE) != 0) {
    MsgLog("O_CONFIG - RESTORE");
    // Posted rather than sent, so the main window acts on it from its message queue and not in the
    // middle of the storing.
    WinPostMsg(gHwndFrame, UM_RESTORE, 0, 0);
  }
}

// Shared by every opening of the page. Until SetLoginStartHooks runs both functions are empty, and
// calling an empty std::function throws, hence the tests before use.
LoginStartHooks sLoginStart;

// The page's own state, made when the page opens and gone with it.
struct SetupPageState {
  bool loginClicked = false;  // the log-in box was clicked since the page opened
};

// Both hooks are needed, one to read the state and one to change it. With either absent, the &&
// stops before enabled() is called and the box is shown disabled and unticked.
void ShowLoginStart(HWND hwnd) {
  const bool known = sLoginStart.enabled && sLoginStart.change;
  EnableDlgItem(hwnd, kLoginStart, known);
  SetCheck(hwnd, kLoginStart, known && sLoginStart.enabled());
}

// Without a click nothing is written, so an autostart entry changed elsewhere while the page was
// open is left alone.
void StoreLoginStart(Dialog* dlg) {
  const HWND hwnd = dlg->hwnd();
  if (!dlg->state<SetupPageState>().loginClicked || !sLoginStart.change) return;
  const bool wanted = QueryCheck(hwnd, kLoginStart);
  // The state is asked for again here, so two clicks that cancel out change nothing. With the box
  // ticked and no entry, wanted is true and enabled() false, so change(true) is called; if that
  // returns false, the box goes back to what enabled() reports.
  if (wanted != sLoginStart.enabled() && !sLoginStart.change(wanted))
    SetCheck(hwnd, kLoginStart, sLoginStart.enabled());
}

// In the order they are stored.
const CheckOption kChecks[] = {
    {.control = kMiniIcon, .setting = S_JOTPINICON, .stored = MiniIconStored},
    {.control = kAfterSend, .setting = S_CLOSEAFTERSEND},
    {.control = kAfterReply, .setting = S_CLOSEAFTERREPLY},
    {.control = kPopUp, .setting = S_POPUPJOTPIN},
    {.control = kNotify, .setting = S_NOTIFY},
    {.control = kSure, .setting = S_AREYOUSURE},
    {.control = kBeep, .setting = S_BEEP, .order = StoreOrder::kFileFirst, .clicked = BeepClicked},
};

// The limits live here alone; the builder sets no range on the boxes it creates. Only the clear
// time may be 0.
const SpinOption kSpins[] = {
    {.control = kFrequency, .setting = S_FREQUENCY, .low = 10, .high = 5000},
    {.control = kDuration, .setting = S_DURATION, .low = 10, .high = 1000},
    {.control = kClearAuto, .setting = S_CLEARAUTO, .low = 0, .high = 120},
};

}  // namespace

// Replaces both hooks together. A page already open keeps the box as it was drawn, since
// ShowLoginStart runs only at WM_INITDLG.
void SetLoginStartHooks(LoginStartHooks hooks) {
  sLoginStart = std::move(hooks);
}

DialogResult O_CONFIGDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM) {
  if (msg == WM_INITDLG) {
    // Only the disabled case needs work, because the fields are created enabled.
    if (CheckNo(gBeep.get())) EnableBeepControls(dlg->hwnd(), false);
    ShowLoginStart(dlg->hwnd());
  } else if (msg == WM_CONTROL && SHORT1FROMMP(mp1) == kLoginStart &&
             SHORT2FROMMP(mp1) == BN_CLICKED) {
    dlg->state<SetupPageState>().loginClicked = true;
  } else if (msg == WM_CLOSE) {
    // Done before the default handling of the close, while the box can still be read.
    StoreLoginStart(dlg);
  }
  return kDefaultHandling;
}

// A const at namespace scope is local to its source file, which lets each page have a kPage of its
// own.
const OptionPageKind kPage = {kId, "O_CONFIG", O_CONFIGDlgProc, {kChecks, kSpins}};

HWND OpenO_CONFIG(HWND hwndOwner) {
  return OpenOptionPage(kPage, hwndOwner, [](Dialog* dlg) {
    const QFont small = DesktopFont(8);
    // The literal is marked with QT_TRANSLATE_NOOP at the call so that Qt's tools can extract it,
    // and translated here when the page is built. Both must name the context "SetupPage" or the
    // translation is not found.
    auto box = [&](ULONG id, const char* text, QWidget* parent) {
      auto* b = new QCheckBox(QCoreApplication::translate("SetupPage", text), parent);
      b->setFont(small);
      dlg->addControl(id, b);
      return b;
    };
    auto label = [&](ULONG id, const char* text, QWidget* parent) {
      auto* l = new QLabel(QCoreApplication::translate("SetupPage", text), parent);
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
    layout->addWidget(
        box(kAfterSend, QT_TRANSLATE_NOOP("SetupPage", "Close window after SEND"), dlg));
    layout->addWidget(
        box(kAfterReply, QT_TRANSLATE_NOOP("SetupPage", "Close window after REPLY"), dlg));
    layout->addWidget(box(kPopUp, QT_TRANSLATE_NOOP("SetupPage", "Popup Jotpin on Receive"), dlg));
    layout->addWidget(
        box(kNotify, QT_TRANSLATE_NOOP("SetupPage", "Desktop notification on Receive"), dlg));
    layout->addWidget(
        box(kSure, QT_TRANSLATE_NOOP("SetupPage", "Display 'Are You Sure Prompts'"), dlg));
    layout->addWidget(box(kMiniIcon, QT_TRANSLATE_NOOP("SetupPage", "Mini ICON when shrunk"), dlg));
    layout->addWidget(box(kLoginStart, QT_TRANSLATE_NOOP("SetupPage", "Start at login"), dlg));

    auto* clearRow = new QHBoxLayout;
    clearRow->setContentsMargins(6, 4, 0, 4);
    QLabel* clearLabel =
        label(kClearLabel, QT_TRANSLATE_NOOP("SetupPage", "Seconds to clear AutoReply's"), dlg);
    clearLabel->setStyleSheet(QStringLiteral("color: #202020"));
    QSpinBox* clearAuto = spin(kClearAuto, dlg);
    clearLabel->setBuddy(clearAuto);
    clearRow->addWidget(clearLabel);
    clearRow->addWidget(clearAuto);
    clearRow->addStretch(1);
    layout->addLayout(clearRow);

    auto* group = new QGroupBox(QCoreApplication::translate("SetupPage", "Beep on Receive"), dlg);
    dlg->addControl(kBeepGroup, group);
    auto* grid = new QGridLayout(group);
    grid->addWidget(box(kBeep, QT_TRANSLATE_NOOP("SetupPage", "Beep"), group), 0, 0, 1, 2);
    QSpinBox* frequency = spin(kFrequency, group);
    QSpinBox* duration = spin(kDuration, group);
    // These two calls also register the labels, so they must come before the dlg->control lookups
    // below that place them in the grid.
    label(kFrequencyLabel, QT_TRANSLATE_NOOP("SetupPage", "Frequency"), group)->setBuddy(frequency);
    label(kDurationLabel, QT_TRANSLATE_NOOP("SetupPage", "Duration"), group)->setBuddy(duration);
    grid->addWidget(dlg->control(kFrequencyLabel), 1, 0);
    grid->addWidget(frequency, 1, 1);
    grid->addWidget(dlg->control(kDurationLabel), 1, 2, Qt::AlignRight);
    grid->addWidget(duration, 1, 3);
    // Column 4 holds no widget; it takes the spare width and keeps the fields together at the
    // left.
    grid->setColumnStretch(4, 1);
    layout->addWidget(group);
    layout->addStretch(1);
  });
}
