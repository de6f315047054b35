#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "notebook/option_page.h"
#include "notebook/page_auto.h"
#include "windows/services.h"

// Set when the user clicked "Enable Auto Reply" and the three "Include" boxes.
LONG c_e = 0;
LONG c_v = 0;
LONG c_t = 0;
LONG c_n = 0;

using namespace AutoReplyPage;

namespace {

constexpr int kTextLimit = 255;
constexpr std::size_t kWorkSize = 512;  // the text as read: at most 511 bytes

void EnableOptions(HWND hwnd, bool enable) {
  for (ULONG id : {kOptions, kVersion, kTime, kName, kText}) EnableDlgItem(hwnd, id, enable);
}

bool TextChangedByUser(Dialog* dlg) {
  auto* edit = dlg->control<MultiLineEdit>(kText);
  return edit != nullptr && edit->document()->isModified();
}

}  // namespace

DialogResult O_AUTODlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM) {
  const HWND hwnd = dlg->hwnd();
  switch (msg) {
    case WM_INITDLG:
      c_n = c_t = c_v = c_e = 0;
      SetCheck(hwnd, kEnable, CheckYes(gAutoReply.get()));
      SetCheck(hwnd, kVersion, CheckYes(gAutoVer.get()));
      SetCheck(hwnd, kTime, CheckYes(gAutoTime.get()));
      SetCheck(hwnd, kName, CheckYes(gAutoName.get()));
      dlg->control<MultiLineEdit>(kText)->setTextLimit(kTextLimit);
      MLESetText(hwnd, kText, gAutoText.get());
      if (CheckNo(gAutoReply.get())) EnableOptions(hwnd, false);
      return 0;
    case WM_CONTROL:
      if (SHORT2FROMMP(mp1) == BN_CLICKED) {
        switch (SHORT1FROMMP(mp1)) {
          case kEnable:
            c_e = 1;
            EnableOptions(hwnd, QueryCheck(hwnd, kEnable));
            break;
          case kVersion:
            c_v = 1;
            break;
          case kTime:
            c_t = 1;
            break;
          case kName:
            c_n = 1;
            break;
          default:
            break;
        }
      }
      return 0;
    case WM_CLOSE:
      MsgLog("Closing O_AUTO");
      if (c_e) CopyAndStoreCheck(hwnd, kEnable, gAutoReply, S_AUTOREPLY);
      if (c_v) CopyAndStoreCheck(hwnd, kVersion, gAutoVer, S_AUTOVERSION);
      if (c_t) CopyAndStoreCheck(hwnd, kTime, gAutoTime, S_AUTOTIME);
      if (c_n) CopyAndStoreCheck(hwnd, kName, gAutoName, S_AUTONAME);
      if (TextChangedByUser(dlg)) {
        std::string work;
        MLEGetItemText(hwnd, kText, 0, -1, work);
        work = CutUtf8(work, kWorkSize - 1);
        // The buffer holds fewer bytes than the field: cut whole characters to fit.
        gAutoText.set(CutUtf8(work, gAutoText.capacity() - 1));
        PutString(S_AUTOTEXT, EncodeAutoText(work));
      }
      break;  // then closed
  }
  return kDefaultHandling;
}

HWND OpenO_AUTO(HWND hwndOwner, void* pInfo) {
  return OpenOptionPage(kId, O_AUTODlgProc, hwndOwner, pInfo, [](Dialog* dlg) {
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
    groupLayout->addWidget(include(kVersion, "Include Version number"));
    groupLayout->addWidget(include(kTime, "Include Local Time Received"));
    groupLayout->addWidget(include(kName, "Include Your Name"));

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

    dlg->addControl(kEnable, enable);
    dlg->addControl(kOptions, group);
    dlg->addControl(kTextLabel, label);
    dlg->addControl(kText, text);
  });
}
