// The About window: name, icon, version, what the program does, and where to turn.
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/settings.h"
#include "windows/about_window.h"
#include "windows/dialog.h"
#include "windows/help_window.h"
#include "windows/services.h"
#include "windows/window_table.h"

using namespace AboutWindow;

namespace {

constexpr int kIconPixels = 48;

// Only marked for translation here; OpenABOUT looks the text up when it builds the window, using
// the same "AboutWindow" context.
const char* const kDescriptionText = QT_TRANSLATE_NOOP(
    "AboutWindow",
    "Jotpin/2 passes short notes between people on a TCP/IP network. Write a note, pick people "
    "from your address book, and it pops up on their screens in a window of its own, showing "
    "who sent it, from which host and when. Answer with a reply, let Jotpin/2 answer for you "
    "while you are away, and keep a log of every note sent and received.");

const char* const kNoteText = QT_TRANSLATE_NOOP(
    "AboutWindow",
    "Thank you for using Jotpin/2. Notes travel over the network as plain text, so write "
    "nothing you would not put on a paper note pinned to a colleague's desk.");

// Shown in this order, each line under its own control id.
const struct {
  ULONG id;
  const char* text;
} kContactLines[] = {
    {kContactProgram, QT_TRANSLATE_NOOP("AboutWindow", "Jotpin/2 for Linux")},
    {kContactMaintainer, QT_TRANSLATE_NOOP("AboutWindow", "Maintained by the Jotpin/2 project")},
    {kContactQuestions,
     QT_TRANSLATE_NOOP("AboutWindow", "Questions and ideas: the project's discussion pages")},
    {kContactReports,
     QT_TRANSLATE_NOOP("AboutWindow", "Reports: use your project's issue tracker")},
    {kContactVersionHint,
     QT_TRANSLATE_NOOP("AboutWindow", "Please add the version above and, if you can,")},
    {kContactDebugLogHint,
     QT_TRANSLATE_NOOP("AboutWindow", "the debug log JOTPIN2.DBG (setting DebugLog Yes)")},
};

QIcon* hptr = nullptr;  // loaded at the first opening, kept for later ones

// Makes a label whose text can be selected with the mouse, and registers it under `id` so that the
// dialog can find it again. The caller still has to place it in a layout.
QLabel* AddText(Dialog* dlg, ULONG id, const QString& text) {
  auto* label = new QLabel(text);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  dlg->addControl(id, label);
  return label;
}

}  // namespace

// Fills in what OpenABOUT leaves blank, the version and the icon, and closes the window on Okay.
// Other commands are answered with 0 and do nothing.
DialogResult ABOUTDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM) {
  const HWND hwnd = dlg->hwnd();
  switch (msg) {
    case WM_INITDLG: {
      WinSetDlgItemText(hwnd, kVersionText, gVersion.get());
      if (hptr == nullptr) hptr = new QIcon(WinLoadPointer(kProgramIconId));
      // The icon is skipped when the dialog has no such label.
      if (auto* icon = dlg->control<QLabel>(kIcon)) {
        icon->setPixmap(hptr->pixmap(kIconPixels, kIconPixels));
        // The cache key identifies the icon's contents, so the property tells which icon the label
        // shows.
        icon->setProperty("iconKey", hptr->cacheKey());
        icon->setAccessibleName(QCoreApplication::translate("AboutWindow", "Jotpin/2 icon"));
        icon->update();
      }
      return 0;
    }
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == kOkay) WinPostMsg(hwnd, WM_CLOSE, 0, 0);
      return 0;
  }
  // The WM_CLOSE posted above also ends up here and gets the default handling.
  return kDefaultHandling;
}

// Builds the window from top to bottom: icon and name, two paragraphs, contact lines, manual link
// and button. Returns its handle, or 0 when the dialog was destroyed while being initialized.
HWND OpenABOUT() {
  auto* dlg = new Dialog(kId, ABOUTDlgProc);
  dlg->setWindowTitle(QCoreApplication::translate("AboutWindow", "About Jotpin/2"));

  auto* column = new QVBoxLayout(dlg);
  column->setContentsMargins(14, 14, 14, 12);
  column->setSpacing(10);

  // Icon beside the name and version.
  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  auto* icon = new QLabel;
  // The fixed size reserves the room while the label is still without its picture.
  icon->setFixedSize(kIconPixels, kIconPixels);
  dlg->addControl(kIcon, icon);
  head->addWidget(icon, 0, Qt::AlignTop);
  auto* nameAndVersion = new QGridLayout;
  nameAndVersion->setHorizontalSpacing(6);
  nameAndVersion->setVerticalSpacing(2);
  QLabel* name = AddText(dlg, kProgramName, QStringLiteral("Jotpin/2 "));
  QFont nameFont = name->font();
  nameFont.setBold(true);
  // Scaled from the label's own font, so the name follows the user's font size: 10 points become
  // 16.
  nameFont.setPointSizeF(nameFont.pointSizeF() * 1.6);
  name->setFont(nameFont);
  // Spans both columns, above the version label and its value.
  nameAndVersion->addWidget(name, 0, 0, 1, 2);
  nameAndVersion->addWidget(
      AddText(dlg, kVersionLabel, QCoreApplication::translate("AboutWindow", "Version:")), 1, 0);
  // Starts empty; WM_INITDLG puts the version text in.
  nameAndVersion->addWidget(AddText(dlg, kVersionText, QString()), 1, 1);
  // The value column takes the spare width, which keeps the version next to its label.
  nameAndVersion->setColumnStretch(1, 1);
  head->addLayout(nameAndVersion, 1);
  column->addLayout(head);

  for (const auto& [id, text] :
       {std::pair{kDescription, kDescriptionText}, std::pair{kNoteToUsers, kNoteText}}) {
    QLabel* paragraph = AddText(dlg, id, QCoreApplication::translate("AboutWindow", text));
    paragraph->setWordWrap(true);
    // A wrapping label can shrink to a narrow, tall block; the minimum width prevents that.
    paragraph->setMinimumWidth(360);
    column->addWidget(paragraph);
  }

  auto* contact = new QVBoxLayout;
  // Tighter than the column's spacing of 10, so the lines read as one block.
  contact->setSpacing(1);
  for (const auto& line : kContactLines)
    contact->addWidget(
        AddText(dlg, line.id, QCoreApplication::translate("AboutWindow", line.text)));
  column->addLayout(contact);

  auto* help = new QLabel(
      QCoreApplication::translate("AboutWindow",
                                  "<a href=\"index.html\">The Jotpin/2 manual</a> (F1 in any"
                                  " window opens its page)"));
  help->setTextFormat(Qt::RichText);
  // Both flags are needed for the link to work with the mouse and with the keyboard.
  help->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  help->setAccessibleName(QCoreApplication::translate("AboutWindow", "The Jotpin/2 manual"));
  // The label does not open links by itself but emits the link's target, so ShowHelp receives
  // "index.html". With the label as context, the connection ends when the label goes.
  QObject::connect(help, &QLabel::linkActivated, help, [](const QString& page) { ShowHelp(page); });
  dlg->addControl(kHelpLink, help);
  column->addWidget(help);

  auto* okay = new QPushButton(QCoreApplication::translate("AboutWindow", "Okay"));
  okay->setDefault(true);
  dlg->addControl(kOkay, okay);
  auto* buttons = new QHBoxLayout;
  // Equal stretches on both sides keep the button centred.
  buttons->addStretch(1);
  buttons->addWidget(okay);
  buttons->addStretch(1);
  column->addLayout(buttons);

  // Comes after all controls are added, because WM_INITDLG looks up the version and icon labels by
  // id.
  dlg->initialize(/*show=*/true);
  if (dlg->destroyed()) return 0;
  return dlg->hwnd();
}
