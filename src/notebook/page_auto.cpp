/*
 * Builds the page for automatic replies and looks after the two things its table of check boxes
 * can't: the reply text and the enabling of the options. The table's boxes are shown and stored by
 * the shared page code, while the procedure here loads the text when the page opens and stores it
 * on closing. The reply buffer holds plain text and the settings file an encoded form, both made
 * from the same cut string.
 */
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "notebook/config_notebook.h"
#include "notebook/option_page.h"
#include "notebook/page_auto.h"
#include "windows/services.h"

using namespace AutoReplyPage;

namespace {

constexpr std::size_t kWorkSize = 512;  // the text as read: at most 511 bytes
// The field takes no more than the setting holds, so that what is typed is what is answered and
// stored whole.
constexpr int kTextBytes = static_cast<int>(kSettings[S_AUTOTEXT].capacity) - 1;
// A full field must fit the working size, so the first cut in StoreText can't shorten what the
// field accepted.
static_assert(kTextBytes > 0 && static_cast<std::size_t>(kTextBytes) < kWorkSize);

// The enable box itself is left out, since the user needs it to turn the options back on.
void EnableOptions(HWND hwnd, bool enable) {
  for (ULONG id : {kOptions, kVersion, kTime, kName, kText}) EnableDlgItem(hwnd, id, enable);
}

void EnableClicked(HWND hwnd) {
  EnableOptions(hwnd, QueryCheck(hwnd, kEnable));
}

// In the order they are stored.
const CheckOption kChecks[] = {
    {.control = kEnable, .setting = S_AUTOREPLY, .clicked = EnableClicked},
    {.control = kVersion, .setting = S_AUTOVERSION},
    {.control = kTime, .setting = S_AUTOTIME},
    {.control = kName, .setting = S_AUTONAME},
};

// Asks the document's modified flag instead of comparing texts, so typing the same words again
// counts as a change.
bool TextChangedByUser(Dialog* dlg) {
  auto* edit = dlg->control<MultiLineEdit>(kText);
  return edit != nullptr && edit->document()->isModified();
}

// The reply text; the file keeps its line breaks encoded.
void StoreText(Dialog* dlg) {
  // Without an edit, neither the buffer nor the file is written.
  if (!TextChangedByUser(dlg)) return;
  std::string work;
  MLEGetItemText(dlg->hwnd(), kText, 0, -1, work);
  work = CutUtf8(work, kWorkSize - 1);
  // The field holds no more than the buffer; cut whole characters all the same, so that the file
  // keeps what is answered.
  const std::string text = CutUtf8(work, gAutoText.capacity() - 1);
  // The buffer takes the text with real line breaks; only the copy for the file is encoded.
  gAutoText.set(text);
  PutString(S_AUTOTEXT, EncodeAutoText(text));
}

}  // namespace

DialogResult O_AUTODlgProc(Dialog* dlg, ULONG msg, MPARAM, MPARAM) {
  const HWND hwnd = dlg->hwnd();
  switch (msg) {
    case WM_INITDLG:
      dlg->control<MultiLineEdit>(kText)->setByteLimit(kTextBytes);
      MLESetText(hwnd, kText, gAutoText.get());
      // Only the disabled case needs work here, as the controls start out enabled. Later clicks go
      // through EnableClicked.
      if (CheckNo(gAutoReply.get())) EnableOptions(hwnd, false);
      return 0;
    case WM_CLOSE:
      StoreText(dlg);
      break;  // then closed
  }
  return kDefaultHandling;
}

// The empty second list means the page has no spin buttons.
const OptionPageKind kPage = {kId, "O_AUTO", O_AUTODlgProc, {kChecks, {}}};

HWND OpenO_AUTO(HWND hwndOwner) {
  return OpenOptionPage(kPage, hwndOwner, [](Dialog* dlg) {
    auto* enable = new QCheckBox(QCoreApplication::translate("AutoPage", "Enable Auto Reply"), dlg);
    auto* group = new QGroupBox(QCoreApplication::translate("AutoPage", "Auto Reply options"), dlg);
    // The box is a child of the group for layout, but is registered with the dialog, where the
    // table and EnableOptions look it up by identifier.
    auto include = [&](ULONG id, const char* text) {
      auto* b = new QCheckBox(QCoreApplication::translate("AutoPage", text), group);
      b->setFont(DesktopFont(9));
      dlg->addControl(id, b);
      return b;
    };
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setSpacing(2);
    groupLayout->addWidget(
        include(kVersion, QT_TRANSLATE_NOOP("AutoPage", "Include Version number")));
    groupLayout->addWidget(
        include(kTime, QT_TRANSLATE_NOOP("AutoPage", "Include Local Time Received")));
    groupLayout->addWidget(include(kName, QT_TRANSLATE_NOOP("AutoPage", "Include Your Name")));

    auto* label = new QLabel(
        QCoreApplication::translate("AutoPage", "Enter your reply message (255 characters)"), dlg);
    label->setFont(DesktopFont(10));
    auto* text = new MultiLineEdit(dlg);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    label->setBuddy(text);

    auto* groupRow = new QHBoxLayout;
    // Stretch 3 against 1 gives the group about three quarters of the row's width.
    groupRow->addWidget(group, 3);
    groupRow->addStretch(1);
    auto* layout = new QVBoxLayout(dlg);
    layout->addWidget(enable);
    layout->addLayout(groupRow);
    layout->addWidget(label);
    layout->addWidget(text, 1);

    // Registered before the builder returns, because WM_INITDLG looks these controls up by
    // identifier straight afterwards.
    dlg->addControl(kEnable, enable);
    dlg->addControl(kOptions, group);
    dlg->addControl(kTextLabel, label);
    dlg->addControl(kText, text);
  });
}
