// A person without a mouse: a note typed and sent to two entries of the address book, a reply
// with the note's text, the manual opened with F1 and a setting changed in the notebook, all
// with keys alone, against the program's own receive service and sender threads on loopback.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>
#include <cstdlib>

#include "foundation/settings.h"
#include "network/messages.h"
#include "notebook/notebook_fixture.h"
#include "notebook/page_setup.h"
#include "support/qt_test_main.h"
#include "support/support.h"
#include "windows/dialog.h"
#include "windows/help_window.h"
#include "windows/key_guard.h"
#include "windows/name_list.h"
#include "windows/note_test_support.h"
#include "windows/note_window.h"
#include "windows/reply_window.h"
#include "windows/send_window.h"
#include "windows/window_table.h"

using namespace notetest;

namespace {

constexpr int kBoundMs = 30000;

// The window takes the keyboard, as when a person brings it to the front.
bool Activate(QWidget* window) {
  window->activateWindow();
  return QTest::qWaitForWindowActive(window);
}

// A key pressed where the window has the keyboard.
void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = window->focusWidget() ? window->focusWidget() : window;
  QTest::keyClick(target, key, modifiers);
}

void Type(QWidget* window, const QString& text) {
  QTest::keyClicks(window->focusWidget() ? window->focusWidget() : window, text);
}

// The letter a control's text underlines ("Reply &Include" -> 'I'), or 0.
Qt::Key MnemonicKey(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<Qt::Key>(text[i + 1].toUpper().unicode());
  }
  return Qt::Key(0);
}

QString TextOfNote(Dialog* note) {
  return note->control<QPlainTextEdit>(NoteWindow::kText)->toPlainText();
}

}  // namespace

class TestKeyboardOnly : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  unsigned short port_ = 0;
  HWND main_ = 0;

 private slots:
  void initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(dir_.isValid());
    port_ = FreeLoopbackPort();
    const std::string port = std::to_string(port_);
    UseFolder(dir_, {{S_SOCKET, port},
                     {S_MYNAME, "Tester"},
                     {S_BEEP, "No"},
                     {S_THREADS, "2"},
                     {S_AUTOREPLY, "No"},
                     {S_POPUPJOTPIN, "Yes"},
                     {S_CLOSEAFTERSEND, "No"},
                     {S_CLOSEAFTERREPLY, "No"},
                     {S_DEFAULT6711, "No"}});
    // Two entries, both this program's own receive service.
    for (const auto& [n, name] : {std::pair{"0001", "Ann"}, std::pair{"0002", "Cy"}}) {
      PutStringN(std::string("Name") + n, name);
      PutStringN(std::string("Host") + n, "127.0.0.1");
      PutStringN(std::string("Port") + n, port);
    }
    PutStringN("NameCount", "2");
    main_ = OpenMain();
    QVERIFY(main_ != 0);
    const std::string ready = "UserStatus: 17 [" + port + "]";
    QTRY_VERIFY_WITH_TIMEOUT(DebugLog(dir_).find(ready) != std::string::npos, kBoundMs);
  }

  void cleanupTestCase() {
    CloseAll();
    if (QWidget* help = OpenHelpWindow()) help->close();
    if (main_ != 0) WinDestroyWindow(main_);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The texts and lists, which the style draws no focus for, show a frame in the highlight
  // colour while they have the keyboard, and only then.
  void focusIsVisibleOnTextsAndLists() {
    QPointer<Dialog> send(DialogFromHwnd(OpenSEND()));
    QVERIFY(send != nullptr);
    QVERIFY(Activate(send));
    QWidget* note = send->control(SendWindow::kText);
    QWidget* list = send->control(SendWindow::kList);
    const QRgb highlight = send->palette().color(QPalette::Highlight).rgb();
    auto edge = [](QWidget* w) { return w->grab().toImage().pixel(0, w->height() / 2); };
    QCOMPARE(send->focusWidget(), note);
    QCOMPARE(edge(note), highlight);
    QVERIFY(edge(list) != highlight);
    for (int i = 0; i < 8 && send->focusWidget() != list; ++i) Press(send, Qt::Key_Backtab);
    QCOMPARE(send->focusWidget(), list);
    QCOMPARE(edge(list), highlight);
    QVERIFY(edge(note) != highlight);
    WinSendMsg(send->hwnd(), WM_CLOSE, 0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(send.isNull() || send->destroyed(), kBoundMs);
  }

  void writeSendReplyHelpAndSetUp() {
    // The Send window starts in the note text with the first entry picked.
    QPointer<Dialog> send(DialogFromHwnd(OpenSEND()));
    QVERIFY(send != nullptr);
    QVERIFY(Activate(send));
    auto* note = send->control<QPlainTextEdit>(SendWindow::kText);
    auto* list = send->control<NameList>(SendWindow::kList);
    QCOMPARE(send->focusWidget(), static_cast<QWidget*>(note));
    QCOMPARE(list->selectedRecords().size(), std::size_t{1});

    // Ctrl+Tab types a tab; Shift+Tab leaves the text for the list, where Ctrl+Down and
    // Ctrl+Space pick the second entry too.
    Type(send, QStringLiteral("Lunch"));
    Press(send, Qt::Key_Tab, Qt::ControlModifier);
    Type(send, QStringLiteral("at noon?"));
    QCOMPARE(note->toPlainText(), QStringLiteral("Lunch\tat noon?"));
    for (int i = 0; i < 8 && send->focusWidget() != list; ++i) Press(send, Qt::Key_Backtab);
    QCOMPARE(send->focusWidget(), static_cast<QWidget*>(list));
    Press(send, Qt::Key_Down, Qt::ControlModifier);
    Press(send, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(list->selectedRecords().size(), std::size_t{2});
    // Tab goes on round the window and back into the text.
    for (int i = 0; i < 8 && send->focusWidget() != note; ++i) Press(send, Qt::Key_Tab);
    QCOMPARE(send->focusWidget(), static_cast<QWidget*>(note));
    QCOMPARE(note->toPlainText(), QStringLiteral("Lunch\tat noon?"));

    Press(send, Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(WindowsOf(ID_JOTPIN).size(), 2, kBoundMs);
    for (Dialog* arrived : WindowsOf(ID_JOTPIN))
      QTRY_COMPARE_WITH_TIMEOUT(TextOfNote(arrived), QStringLiteral("Lunch\tat noon?"), kBoundMs);
    QVERIFY(Activate(send));      // the notes popped up in front of it
    Press(send, Qt::Key_Escape);  // the window stays; its Close by its letter
    QVERIFY(send != nullptr && !send->destroyed());
    const Qt::Key close = MnemonicKey(send->control<QAbstractButton>(SendWindow::kClose)->text());
    QVERIFY(close != 0);
    Press(send, close, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(send.isNull() || send->destroyed(), kBoundMs);

    // Reply Include by its letter once the note's key guard has lifted, then Ctrl+Enter (on the
    // keypad) sends the reply, which comes back to this program as a third note.
    Dialog* first = WindowsOf(ID_JOTPIN).first();
    if (auto* guard = first->findChild<KeyGuard*>())
      QTRY_VERIFY_WITH_TIMEOUT(!guard->active(), kBoundMs);
    QVERIFY(Activate(first));
    const Qt::Key include =
        MnemonicKey(first->control<QAbstractButton>(NoteWindow::kReplyInclude)->text());
    QVERIFY(include != 0);
    Press(first, include, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(WindowsOf(ID_REPLY).size(), 1, kBoundMs);
    Dialog* reply = WindowsOf(ID_REPLY).first();
    auto* replyText = reply->control<QPlainTextEdit>(ReplyWindow::kText);
    QTRY_VERIFY_WITH_TIMEOUT(replyText->toPlainText().startsWith(QStringLiteral("Lunch\tat noon?")),
                             kBoundMs);
    QVERIFY(Activate(reply));
    QCOMPARE(reply->focusWidget(), static_cast<QWidget*>(replyText));
    Type(reply, QStringLiteral("Yes"));
    Press(reply, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    QTRY_COMPARE_WITH_TIMEOUT(WindowsOf(ID_JOTPIN).size(), 3, kBoundMs);
    Dialog* answer = WindowsOf(ID_JOTPIN).last();
    QTRY_COMPARE_WITH_TIMEOUT(
        TextOfNote(answer), QStringLiteral("Lunch\tat noon?\n------- Reply ------\nYes"), kBoundMs);

    // F1 where the keyboard is: the manual's page of that window.
    QVERIFY(Activate(reply));
    Press(reply, Qt::Key_F1);
    QVERIFY(OpenHelpWindow() != nullptr);
    QVERIFY(OpenHelpWindow()->isVisible());
    QCOMPARE(HelpBrowser()->source().fileName(), HelpPageFor(ID_REPLY));

    // The notebook: Ctrl+PgDn to the Setup page, a check box by its letter, then Done.
    nb::Notebook notebook;
    QVERIFY(notebook.open());
    QVERIFY(Activate(notebook.frame()));
    while (notebook.book()->currentIndex() < 2) {
      const int before = notebook.book()->currentIndex();
      Press(notebook.frame(), Qt::Key_PageDown, Qt::ControlModifier);
      QVERIFY(notebook.book()->currentIndex() > before);
    }
    auto* page = qobject_cast<Dialog*>(notebook.book()->currentWidget());
    QVERIFY(page != nullptr);
    QCOMPARE(page->id(), ULONG{ID_O_CONFIG});
    auto* afterReply = page->control<QCheckBox>(SetupPage::kAfterReply);
    QVERIFY(!afterReply->isChecked());
    const Qt::Key letter = MnemonicKey(afterReply->text());
    QVERIFY(letter != 0);
    Press(notebook.frame(), letter, Qt::AltModifier);
    QTRY_VERIFY(afterReply->isChecked());
    // Enter on a page does nothing; in the page list it presses Done.
    for (int i = 0; i < 40 && notebook.frame()->focusWidget() != notebook.list(); ++i)
      Press(notebook.frame(), Qt::Key_Backtab);
    QCOMPARE(notebook.frame()->focusWidget(), static_cast<QWidget*>(notebook.list()));
    Press(notebook.frame(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!notebook.open(), kBoundMs);
    std::string stored;
    GetString(S_CLOSEAFTERREPLY, "", stored, 16);
    QCOMPARE(QString::fromStdString(stored), QStringLiteral("Yes"));
  }
};

JOTPIN_QTEST_MAIN(TestKeyboardOnly)
#include "test_keyboard_only.moc"
