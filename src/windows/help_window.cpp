/*
 * Finds the manual page for a window and shows it in a single help window. RegisterHelp() adds two
 * window steps: one installs an application-wide key filter, the other fills in the screen
 * reader's description. On F1 the filter takes the page named by the top-level window's property,
 * else that of the nearest Dialog with a row in kWindowHelp, else the index, and passes it to
 * ShowHelp(). The window deletes itself when closed and is held by a QPointer, so a later request
 * builds a new one.
 */
#include "windows/help_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <optional>

#include "windows/dialog.h"
#include "windows/services.h"
#include "windows/window_table.h"

namespace {

// description holds the untranslated source text. QT_TRANSLATE_NOOP only marks it for the
// translators; WindowDescription() translates it on each call, and must use the same "HelpWindow"
// context to find it.
struct WindowHelp {
  ULONG id;
  const char* page;
  const char* description;
};

// One row per window and notebook page: its manual page and what a screen reader says of it.
constexpr WindowHelp kWindowHelp[] = {
    {ID_MAIN, "main-window.html",
     QT_TRANSLATE_NOOP("HelpWindow", "Jotpin/2: send notes, configure, clear received notes")},
    {ID_SEND, "send-window.html",
     QT_TRANSLATE_NOOP("HelpWindow", "Write a note and send it to the people picked in the list")},
    {ID_CONFIG, "notebook.html",
     QT_TRANSLATE_NOOP("HelpWindow", "The configuration notebook: pick a page in the list")},
    {ID_JOTPIN, "note-window.html",
     QT_TRANSLATE_NOOP("HelpWindow", "A note received: sender, host, time and text")},
    {ID_REPLY, "reply-window.html",
     QT_TRANSLATE_NOOP("HelpWindow", "Write a reply to the sender of a note")},
    {ID_O_USER, "page-user.html", QT_TRANSLATE_NOOP("HelpWindow", "Your name as others see it")},
    {ID_O_DEBUG, "page-debug.html",
     QT_TRANSLATE_NOOP("HelpWindow", "The note log, the debug log and the status lines")},
    {ID_O_CONFIG, "page-setup.html",
     QT_TRANSLATE_NOOP("HelpWindow", "How notes come and go: beep, windows, notifications")},
    {ID_O_NAMES, "page-names.html",
     QT_TRANSLATE_NOOP("HelpWindow", "The address book: names, hosts and ports")},
    {ID_AUTORPLY, "autoreply-window.html",
     QT_TRANSLATE_NOOP("HelpWindow", "An automatic answer to a note you sent")},
    {ID_O_AUTO, "page-auto.html",
     QT_TRANSLATE_NOOP("HelpWindow", "Answer every note automatically")},
    {ID_ABOUT, "about-window.html", QT_TRANSLATE_NOOP("HelpWindow", "About Jotpin/2")},
    {ID_O_THREADS, "page-threads.html",
     QT_TRANSLATE_NOOP("HelpWindow", "How many notes can be on their way at once")},
};

// Null tells WindowWithTheKeyboard() to go on to the parent widget and HelpPageFor() to fall back
// to the index.
const WindowHelp* RowOf(ULONG id) {
  for (const WindowHelp& row : kWindowHelp)
    if (row.id == id) return &row;
  return nullptr;
}

// Returned by reference so that ShowHelp() can store a new window in it. The QPointer turns null
// by itself when the dialog is deleted.
QPointer<QDialog>& Window() {
  static QPointer<QDialog> window;
  return window;
}

QDialog* CreateHelpWindow() {
  auto* window = new QDialog(nullptr, Qt::Window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(QCoreApplication::translate("HelpWindow", "Jotpin/2 Help"));
  window->setWindowIcon(WindowIcon(kProgramIconId));
  window->setAccessibleDescription(
      QCoreApplication::translate("HelpWindow", "The Jotpin/2 manual"));
  auto* browser = new QTextBrowser(window);
  // HelpBrowser() finds the browser by this name, so the two strings must change together.
  browser->setObjectName(QStringLiteral("helpBrowser"));
  browser->setAccessibleName(QCoreApplication::translate("HelpWindow", "Help page"));
  // Page names in the table are bare file names; they are looked up under this resource path.
  browser->setSearchPaths({QStringLiteral(":/help")});
  browser->setOpenExternalLinks(false);
  auto* index = new QPushButton(QCoreApplication::translate("HelpWindow", "&Index"), window);
  auto* close = new QPushButton(QCoreApplication::translate("HelpWindow", "&Close"), window);
  QObject::connect(index, &QPushButton::clicked, browser,
                   [browser] { browser->setSource(QUrl(QStringLiteral("index.html"))); });
  QObject::connect(close, &QPushButton::clicked, window, &QDialog::close);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(index);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(window);
  layout->addWidget(browser);
  layout->addLayout(buttons);
  const QFontMetrics metrics(browser->font());
  // Sized from the font so that about 80 characters by 30 lines fit: an average width of 7 and a
  // line spacing of 16 give 560 by 480.
  window->resize(metrics.averageCharWidth() * 80, metrics.lineSpacing() * 30);
  return window;
}

// The innermost dialog around the widget that has the keyboard (the key's first receiver): a
// notebook page before its notebook.
ULONG WindowWithTheKeyboard(QObject* target) {
  QWidget* w = qobject_cast<QWidget*>(target);
  // An application-wide filter also sees keys on their way to objects that are no widgets, such as
  // a QWindow. The cast then gives null and the focus widget stands in.
  if (w == nullptr) w = QApplication::focusWidget();
  // A Dialog without a row in the table is passed over, so that one further out can still supply
  // the page.
  for (; w != nullptr; w = w->parentWidget())
    if (auto* d = qobject_cast<Dialog*>(w); d != nullptr && RowOf(d->id()) != nullptr)
      return d->id();
  return 0;
}

// A window outside the template table names its page itself (kHelpPageProperty).
std::optional<QString> OwnHelpPage(QObject* target) {
  QWidget* w = qobject_cast<QWidget*>(target);
  if (w == nullptr) w = QApplication::focusWidget();
  if (w == nullptr) return std::nullopt;
  // Read from the top-level window, not from the control with the keyboard. A property that was
  // never set gives an invalid QVariant, which leaves the choice to the table; an empty string
  // that was set still counts as a page.
  const QVariant page = w->window()->property(kHelpPageProperty);
  if (!page.isValid()) return std::nullopt;
  return page.toString();
}

// Installed on the application object, so it sees a key before the widget does. Returning true for
// plain F1 keeps the key from going further, and F1 with Shift, Ctrl or Alt passes through
// untouched.
class HelpKey : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
      ShowHelp(OwnHelpPage(watched).value_or(HelpPageFor(WindowWithTheKeyboard(watched))));
      return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void InstallHelpKey() {
  static bool installed = false;
  // installed is set only past this test, so a call made before the application object exists does
  // not use up the one installation.
  if (installed || qApp == nullptr) return;
  installed = true;
  qApp->installEventFilter(new HelpKey);
}

void RegisterHelp() {
  AddWindowStep(WindowStepTime::kBeforeInit, [](Dialog*) { InstallHelpKey(); });
  AddWindowStep(WindowStepTime::kAfterInit, [](Dialog* dlg) {
    // A description the window already has is kept; the table only fills an empty one.
    if (dlg->accessibleDescription().isEmpty())
      dlg->setAccessibleDescription(WindowDescription(dlg->id()));
  });
}

QString HelpPageFor(ULONG windowId) {
  const WindowHelp* row = RowOf(windowId);
  return QString::fromLatin1(row ? row->page : "index.html");
}

QString WindowDescription(ULONG windowId) {
  const WindowHelp* row = RowOf(windowId);
  return row ? QCoreApplication::translate("HelpWindow", row->description) : QString();
}

void ShowHelp(const QString& page) {
  QPointer<QDialog>& window = Window();
  // The window must exist before the next line, since HelpBrowser() looks for the browser inside
  // it and gives null without one.
  if (window.isNull()) window = CreateHelpWindow();
  HelpBrowser()->setSource(QUrl(page));
  window->show();
  window->raise();
  window->activateWindow();
}

QWidget* OpenHelpWindow() {
  return Window().data();
}

QTextBrowser* HelpBrowser() {
  QDialog* window = Window().data();
  return window ? window->findChild<QTextBrowser*>(QStringLiteral("helpBrowser")) : nullptr;
}
