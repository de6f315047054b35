#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "notebook/option_page.h"
#include "windows/services.h"
#include "windows/window_table.h"

// Set when the user clicked "Enable Auto Reply" and the three "Include" boxes.
LONG c_e = 0;
LONG c_v = 0;
LONG c_t = 0;
LONG c_n = 0;

namespace {

constexpr ULONG ID_ENABLE = 1000;
constexpr ULONG ID_VERSION = 1001;
constexpr ULONG ID_TIME = 1002;
constexpr ULONG ID_NAME = 1003;
constexpr ULONG ID_OPTIONS = 1004;
constexpr ULONG ID_TEXT = 1005;
constexpr ULONG ID_TEXT_LABEL = 1006;
constexpr int kTextLimit = 255;
constexpr std::size_t kWorkSize = 512;  // the text as read: at most 511 bytes

void EnableOptions(HWND hwnd, bool enable) {
  for (ULONG id : {ID_OPTIONS, ID_VERSION, ID_TIME, ID_NAME, ID_TEXT})
    EnableDlgItem(hwnd, id, enable);
}

bool TextChangedByUser(Dialog* dlg) {
  auto* edit = dlg->control<MultiLineEdit>(ID_TEXT);
  return edit != nullptr && edit->document()->isModified();
}

}  // namespace

MRESULT O_AUTODlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const HWND hwnd = dlg->hwnd();
  switch (msg) {
    case WM_INITDLG:
      HandleMessage(hwnd, hwnd, msg, mp1, PageInfoRecord(mp2));
      WinAssociateHelpInstance(ProgramHelpInstance(), hwnd);
      c_n = c_t = c_v = c_e = 0;
      SetCheck(hwnd, ID_ENABLE, CheckYes(gAutoReply.get()));
      SetCheck(hwnd, ID_VERSION, CheckYes(gAutoVer.get()));
      SetCheck(hwnd, ID_TIME, CheckYes(gAutoTime.get()));
      SetCheck(hwnd, ID_NAME, CheckYes(gAutoName.get()));
      dlg->control<MultiLineEdit>(ID_TEXT)->setTextLimit(kTextLimit);
      MLESetText(hwnd, ID_TEXT, gAutoText.get());
      if (CheckNo(gAutoReply.get())) EnableOptions(hwnd, false);
      return 0;
    case WM_CONTROL:
      if (SHORT2FROMMP(mp1) == BN_CLICKED) {
        switch (SHORT1FROMMP(mp1)) {
          case ID_ENABLE:
            c_e = 1;
            EnableOptions(hwnd, QueryCheck(hwnd, ID_ENABLE));
            break;
          case ID_VERSION:
            c_v = 1;
            break;
          case ID_TIME:
            c_t = 1;
            break;
          case ID_NAME:
            c_n = 1;
            break;
          default:
            break;
        }
      }
      return 0;
    case WM_COMMAND:
      return 0;
    case WM_CLOSE:
      MsgLog("Closing O_AUTO");
      if (c_e) CopyAndStoreCheck(hwnd, ID_ENABLE, gAutoReply, S_AUTOREPLY);
      if (c_v) CopyAndStoreCheck(hwnd, ID_VERSION, gAutoVer, S_AUTOVERSION);
      if (c_t) CopyAndStoreCheck(hwnd, ID_TIME, gAutoTime, S_AUTOTIME);
      if (c_n) CopyAndStoreCheck(hwnd, ID_NAME, gAutoName, S_AUTONAME);
      if (TextChangedByUser(dlg)) {
        std::string work;
        MLEGetItemText(hwnd, ID_TEXT, 0, -1, work);
        work = CutUtf8(work, kWorkSize - 1);
        // The buffer holds fewer bytes than the field: cut whole characters to fit.
        gAutoText.set(CutUtf8(work, gAutoText.capacity() - 1));
        PutString(S_AUTOTEXT, EncodeAutoText(work));
      }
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

HWND OpenO_AUTO(HWND hwndOwner, void* pInfo) {
  return OpenOptionPage(ID_O_AUTO, O_AUTODlgProc, hwndOwner, pInfo, [](Dialog* dlg) {
    auto* enable = new QCheckBox(QStringLiteral("Enable Auto Reply"), dlg);
    auto* group = new QGroupBox(QStringLiteral("Auto Reply options"), dlg);
    auto include = [&](ULONG id, const char* text) {
      auto* b = new QCheckBox(QString::fromUtf8(text), group);
      b->setFont(HelvFont(9));
      dlg->addControl(id, b);
      return b;
    };
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setSpacing(2);
    groupLayout->addWidget(include(ID_VERSION, "Include Version number"));
    groupLayout->addWidget(include(ID_TIME, "Include Local Time Received"));
    groupLayout->addWidget(include(ID_NAME, "Include Your Name"));

    auto* label = new QLabel(QStringLiteral("Enter your reply message (255 characters)"), dlg);
    label->setFont(HelvFont(10));
    auto* text = new MultiLineEdit(dlg);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setTabChangesFocus(true);

    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(group, 3);
    groupRow->addStretch(1);
    auto* layout = new QVBoxLayout(dlg);
    layout->addWidget(enable);
    layout->addLayout(groupRow);
    layout->addWidget(label);
    layout->addWidget(text, 1);

    dlg->addControl(ID_ENABLE, enable);
    dlg->addControl(ID_OPTIONS, group);
    dlg->addControl(ID_TEXT_LABEL, label);
    dlg->addControl(ID_TEXT, text);
  });
}
