// Desktop notifications against a real session bus of the test's own, first without any
// notification service and then with python-dbusmock's notification daemon, which records the
// calls and sends the action back.
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <tuple>

#include "desktop/session_bus.h"
#include "network/messages.h"
#include "support/qt_test_main.h"
#include "windows/autoreply_window.h"
#include "windows/dialog.h"
#include "windows/note_arrivals.h"
#include "windows/note_test_support.h"
#include "windows/note_window.h"
#include "windows/reply_window.h"
#include "windows/services.h"
#include "windows/window_table.h"

using namespace notetest;

namespace {

constexpr char kPython[] = "/usr/bin/python3";
constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr int kBoundMs = 20000;

struct Call {
  QString method;
  QVariantList args;
};

// The mock's record of the calls made to it.
QList<Call> RecordedCalls() {
  QDBusInterface mock(kService, kPath, QStringLiteral("org.freedesktop.DBus.Mock"));
  const QDBusMessage reply = mock.call(QStringLiteral("GetCalls"));
  QList<Call> calls;
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return calls;
  const QDBusArgument all = reply.arguments().first().value<QDBusArgument>();
  all.beginArray();
  while (!all.atEnd()) {
    Call call;
    qulonglong when = 0;
    all.beginStructure();
    all >> when >> call.method;
    all.beginArray();
    while (!all.atEnd()) {
      QDBusVariant v;
      all >> v;
      call.args << v.variant();
    }
    all.endArray();
    all.endStructure();
    calls << call;
  }
  all.endArray();
  return calls;
}

QList<Call> NotifyCalls() {
  QList<Call> notify;
  for (const Call& c : RecordedCalls())
    if (c.method == QLatin1String("Notify")) notify << c;
  return notify;
}

QStringList Strings(const QVariant& v) {
  if (v.canConvert<QDBusArgument>()) {
    QStringList list;
    v.value<QDBusArgument>() >> list;
    return list;
  }
  return v.toStringList();
}

Dialog* ShowNote(const std::string& name, const std::string& text, const char* from) {
  const HWND hwnd = OpenJOTPIN();
  if (hwnd == 0) return nullptr;
  ShowReceivedNote(hwnd, NoteValue(NoteWire(name, text), Address(from), 1));
  return DialogFromHwnd(hwnd);
}

}  // namespace

class TestNotifications : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QProcess bus_;
  QProcess mock_;

  bool startMock() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")));
    mock_.setProcessEnvironment(env);
    mock_.start(kPython, {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                          QStringLiteral("--template"), QStringLiteral("notification_daemon")});
    if (!mock_.waitForStarted(kBoundMs)) return false;
    return QTest::qWaitFor(
        [] {
          return QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value();
        },
        kBoundMs);
  }

 private slots:
  void initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
      QSKIP("dbus-daemon is not installed (package dbus)");
    if (QProcess::execute(kPython, {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) != 0)
      QSKIP("python3-dbusmock is not installed");
    QVERIFY(dir_.isValid());
    // A session bus of our own, listening in the temporary folder.
    const QString config = dir_.filePath(QStringLiteral("session.conf"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                              "Configuration 1.0//EN\" "
                              "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                              "<auth>EXTERNAL</auth><policy context=\"default\">"
                              "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                              "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                              "</busconfig>\n")
                   .arg(dir_.path())
                   .toUtf8());
    file.close();
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--config-file=") + config, QStringLiteral("--print-address"),
                QStringLiteral("--nofork")});
    QVERIFY(bus_.waitForStarted(kBoundMs));
    QVERIFY(QTest::qWaitFor([this] { return bus_.canReadLine(); }, kBoundMs));
    const QByteArray address = bus_.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    // Before the program's first use of the session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    // As the program does at start: the notifications use the bus once it has connected.
    QVERIFY(WaitForSessionBus(kBoundMs));
    UseFolder(dir_, {{S_REVERSELOOKUP, "No"}});
    gReverseLookup.set("No");
    gNotify.set("Yes");
  }

  // A function that started the daemon leaves none behind: the next one's starts afresh, its
  // ids from 1 and no calls recorded.
  void cleanup() {
    CloseAll();
    if (mock_.state() == QProcess::NotRunning) return;
    mock_.terminate();
    if (!mock_.waitForFinished(kBoundMs)) mock_.kill();
    mock_.waitForFinished(kBoundMs);
    QVERIFY(QTest::qWaitFor(
        [] {
          return !QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value();
        },
        kBoundMs));
  }

  void cleanupTestCase() {
    CloseAll();
    for (QProcess* p : {&mock_, &bus_}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(kBoundMs)) p->kill();
      p->waitForFinished(kBoundMs);
    }
  }

  // No service on the bus: the notes are shown all the same, and one debug line says why.
  void withoutAServiceTheProgramGoesOn() {
    Dialog* first = ShowNote("Lee", "one", "10.0.0.1");
    Dialog* second = ShowNote("Lee", "two", "10.0.0.1");
    QVERIFY(first != nullptr && second != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(CountOf(DebugLog(dir_), "Desktop notifications unavailable: ") >= 1,
                             kBoundMs);
    QCOMPARE(CountOf(DebugLog(dir_), "Desktop notifications unavailable: "), std::size_t{1});
    QVERIFY(!first->destroyed() && !second->destroyed());
    CloseAll();
  }

  void eachNoteAndAutoReplyIsNotifiedAndItsActionRaisesItsWindow() {
    QVERIFY(startMock());
    // With "Notify" No a note raises none; the next one, with Yes, is the first call.
    gNotify.set("No");
    QPointer<Dialog> quiet(ShowNote("Kim", "not told", "10.0.0.9"));
    gNotify.set("Yes");
    QPointer<Dialog> first(ShowNote("Lee", "Lunch at one?\nThe usual place", "10.0.0.1"));
    QTRY_COMPARE_WITH_TIMEOUT(NotifyCalls().size(), 1, kBoundMs);
    const QVariantList notify = NotifyCalls().first().args;
    QCOMPARE(notify.size(), 8);
    QCOMPARE(notify[3].toString(), QStringLiteral("Lee @ 10.0.0.1"));
    QCOMPARE(notify[4].toString(), QStringLiteral("Lunch at one?\nThe usual place"));
    QVERIFY(Strings(notify[5]).contains(QStringLiteral("default")));

    // A peer's markup stays text: the summary is plain text to the server, the body is escaped.
    QPointer<Dialog> second(ShowNote("Ann & <i>Co</i>", "<b>bold</b> & more", "10.0.0.2"));
    QTRY_COMPARE_WITH_TIMEOUT(NotifyCalls().size(), 2, kBoundMs);
    QCOMPARE(NotifyCalls().last().args[3].toString(), QStringLiteral("Ann & <i>Co</i> @ 10.0.0.2"));
    QCOMPARE(NotifyCalls().last().args[4].toString(),
             QStringLiteral("&lt;b&gt;bold&lt;/b&gt; &amp; more"));

    // An auto-reply is told like a note, under the name of whoever answered.
    const HWND autoReply = OpenAUTORPLY();
    QVERIFY(autoReply != 0);
    ShowReceivedAutoReply(
        autoReply, AutoReplyValue("Out today\xE1\n[Received by : ][Bob]\n", Address("10.0.0.3")));
    QTRY_COMPARE_WITH_TIMEOUT(NotifyCalls().size(), 3, kBoundMs);
    QCOMPARE(NotifyCalls().last().args[3].toString(), QStringLiteral("Bob (AutoReply) @ 10.0.0.3"));
    QCOMPARE(NotifyCalls().last().args[4].toString(), QStringLiteral("Out today"));

    // A reply that includes the note: the body is the answer, not the included text. The reply's
    // text is what its window sends after Reply Include and typing.
    QTest::mouseClick(first->control(NoteWindow::kReplyInclude), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(FindWindowById(ID_REPLY) != 0, kBoundMs);
    const HWND reply = FindWindowById(ID_REPLY);
    QCoreApplication::sendPostedEvents();
    auto* edit = DialogFromHwnd(reply)->control<QPlainTextEdit>(ReplyWindow::kText);
    QTRY_VERIFY_WITH_TIMEOUT(edit->toPlainText().startsWith(QStringLiteral("Lunch")), kBoundMs);
    edit->moveCursor(QTextCursor::End);
    edit->insertPlainText(QStringLiteral("Fine by me\nsee you & Kim"));
    std::string answer;
    MLEGetItemText(reply, ReplyWindow::kText, 0, -1, answer);
    WinDestroyWindow(reply);
    const struct {
      std::string text;
      QString body;
    } cases[] = {
        {answer, QStringLiteral("Fine by me\nsee you &amp; Kim")},
        {"one\r\ntwo\r\nthree\r\nfour\r\nfive", QStringLiteral("one\ntwo\nthree\u2026")},
        {"\r\n\r\n  \r\nlate start", QStringLiteral("late start")},
        {std::string(300, 'x'), QString(200, QLatin1Char('x')) + QChar(0x2026)},
    };
    for (const auto& c : cases) {
      const qsizetype before = NotifyCalls().size();
      QVERIFY(ShowNote("Ann", c.text, "10.0.0.2") != nullptr);
      QTRY_COMPARE_WITH_TIMEOUT(NotifyCalls().size(), before + 1, kBoundMs);
      QCOMPARE(NotifyCalls().last().args[4].toString(), c.body);
    }

    // The desktop's default action on the first notification brings the first note forward.
    second->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(second));
    QDBusInterface mock(kService, kPath, QStringLiteral("org.freedesktop.DBus.Mock"));
    const QDBusMessage emitted =
        mock.call(QStringLiteral("EmitSignal"), QStringLiteral("org.freedesktop.Notifications"),
                  QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                  QVariantList{QVariant::fromValue(uint{1}), QStringLiteral("default")});
    QVERIFY2(emitted.type() == QDBusMessage::ReplyMessage, qPrintable(emitted.errorMessage()));
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == first.data(), kBoundMs);
    QVERIFY(!quiet.isNull());
    CloseAll();
  }

  // Each notification names the program's desktop entry and its kind; a minimised note comes
  // back by its notification; a note window that closes, or that Clear closes, takes its
  // notification with it.
  void notificationsCarryHintsAndFollowTheirWindows() {
    QVERIFY(startMock());
    QPointer<Dialog> note(ShowNote("Lee", "Lunch?", "10.0.0.1"));
    QTRY_COMPARE_WITH_TIMEOUT(NotifyCalls().size(), 1, kBoundMs);
    const QVariantMap hints = qdbus_cast<QVariantMap>(NotifyCalls().first().args[6]);
    QCOMPARE(hints.value(QStringLiteral("desktop-entry")).toString(),
             QStringLiteral("org.jotpin.jotpin2"));
    QCOMPARE(hints.value(QStringLiteral("category")).toString(), QStringLiteral("im.received"));

    note->showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(note->isMinimized(), kBoundMs);
    QDBusInterface mock(kService, kPath, QStringLiteral("org.freedesktop.DBus.Mock"));
    for (const auto& [name, signature, value] :
         {std::tuple{"ActivationToken", "us", QVariant(QStringLiteral("token-1"))},
          std::tuple{"ActionInvoked", "us", QVariant(QStringLiteral("default"))}}) {
      const QDBusMessage emitted =
          mock.call(QStringLiteral("EmitSignal"), QStringLiteral("org.freedesktop.Notifications"),
                    QString::fromLatin1(name), QString::fromLatin1(signature),
                    QVariantList{QVariant::fromValue(uint{1}), value});
      QVERIFY2(emitted.type() == QDBusMessage::ReplyMessage, qPrintable(emitted.errorMessage()));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!note->isMinimized() && note->isVisible(), kBoundMs);
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == note.data(), kBoundMs);

    const auto closeCalls = [] {
      QList<uint> ids;
      for (const Call& c : RecordedCalls())
        if (c.method == QLatin1String("CloseNotification")) ids << c.args.value(0).toUInt();
      return ids;
    };
    QCOMPARE(closeCalls(), QList<uint>{});
    WinSendMsg(note->hwnd(), WM_CLOSE, 0, 0);
    QTRY_COMPARE_WITH_TIMEOUT(closeCalls(), QList<uint>{1}, kBoundMs);

    // Clear closes every note window; each one's notification goes with it.
    QVERIFY(ShowNote("Ann", "two", "10.0.0.2") != nullptr);
    QVERIFY(ShowNote("Bob", "three", "10.0.0.3") != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(NotifyCalls().size(), 3, kBoundMs);
    for (HWND open = FindWindowById(ID_JOTPIN); open != 0; open = FindWindowById(ID_JOTPIN))
      WinSendMsg(open, WM_CLOSE, 0, 0);
    QTRY_COMPARE_WITH_TIMEOUT(closeCalls().size(), 3, kBoundMs);
    const QList<uint> closed = closeCalls();
    QCOMPARE(QSet<uint>(closed.begin(), closed.end()), (QSet<uint>{1, 2, 3}));
  }

  // Notes held for want of a free window have one notification between them, replaced as
  // their number changes and withdrawn once every one has a window; a held note that opens
  // later brings no notification of its own.
  void heldNotesShareOneNotificationKeptCurrent() {
    QVERIFY(startMock());
    gMaxNoteWindows.set("2");
    const qsizetype before = NotifyCalls().size();  // an earlier case's, in one process
    const auto notifyCalls = [before](bool held) {
      QList<QVariantList> calls;
      for (const Call& c : NotifyCalls().mid(before))
        if (c.args.value(3).toString().contains(QLatin1String(" waiting")) == held) calls << c.args;
      return calls;
    };
    constexpr int kNotes = 6;
    for (int i = 0; i < kNotes; ++i)
      NoteArrivedInWindow(NoteValue(NoteWire("Lee", "note " + std::to_string(i)),
                                    Address("10.0.0.1"), static_cast<ULONG>(i + 1)));
    QCOMPARE(HeldNoteCount(), kNotes - 2);
    QTRY_VERIFY_WITH_TIMEOUT(
        !notifyCalls(true).isEmpty() &&
            notifyCalls(true).last().value(3).toString() == QStringLiteral("4 more notes waiting"),
        kBoundMs);
    const QList<QVariantList> held = notifyCalls(true);
    QCOMPARE(held.size(), 2);  // the first at once, then the count it came to meanwhile
    QCOMPARE(held.first().value(3).toString(), QStringLiteral("1 more note waiting"));
    QCOMPARE(held.first().value(1).toUInt(), 0u);
    const uint id = held.last().value(1).toUInt();
    QVERIFY(id != 0);  // the same notification, replaced
    QVERIFY(Strings(held.last().value(5)).contains(QStringLiteral("default")));

    // Closing the windows opens the held ones; the last one out withdraws it.
    QTRY_VERIFY_WITH_TIMEOUT(
        [] {
          for (HWND open = FindWindowById(ID_JOTPIN); open != 0; open = FindWindowById(ID_JOTPIN))
            WinSendMsg(open, WM_CLOSE, 0, 0);
          return HeldNoteCount() == 0;
        }(),
        kBoundMs);
    QTRY_VERIFY_WITH_TIMEOUT(
        [id] {
          for (const Call& c : RecordedCalls())
            if (c.method == QLatin1String("CloseNotification") && c.args.value(0).toUInt() == id)
              return true;
          return false;
        }(),
        kBoundMs);
    QCOMPARE(notifyCalls(false).size(), 2);  // the two notes that had a window at once
    const QList<QVariantList> all = notifyCalls(true);
    for (qsizetype i = 1; i < all.size(); ++i) QCOMPARE(all[i].value(1).toUInt(), id);
    gMaxNoteWindows.set("30");
    CloseAll();
  }
};

JOTPIN_QTEST_MAIN(TestNotifications)

#include "test_notifications.moc"
