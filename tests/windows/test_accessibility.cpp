// What a screen reader finds in every window: walked through Qt's accessibility interfaces, no
// control a person can use is without a name, and every window says what it is for.
#include <QAccessible>
#include <QApplication>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include "foundation/profile.h"
#include "foundation/settings.h"
#include "network/messages.h"
#include "notebook/notebook_fixture.h"
#include "support/qt_test_main.h"
#include "support/support.h"
#include "windows/autoreply_window.h"
#include "windows/dialog.h"
#include "windows/help_window.h"
#include "windows/note_test_support.h"
#include "windows/note_window.h"
#include "windows/window_table.h"

using namespace notetest;

namespace {

bool Interactive(QAccessible::Role role) {
  switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::ComboBox:
    case QAccessible::PageTabList:
    case QAccessible::Slider:
    case QAccessible::ButtonMenu:
      return true;
    default:
      return false;
  }
}

// A list's, tree's or table's rows are named by their own texts; the walk stops at the list.
bool HasRows(QAccessible::Role role) {
  return role == QAccessible::List || role == QAccessible::Tree || role == QAccessible::Table;
}

QString Describe(QAccessibleInterface* iface) {
  QObject* o = iface->object();
  return QStringLiteral("%1 (role %2, \"%3\")")
      .arg(o ? QString::fromLatin1(o->metaObject()->className()) : QStringLiteral("?"))
      .arg(static_cast<int>(iface->role()))
      .arg(o ? o->objectName() : QString());
}

// Every interactive control under the interface that has no accessible name.
void Unnamed(QAccessibleInterface* iface, QStringList& out, int& interactive) {
  if (iface == nullptr || !iface->isValid()) return;
  const QAccessible::Role role = iface->role();
  if (Interactive(role)) {
    ++interactive;
    if (iface->text(QAccessible::Name).trimmed().isEmpty()) out << Describe(iface);
  }
  if (HasRows(role)) return;
  for (int i = 0; i < iface->childCount(); ++i) Unnamed(iface->child(i), out, interactive);
}

// The window's unnamed controls; fails the test when the window has no interactive control at
// all (the walk found nothing) or no description.
void CheckWindow(QWidget* window, const char* what) {
  QVERIFY2(window != nullptr, what);
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
  QVERIFY2(iface != nullptr, what);
  QVERIFY2(!iface->text(QAccessible::Description).trimmed().isEmpty(),
           qPrintable(QStringLiteral("%1 has no description").arg(QLatin1String(what))));
  QStringList unnamed;
  int interactive = 0;
  Unnamed(iface, unnamed, interactive);
  QVERIFY2(interactive > 0, what);
  QVERIFY2(unnamed.isEmpty(),
           qPrintable(QStringLiteral("%1: no name for %2")
                          .arg(QLatin1String(what), unnamed.join(QStringLiteral(", ")))));
}

void Settle() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

}  // namespace

class TestAccessibility : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

 private slots:
  void initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(dir_.isValid());
    UseFolder(dir_, {{S_SOCKET, std::to_string(FreeLoopbackPort())},
                     {S_MYNAME, "Tester"},
                     {S_BEEP, "No"},
                     {S_THREADS, "1"}});
    PutStringN("Name0001", "Ann");
    PutStringN("Host0001", "127.0.0.1");
    PutStringN("Port0001", "6711");
    PutStringN("NameCount", "1");
  }

  void cleanup() {
    CloseAll();
    if (QWidget* help = OpenHelpWindow()) help->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void mainWindow() {
    const HWND main = OpenMain();
    Settle();
    CheckWindow(DialogFromHwnd(main), "main window");
    WinDestroyWindow(main);
  }

  void sendWindow() { CheckWindow(DialogFromHwnd(OpenSEND()), "send window"); }

  void noteWindow() {
    const HWND note = OpenJOTPIN();
    ShowReceivedNote(note, NoteValue(NoteWire("Ann", "Lunch?"), Address("127.0.0.1"), 1));
    Settle();
    CheckWindow(DialogFromHwnd(note), "note window");
  }

  void replyWindow() { CheckWindow(DialogFromHwnd(OpenREPLY()), "reply window"); }

  void autoReplyWindow() {
    const HWND reply = OpenAUTORPLY();
    ShowReceivedAutoReply(reply,
                          AutoReplyValue(NoteWire("Ann", "Out today"), Address("127.0.0.1")));
    Settle();
    CheckWindow(DialogFromHwnd(reply), "auto-reply window");
  }

  void aboutWindow() { CheckWindow(DialogFromHwnd(OpenABOUT()), "about window"); }

  // Each page turned to in turn: the frame with it, and the page's own description.
  void notebookPages() {
    nb::Environment env;
    nb::Notebook notebook;
    QVERIFY(notebook.open());
    for (ULONG id : nb::PageOrder()) {
      Dialog* page = notebook.page(id);
      QVERIFY(page != nullptr);
      Settle();
      const QByteArray what = "notebook page " + QByteArray::number(static_cast<uint>(id));
      CheckWindow(notebook.frame(), what.constData());
      if (QTest::currentTestFailed()) return;
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(page);
      QVERIFY(iface != nullptr);
      QVERIFY2(!iface->text(QAccessible::Description).trimmed().isEmpty(), what.constData());
      QStringList unnamed;
      int interactive = 0;
      Unnamed(iface, unnamed, interactive);
      QVERIFY2(interactive > 0, what.constData());
      QVERIFY2(unnamed.isEmpty(), qPrintable(what + ": " + unnamed.join(", ").toUtf8()));
    }
    // The page list says each page's name on one line ("Auto Reply" is shown on two).
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(notebook.list());
    QVERIFY(list != nullptr);
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i) names << list->child(i)->text(QAccessible::Name);
    QCOMPARE(names, (QStringList{"User", "Debug", "Setup", "Names", "Auto Reply", "Threads"}));
    notebook.done();
  }

  void helpWindow() {
    ShowHelp(QStringLiteral("index.html"));
    QVERIFY(HelpBrowser() != nullptr);
    CheckWindow(OpenHelpWindow(), "help window");
  }
};

JOTPIN_QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
