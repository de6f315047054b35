// The auto-reply window: numbering, the payload's fields, the note-log entry and "ClearAuto".
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "network/messages.h"
#include "support/qt_test_main.h"
#include "windows/autoreply_window.h"
#include "windows/dialog.h"
#include "windows/note_test_support.h"
#include "windows/services.h"
#include "windows/ui_text.h"
#include "windows/window_table.h"

using namespace notetest;
using namespace AutoReplyWindow;

namespace {

// The time and version labels hold this text when the payload has no line for them, and kNoName
// does the same for the name. The data rows use both to show that an absent field is left alone.
const QString kNotSent = QStringLiteral("Information not sent");
const QString kNoName = QStringLiteral("Auto Response from jotpin:");

// Opens an auto-reply window as the main window does and hands it the payload.
Dialog* ShowAutoReply(const std::string& payload, ULONG addr) {
  // Gives null when the returned handle names no dialog, so callers check the result before they
  // read any control from it.
  Dialog* dlg = DialogFromHwnd(OpenAUTORPLY());
  if (dlg == nullptr) return nullptr;
  ShowReceivedAutoReply(dlg->hwnd(), AutoReplyValue(payload, addr));
  return dlg;
}

// The name is the title of a group box, where Qt reads '&' as a shortcut mark. The raw title can
// therefore differ from what the user sees, and a test on names with '&' has to pass it through
// Shown first.
QString NameOf(Dialog* d) {
  return d->control<QGroupBox>(kNameGroup)->title();
}
QString TextOf(Dialog* d) {
  return d->control<QPlainTextEdit>(kText)->toPlainText();
}
QString TimeOf(Dialog* d) {
  return d->control<QLabel>(kTime)->text();
}
QString VersionOf(Dialog* d) {
  return d->control<QLabel>(kVersion)->text();
}

}  // namespace

// Qt Test runs the slots in the order they are declared, with init before and cleanup after each
// one and each data row. The window numbers run on through the whole process, so only the first
// test can expect fixed ones.
class TestAutoReplyWindow : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

 private slots:
  // Some tests compare the note log as a whole, so the file is removed before each run. The debug
  // log is only searched with find and may hold older lines.
  void init() {
    QVERIFY(dir_.isValid());
    QFile::remove(dir_.filePath(QStringLiteral("JOTPIN2.LOG")));
    UseFolder(dir_);
  }
  // QVERIFY and QCOMPARE return from the test function when they fail, so windows can still be
  // open there. Qt Test calls this in that case too.
  void cleanup() { CloseAllNow(); }

  // First, so that these are the run's first auto-replies.
  void threeAutoRepliesNumbered1To3() {
    QStringList titles;
    for (int i = 0; i < 3; ++i) {
      Dialog* d = ShowAutoReply("Out today", Address("10.0.0.2"));
      QVERIFY(d != nullptr);
      titles << d->windowTitle();
    }
    for (int i = 0; i < 3; ++i) {
      const QString prefix = QStringLiteral("AutoReply # %1 @ ").arg(i + 1);
      QVERIFY2(titles[i].startsWith(prefix), qPrintable(titles[i]));
      QVERIFY(!titles[i].contains(QLatin1Char('\n')));
      // Exactly 24 characters follow the prefix, for example after "AutoReply # 1 @ ". With the
      // line break ruled out above, the title fits on one line of the debug log.
      QCOMPARE(titles[i].size(), prefix.size() + 24);
      // The title goes to the debug log as a line of its own.
      QVERIFY(DebugLog(dir_).find(" " + titles[i].toStdString() + "\r\n") != std::string::npos);
    }
  }

  // A name server that does not answer holds up no window: the dotted address shows at once;
  // the record waits for the name, which then replaces the address in the window too.
  void hostLookedUpOffTheWindowThread() {
    UseFolder(dir_, {{S_REVERSELOOKUP, "Yes"}});
    // The resolver keeps its answer back until release(), so the checks before that call run while
    // the lookup is still pending.
    HeldResolver resolver(Address("10.1.2.3"), "peer.example");
    Dialog* d = ShowAutoReply("Out today", Address("10.1.2.3"));
    QVERIFY(d != nullptr);
    QCOMPARE(d->control<QLabel>(kHost)->text(), QStringLiteral("10.1.2.3"));
    QCOMPARE(TextOf(d), QStringLiteral("Out today"));
    // The log entry carries the host's name in its first line, so nothing may be written before
    // the lookup has ended.
    QCOMPARE(NoteLog(dir_), std::string());
    resolver.release();
    QTRY_COMPARE_WITH_TIMEOUT(d->control<QLabel>(kHost)->text(), QStringLiteral("peer.example"),
                              20000);
    QTRY_VERIFY_WITH_TIMEOUT(
        NoteLog(dir_).find("< >--- AutoReplypeer.example\r\n") != std::string::npos, 20000);
  }

  void payloadFillsTheFields_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QByteArray>("logLines");  // key " = " value lines, then the text
    // Byte 0xE1 ends the text, and after it come lines of the form [key][value]. The key keeps its
    // last blank, so "Received by : " joined to " = " and "Bob" gives two blanks before the equals
    // sign. In the log the text comes last, though the payload has it first.
    QTest::newRow("worked example")
        << QByteArray(
               "Out today\xE1\n[Received by : ][Bob]\n[Jotpin Version : ][OS/2 1.31]\n"
               "[At Local Time : ][09:05:07]")
        << "Bob"
        << "Out today"
        << "09:05:07"
        << "OS/2 1.31"
        << QByteArray(
               "Received by :  = Bob\r\nJotpin Version :  = OS/2 1.31\r\n"
               "At Local Time :  = 09:05:07\r\nOut today\r\n");
    // The edit control gives line breaks back as "\n", while the log keeps the "\r\n" of the
    // payload and adds one at the end.
    QTest::newRow("without 0xE1: only text")
        << QByteArray("Gone fishing\r\nback Monday") << kNoName << "Gone fishing\nback Monday"
        << kNotSent << kNotSent << QByteArray("Gone fishing\r\nback Monday\r\n");
    // The first "\r\n" at the end ends the key line, the second ends the empty text.
    QTest::newRow("empty text, only the time line")
        << QByteArray("\xE1\n[At Local Time : ][23:59:01]") << kNoName << ""
        << "23:59:01" << kNotSent << QByteArray("At Local Time :  = 23:59:01\r\n\r\n");
    QTest::newRow("empty text, only the name line")
        << QByteArray("\xE1\n[Received by : ][Bob]\n") << "Bob"
        << "" << kNotSent << kNotSent << QByteArray("Received by :  = Bob\r\n\r\n");
    // In Latin-1, 0xE1 is the letter á, so a text such as "Já volto" holds the separator itself.
    // The first one counts: the rest of the text and the name line behind it reach neither the
    // fields nor the log.
    QTest::newRow("0xE1 inside the text cuts it there")
        << QByteArray("J\xE1 volto\xE1\n[Received by : ][Zoe]") << kNoName << "J" << kNotSent
        << kNotSent << QByteArray("J\r\n");
    QTest::newRow("Latin-1 name shown, logged raw")
        << QByteArray("\xE1\n[Received by : ][Ren\xE9]") << "Ren\u00e9"
        << "" << kNotSent << kNotSent << QByteArray("Received by :  = Ren\xE9\r\n\r\n");
    QTest::newRow("other keys only reach the log")
        << QByteArray("hi\xE1\n[Mood : ][fine]") << kNoName << "hi" << kNotSent << kNotSent
        << QByteArray("Mood :  = fine\r\nhi\r\n");
  }
  void payloadFillsTheFields() {
    QFETCH(QByteArray, payload);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, time);
    QFETCH(QString, version);
    QFETCH(QByteArray, logLines);
    Dialog* d = ShowAutoReply(payload.toStdString(), Address("10.1.2.3"));
    QVERIFY(d != nullptr);
    QCOMPARE(d->control<QGroupBox>(kFrom)->title(), QStringLiteral("Auto Reply From:"));
    QCOMPARE(d->control<QLabel>(kHost)->text(), QStringLiteral("10.1.2.3"));
    // What the peer sent is shown; the texts it did not send stay as they were.
    QCOMPARE(NameOf(d), name);
    QCOMPARE(TextOf(d), text);
    QCOMPARE(TimeOf(d), time);
    QCOMPARE(VersionOf(d), version);
    QCOMPARE(d->control<QLabel>(kTimeLabel)->text(), QStringLiteral("Received at:"));
    QCOMPARE(d->control<QLabel>(kVersionLabel)->text(), QStringLiteral("Jotpin Ver:"));

    const QString title = d->windowTitle();
    // The number depends on how many windows were opened before, so the expected entry takes it
    // from the title: everything before " @ ", such as "AutoReply # 5". The date is rewritten by
    // DateTimeOf into the form the log uses.
    const std::string entry = "< >--- AutoReply10.1.2.3\r\n" +
                              title.left(title.indexOf(QStringLiteral(" @ "))).toStdString() +
                              " @ " + DateTimeOf(title) + "\r\n" + logLines.toStdString();
    QCOMPARE(NoteLog(dir_), LogRecord(entry));
    QVERIFY(DebugLog(dir_).find("RC from FreeSubMem = 0\r\n") != std::string::npos);
  }
  // Names and times from the answering peer show direction controls by their code.
  void directionControlsFromThePeerShownByTheirCode() {
    // The literals are split because a hex escape takes in every hex digit that follows: the "e"
    // of "evil" and the "12" of the time would become part of the escape. The bytes are the UTF-8
    // forms of U+202E and U+2067.
    Dialog* d = ShowAutoReply(
        "away\xE1\n[Received by : ][\xE2\x80\xAE"
        "evil]\n[At Local Time : ][\xE2\x81\xA7"
        "12:00]",
        Address("10.1.2.3"));
    QVERIFY(d != nullptr);
    QCOMPARE(NameOf(d), QStringLiteral("<U+202E>evil"));
    QCOMPARE(TimeOf(d), QStringLiteral("<U+2067>12:00"));
    // The code form is for display only; reading the control's text back gives the bytes the peer
    // sent.
    QCOMPARE(WinQueryDlgItemText(d->hwnd(), kNameGroup, 128), std::string("\xE2\x80\xAE"
                                                                          "evil"));
  }

  // A name with '&' in it shows as it came and gives the window no shortcut.
  void ampersandInTheNameShownAsItCame() {
    // The second name is the harder case: '&' directly before a letter is what Qt would turn into
    // the shortcut Alt+D.
    for (const char* name : {"Tom & Jerry", "R&D Team"}) {
      Dialog* d = ShowAutoReply(std::string("away\xE1\n[Received by : ][") + name + "]",
                                Address("10.1.2.3"));
      QVERIFY(d != nullptr);
      QCOMPARE(Shown(NameOf(d)), QString::fromUtf8(name));
      QVERIFY2(QKeySequence::mnemonic(NameOf(d)).isEmpty(), name);
    }
  }

  void longEntryIsCutTo2560Bytes() {
    const std::string text(3000, 't');
    ShowAutoReply(text, Address("10.1.2.3"));
    const std::string log = NoteLog(dir_);
    // A line of 43 characters plus "\r\n" stands before and after the entry, 90 bytes in all. The
    // entry therefore starts at offset 45, and its own header lines count towards the 2559 bytes,
    // leaving less room for the text.
    const std::size_t separators = 2 * (43 + 2);
    QCOMPARE(log.size(), separators + 2559);
    QVERIFY(log.find("< >--- AutoReply10.1.2.3\r\n") == 45);
  }

  void clearAutoClosesTheWindow() {
    UseFolder(dir_, {{S_CLEARAUTO, "1"}});
    QPointer<Dialog> timed(ShowAutoReply("bye", Address("10.0.0.2")));
    // The setting is changed while the first window is open. That window must still close by its
    // timer, and the second must get none.
    UseFolder(dir_, {{S_CLEARAUTO, "0"}});
    QPointer<Dialog> kept(ShowAutoReply("stay", Address("10.0.0.2")));
    QVERIFY(!timed.isNull() && !kept.isNull());
    // A window counts as destroyed before its object is deleted, so either state is accepted; the
    // QPointer turns null on deletion.
    QTRY_VERIFY_WITH_TIMEOUT(timed.isNull() || timed->destroyed(), 30000);
    // The window opened without a timer after it is still there.
    QVERIFY(!kept.isNull() && !kept->destroyed());
  }

  void closeButtonAndMinimise() {
    QPointer<Dialog> d(ShowAutoReply("x", Address("10.0.0.2")));
    QPushButton* close = d->control<QPushButton>(kClose);
    QVERIFY(close->isDefault());
    d->setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY_WITH_TIMEOUT(close->isHidden(), 20000);
    d->setWindowState(Qt::WindowNoState);
    QTRY_VERIFY_WITH_TIMEOUT(!close->isHidden(), 20000);
    QTest::keyClick(d, Qt::Key_Escape);
    // Delivers anything Escape may have posted, so that a close on its way would show up in the
    // next check.
    QCoreApplication::sendPostedEvents();
    QVERIFY(!d->destroyed());
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(d.isNull() || d->destroyed(), 20000);
  }
};

JOTPIN_QTEST_MAIN(TestAutoReplyWindow)

#include "test_autoreply_window.moc"
