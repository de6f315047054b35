// Two programs talking over loopback: this test process runs the real main window, send window,
// note and auto-reply windows and the network threads; the built jotpin2, copied into a
// temporary folder, is the peer on another port.
#include <QApplication>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>
#include <memory>

#include "foundation/profile.h"
#include "network/hostnames.h"
#include "network/messages.h"
#include "network/send.h"
#include "support/program.h"
#include "support/qt_test_main.h"
#include "windows/autoreply_window.h"
#include "windows/dialog.h"
#include "windows/main_window.h"
#include "windows/note_test_support.h"
#include "windows/send_window.h"
#include "windows/services.h"
#include "windows/ui_text.h"

using namespace notetest;

namespace {

const std::string kPeerName = "Peer";
const std::string kOwnName = "Tester";

bool Contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

// The receive service reports that it listens (status 17 with its port) in the debug log.
bool WaitForListening(const std::string& debugLog, unsigned short port) {
  const std::string ready = "UserStatus: 17 [" + std::to_string(port) + "]";
  for (int attempt = 0; attempt < 300; ++attempt) {
    if (Contains(ReadFileBytes(debugLog), ready)) return true;
    QTest::qWait(100);
  }
  return false;
}

// The peer's profile: its section is "Jotpin/2_<port>" because it runs on another port than
// 6711.
void WritePeerProfile(Program& peer, unsigned short port,
                      const std::vector<std::pair<std::string, std::string>>& extra) {
  const std::string file = peer.file("Jotpin2.INI");
  const std::string section = "Jotpin/2_" + std::to_string(port);
  std::vector<std::pair<std::string, std::string>> settings = {
      {"MyName", kPeerName}, {"DebugLog", "Yes"},    {"LogJotpin", "Yes"}, {"ReverseLookup", "No"},
      {"Beep", "No"},        {"PopUpJotpin", "Yes"}, {"AutoReply", "No"},  {"Threads", "2"},
  };
  settings.insert(settings.end(), extra.begin(), extra.end());
  for (const auto& [key, value] : settings) WriteIniString(section, key, value, file);
}

// Runs the main window's Send: the send window opens modally with the address book's first
// entry selected; the text is typed and sent, then the window is closed.
void SendFromSendWindow(HWND mainWindow, const std::string& text) {
  QueueModalCallback([text](HWND send) {
    MLESetText(send, SendWindow::kText, text);
    WinSendMsg(send, WM_COMMAND, MPFROM2SHORT(SendWindow::kSend, CMDSRC_PUSHBUTTON), 0);
    WinPostMsg(send, WM_CLOSE, 0, 0);
  });
  WinSendMsg(mainWindow, WM_COMMAND, MPFROM2SHORT(MainWindow::kSend, CMDSRC_PUSHBUTTON), 0);
}

// xdotool against the peer's display; its standard output, trimmed.
QString XDoTool(const QString& display, const QStringList& args, bool* ok = nullptr) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  p.setProcessEnvironment(env);
  p.start(QStringLiteral("xdotool"), args);
  const bool finished = p.waitForFinished(30000);
  if (!finished) p.kill();
  if (ok) *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// Bounds for the peer's windows: generous, since the peer, its X server and this test share
// a loaded machine; each wait ends as soon as its event is seen.
constexpr int kWindowBoundMs = 90000;
constexpr int kPollMs = 100;

// The last window whose title matches and that is mapped (viewable), or "" after the bound. A
// window is titled before it is mapped, and keys or clicks meant for it would otherwise go to
// whichever window still has the focus.
QString WaitForVisibleWindow(const QString& display, const QString& titlePattern) {
  QDeadlineTimer deadline(kWindowBoundMs);
  for (;;) {
    const QString ids = XDoTool(display, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--name"), titlePattern});
    if (!ids.isEmpty()) return ids.split(QLatin1Char('\n')).last();
    if (deadline.hasExpired()) return {};
    QTest::qWait(kPollMs);
  }
}

QRect WindowGeometry(const QString& display, const QString& id) {
  const QString shell =
      XDoTool(display, {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
  QRect r;
  for (const QString& line : shell.split(QLatin1Char('\n'))) {
    const QStringList kv = line.split(QLatin1Char('='));
    if (kv.size() != 2) continue;
    const int v = kv[1].toInt();
    if (kv[0] == QLatin1String("X")) r.moveLeft(v);
    if (kv[0] == QLatin1String("Y")) r.moveTop(v);
    if (kv[0] == QLatin1String("WIDTH")) r.setWidth(v);
    if (kv[0] == QLatin1String("HEIGHT")) r.setHeight(v);
  }
  return r;
}

// Asks for the window to be activated and focused until the window manager reports it active
// and the X server has given it the keyboard focus; false after the bound.
bool ActivateAndWait(const QString& display, const QString& id) {
  QDeadlineTimer deadline(kWindowBoundMs);
  for (;;) {
    XDoTool(display, {QStringLiteral("windowactivate"), id});
    XDoTool(display, {QStringLiteral("windowfocus"), id});
    const QString active = XDoTool(display, {QStringLiteral("getactivewindow")});
    const QString focus = XDoTool(display, {QStringLiteral("getwindowfocus")});
    if (active == id && focus == id) return true;
    if (deadline.hasExpired()) return false;
    QTest::qWait(kPollMs);
  }
}

// On the peer's display: the note window that pops up answered with Reply Include or Reply;
// the reply window's id, or "" after the bound.
QString OpenPeerReply(const QString& display, bool include) {
  const QString note = WaitForVisibleWindow(display, QStringLiteral("^Note # "));
  if (note.isEmpty() || !ActivateAndWait(display, note)) return {};
  // The keyboard starts in the note's text; Reply Include and then Reply follow it in the
  // focus chain. For a moment after it appears the note's buttons take no keys, so Space is
  // pressed again until a reply window exists.
  QStringList tabs{QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                   QStringLiteral("Tab")};
  if (!include) tabs << QStringLiteral("Tab");
  XDoTool(display, tabs);
  const auto replyExists = [&display] {
    return !XDoTool(display, {QStringLiteral("search"), QStringLiteral("--name"),
                              QStringLiteral("^Reply To:$")})
                .isEmpty();
  };
  for (QDeadlineTimer deadline(kWindowBoundMs); !replyExists() && !deadline.hasExpired();) {
    XDoTool(display,
            {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("space")});
    (void)QTest::qWaitFor(replyExists, 1000);
  }
  return WaitForVisibleWindow(display, QStringLiteral("^Reply To:$"));
}
// An X server with a window manager for the peer, and xdotool to answer its windows; what is
// missing, or null.
const char* StartPeerDisplay(XvfbSession& x) {
  if (!x.start(/*withWindowManager=*/true)) return "no Xvfb";
  bool haveXdotool = false;
  XDoTool(QString::fromStdString(x.display()), {QStringLiteral("version")}, &haveXdotool);
  return haveXdotool ? nullptr : "no xdotool";
}

// A reply goes to the sender's host on the replier's own port, where on one machine the replier
// itself listens: its record in the peer's log, as a note from the peer's own name.
std::string ReplyArrived() {
  return "<<<--- Received Jotpin !\r\n" + kPeerName + "\r\n127.0.0.1\r\n";
}

}  // namespace

class TestEndToEnd : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  unsigned short ownPort_ = 0;
  HWND main_ = 0;

  std::string OwnLog() const { return NoteLog(dir_); }

  // The peer on a port of its own (on `display` when given), the address book's one entry
  // pointing at it; null when it does not listen.
  std::unique_ptr<Program> StartPeer(const std::vector<std::pair<std::string, std::string>>& extra,
                                     const std::string& display = {}) {
    const unsigned short port = FreeLoopbackPort();
    auto peer = std::make_unique<Program>();
    WritePeerProfile(*peer, port, extra);
    if (!display.empty()) {
      peer->unsetEnv("QT_QPA_PLATFORM");
      peer->setEnv("DISPLAY", display);
    }
    if (!peer->start({"-p", std::to_string(port)})) return nullptr;
    // Its debug log says when it listens; a probing connection would be a note of its own.
    if (!WaitForListening(peer->file("JOTPIN2.DBG"), port)) return nullptr;
    AddressPeer(port);
    return peer;
  }

  // Points the address book's one entry at the peer.
  void AddressPeer(unsigned short port) {
    PutStringN("Name0001", kPeerName);
    PutStringN("Host0001", "127.0.0.1");
    PutStringN("Port0001", std::to_string(port));
  }

 private slots:
  void initTestCase() {
    // The main window's close ends the run, as in the program, not the last window's.
    QApplication::setQuitOnLastWindowClosed(false);
    if (qEnvironmentVariableIsEmpty("JOTPIN2_BIN")) QSKIP("JOTPIN2_BIN names no program");
    QVERIFY(dir_.isValid());
    ownPort_ = FreeLoopbackPort();
    UseFolder(dir_, {{S_SOCKET, std::to_string(ownPort_)},
                     {S_MYNAME, kOwnName},
                     {S_BEEP, "No"},
                     {S_THREADS, "2"},
                     {S_AUTOREPLY, "No"},
                     {S_CLOSEAFTERSEND, "No"},
                     {S_DEFAULT6711, "No"}});
    main_ = OpenMain();
    QVERIFY(main_ != 0);
    QVERIFY(WaitForListening(dir_.filePath(QStringLiteral("JOTPIN2.DBG")).toStdString(), ownPort_));
  }

  void noteFromTheSendWindowPopsUpInJotpin2() {
    auto peer = StartPeer({});
    QVERIFY(peer != nullptr);

    SendFromSendWindow(main_, "Lunch at 12?\r\nAt the usual place.");

    const std::string expected =
        "<<<--- Received Jotpin !\r\n" + kOwnName + "\r\n127.0.0.1\r\nNote # ";
    QTRY_VERIFY2_WITH_TIMEOUT(Contains(ReadFileBytes(peer->file("JOTPIN2.LOG")), expected),
                              ReadFileBytes(peer->file("JOTPIN2.LOG")).c_str(), 30000);
    const std::string peerLog = ReadFileBytes(peer->file("JOTPIN2.LOG"));
    QVERIFY2(Contains(peerLog, "\n\r\nLunch at 12?\r\nAt the usual place.\r\n"), peerLog.c_str());
    // The block goes back to the pool after the note is logged; its line may come a moment later.
    QTRY_VERIFY_WITH_TIMEOUT(
        Contains(ReadFileBytes(peer->file("JOTPIN2.DBG")), "RC from DosSubFreeMem = 0"), 30000);

    const std::string own = OwnLog();
    QVERIFY2(Contains(own, ">>>--- Sent Jotpin\r\n"), own.c_str());
    QVERIFY(Contains(own, kPeerName + "\r\n127.0.0.1\r\nLunch at 12?\r\nAt the usual place.\r\n"));
    // No auto-reply came back.
    QCOMPARE(WindowsOf(ID_AUTORPLY).size(), 0);
    peer->stop();
  }

  void autoReplyFromJotpin2OpensAndIsLogged() {
    auto peer = StartPeer({{"AutoReply", "Yes"},
                           {"AutoText", "Out today~^back tomorrow"},
                           {"AutoName", "Yes"},
                           {"AutoVersion", "Yes"},
                           {"AutoTime", "Yes"}});
    QVERIFY(peer != nullptr);
    const int before = WindowsOf(ID_AUTORPLY).size();

    SendFromSendWindow(main_, "Are you in?");

    QTRY_COMPARE_WITH_TIMEOUT(WindowsOf(ID_AUTORPLY).size(), before + 1, 30000);
    Dialog* autoReply = WindowsOf(ID_AUTORPLY).last();
    QTRY_VERIFY_WITH_TIMEOUT(autoReply->windowTitle().startsWith(QStringLiteral("AutoReply # ")),
                             30000);
    QCOMPARE(autoReply->control<QLabel>(AutoReplyWindow::kHost)->text(),
             QStringLiteral("127.0.0.1"));
    QCOMPARE(autoReply->control<QGroupBox>(AutoReplyWindow::kNameGroup)->title(),
             QString::fromStdString(kPeerName));
    QCOMPARE(autoReply->control<QPlainTextEdit>(AutoReplyWindow::kText)->toPlainText(),
             QStringLiteral("Out today\nback tomorrow"));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"))
                .match(QString::fromStdString(
                    WinQueryDlgItemText(autoReply->hwnd(), AutoReplyWindow::kTime, 128)))
                .hasMatch());
    QVERIFY(autoReply->control<QLabel>(AutoReplyWindow::kVersion)->text() !=
            QStringLiteral("Information not sent"));

    const std::string own = OwnLog();
    QVERIFY2(Contains(own, "< >--- AutoReply127.0.0.1\r\nAutoReply # "), own.c_str());
    QVERIFY(Contains(own, "Received by :  = " + kPeerName + "\r\n"));
    QVERIFY(Contains(own, "At Local Time :  = "));
    QVERIFY(Contains(own, "Out today\r\nback tomorrow\r\n"));
    // The peer shows and logs the note as usual.
    QTRY_VERIFY_WITH_TIMEOUT(Contains(ReadFileBytes(peer->file("JOTPIN2.LOG")), "Are you in?\r\n"),
                             30000);
    peer->stop();
  }

  void replyFromJotpin2sNoteWindowIsDelivered() {
    XvfbSession x;
    if (const char* missing = StartPeerDisplay(x)) QSKIP(missing);
    const QString display = QString::fromStdString(x.display());
    auto peer = StartPeer({{"CloseAfterReply", "Yes"}}, x.display());
    QVERIFY(peer != nullptr);

    SendFromSendWindow(main_, "Can you call me?");
    const QString reply = OpenPeerReply(display, /*include=*/false);
    QVERIFY2(!reply.isEmpty(), "no reply window");

    QVERIFY2(ActivateAndWait(display, reply), "the reply window did not get the focus");
    XDoTool(display, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                      QStringLiteral("Yes, in five minutes")});
    // Send is the first button of the bottom row.
    const QRect r = WindowGeometry(display, reply);
    QVERIFY(r.isValid());
    XDoTool(display,
            {QStringLiteral("mousemove"), QStringLiteral("--window"), reply,
             QStringLiteral("--sync"), QStringLiteral("30"), QString::number(r.height() - 18),
             QStringLiteral("click"), QStringLiteral("1")});

    const auto peerLog = [&peer] { return ReadFileBytes(peer->file("JOTPIN2.LOG")); };
    QTRY_VERIFY2_WITH_TIMEOUT(Contains(peerLog(), ReplyArrived()), peerLog().c_str(),
                              kWindowBoundMs);
    QTRY_VERIFY2_WITH_TIMEOUT(Contains(peerLog(), "\r\nYes, in five minutes\r\n"),
                              peerLog().c_str(), kWindowBoundMs);
    // "CloseAfterReply" Yes closed the reply window.
    QTRY_VERIFY_WITH_TIMEOUT(XDoTool(display, {QStringLiteral("search"), QStringLiteral("--name"),
                                               QStringLiteral("^Reply To:$")})
                                 .isEmpty(),
                             kWindowBoundMs);
    peer->stop();
  }

  // Reply Include on jotpin2's note window hands the whole note on, in any script: a note of
  // 2048 Cyrillic characters fills the reply and arrives whole where the reply goes.
  void replyIncludeFromJotpin2HandsOnTheWholeNote() {
    XvfbSession x;
    if (const char* missing = StartPeerDisplay(x)) QSKIP(missing);
    const QString display = QString::fromStdString(x.display());
    auto peer = StartPeer({{"CloseAfterReply", "Yes"}}, x.display());
    QVERIFY(peer != nullptr);

    const QString pangram = QStringLiteral(
        "\u0421\u044a\u0435\u0448\u044c \u0436\u0435 \u0435\u0449\u0451 \u044d\u0442\u0438\u0445 "
        "\u043c\u044f\u0433\u043a\u0438\u0445 \u0431\u0443\u043b\u043e\u043a. ");
    QString note;
    while (note.size() < 2048) note += pangram;
    note.truncate(2048);
    const std::string text = note.toStdString();
    SendFromSendWindow(main_, text);
    const QString reply = OpenPeerReply(display, /*include=*/true);
    QVERIFY2(!reply.isEmpty(), "no reply window");
    QVERIFY2(ActivateAndWait(display, reply), "the reply window did not get the focus");
    XDoTool(display, {QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                      QStringLiteral("ctrl+Return")});

    // The reply arrives at the replier itself (its own port on the sender's host), as a note
    // from the peer's own name, after the note it answers.
    const auto replyRecord = [&peer] {
      const std::string log = ReadFileBytes(peer->file("JOTPIN2.LOG"));
      const std::size_t at = log.find(ReplyArrived());
      return at == std::string::npos ? std::string() : log.substr(at);
    };
    QTRY_VERIFY_WITH_TIMEOUT(!replyRecord().empty(), kWindowBoundMs);
    QTRY_VERIFY2_WITH_TIMEOUT(Contains(replyRecord(), "\r\n" + text), replyRecord().c_str(),
                              kWindowBoundMs);
    peer->stop();
  }
};

JOTPIN_QTEST_MAIN(TestEndToEnd)

#include "test_end_to_end.moc"
