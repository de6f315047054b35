// The reply window: its address, the included text, hand-off to the sender pool with the second
// try on 6711, the status line, and what closes it.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

#include "handoff_support.h"
#include "network/hostnames.h"
#include "network/messages.h"
#include "network/sender.h"
#include "platform/queues.h"
#include "support/qt_test_main.h"
#include "windows/dialog.h"
#include "windows/note_test_support.h"
#include "windows/reply_window.h"
#include "windows/services.h"
#include "windows/ui_text.h"
#include "windows/window_table.h"

using namespace notetest;
using namespace ReplyWindow;

namespace {

Dialog* OpenReply() {
  return DialogFromHwnd(OpenREPLY());
}

QString TextOf(Dialog* reply) {
  return reply->control<QPlainTextEdit>(kText)->toPlainText();
}
QString StatusOf(Dialog* reply) {
  return reply->control<QLabel>(kStatus)->text();
}

void Post(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2 = 0) {
  WinPostMsg(dlg->hwnd(), msg, mp1, mp2);
  QCoreApplication::sendPostedEvents();
}

// Takes every idle entry out of the sender pool's idle list.
void DrainIdleList() {
  while (GetThread() != -2) {
  }
}

// A sender-table entry that is idle but whose queue refuses every write, so that each hand-off
// is attempted (and logged with its port) and fails.
void AddRefusingThread(ULONG ix) {
  gPorts[ix].index = ix;
  gPorts[ix].stid = 0x7000 + ix;  // looks alive, so a failed hand-off gives it back
  gPorts[ix].que = 0x7FFF0000u + ix;
  ReleaseThread(ix);
}

// A sender-table entry whose queue this test reads instead of a sender thread.
HQUEUE AddQueueThread(ULONG ix) {
  char name[64];
  std::snprintf(name, sizeof name, gJotpinQueue, static_cast<long>(ix));
  HQUEUE read = 0;
  if (DosCreateQueue(&read, QUE_PRIORITY, name) != 0) return 0;
  gPorts[ix].index = ix;
  gPorts[ix].stid = 0x7000 + ix;
  gPorts[ix].que = 0;
  ReleaseThread(ix);
  return read;
}

// The request text a hand-off wrote to the queue (port, host, name, text separated by 0xFF).
std::string ReadRequest(HQUEUE read) {
  REQUESTDATA request{};
  ULONG length = 0;
  void* data = nullptr;
  BYTE priority = 0;
  if (DosReadQueue(read, &request, &length, &data, 0, &priority) != 0) return {};
  auto* block = static_cast<MsgText*>(data);
  std::string text(block->msgtext);
  FreeSubMem(Pool(), block, length);
  return text;
}

std::vector<std::string> SendingPorts(const std::string& debugLog) {
  std::vector<std::string> ports;
  const std::string marker = "COMMS:Sending Msg:Port=";
  for (std::size_t pos = debugLog.find(marker); pos != std::string::npos;
       pos = debugLog.find(marker, pos + 1)) {
    const std::size_t start = pos + marker.size();
    ports.push_back(debugLog.substr(start, debugLog.find(',', start) - start));
  }
  return ports;
}

}  // namespace

class TestReplyWindow : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

 private slots:
  void init() {
    QVERIFY(dir_.isValid());
    UseFolder(dir_, {{S_MYNAME, "Ann"}});
    QVERIFY(Pool() != nullptr);  // the message pool, as the program has it from its start
  }
  void cleanup() {
    CloseAllNow();
    DrainIdleList();
  }

  void opensWithTheTemplatesTexts() {
    Dialog* reply = OpenReply();
    QVERIFY(reply != nullptr);
    QCOMPARE(reply->windowTitle(), QStringLiteral("Reply To:"));
    QCOMPARE(reply->control<QGroupBox>(kHostGroup)->title(), QStringLiteral("Reply to:"));
    QCOMPARE(Shown(reply->control<QPushButton>(kSend)->text()), QStringLiteral("Send"));
    QCOMPARE(Shown(reply->control<QPushButton>(kCancel)->text()), QStringLiteral("Cancel"));
    // The status line: the desktop's font, smaller.
    const QFont status = reply->control<QLabel>(kStatus)->font();
    QCOMPARE(status.family(), QApplication::font().family());
    QVERIFY(status.pointSizeF() < QApplication::font().pointSizeF());
  }

  void addressShownByReverseLookup_data() {
    QTest::addColumn<QString>("address");
    QTest::newRow("dotted") << "10.1.2.3";
    QTest::newRow("unresolved sender") << "255.255.255.255";
  }
  void addressShownByReverseLookup() {
    QFETCH(QString, address);
    Dialog* reply = OpenReply();
    AddressReply(reply->hwnd(), Address(address.toLatin1().constData()), 0);
    QCOMPARE(Shown(reply->control<QLabel>(kHost)->text()), address);
  }

  // A name server that does not answer holds up no window: the dotted address shows at once and
  // the name replaces it when it comes.
  void senderLookedUpOffTheWindowThread() {
    UseFolder(dir_, {{S_REVERSELOOKUP, "Yes"}});
    HeldResolver resolver(Address("10.1.2.3"), "peer.example");
    Dialog* reply = OpenReply();
    AddressReply(reply->hwnd(), Address("10.1.2.3"), 0);
    QCOMPARE(Shown(reply->control<QLabel>(kHost)->text()), QStringLiteral("10.1.2.3"));
    resolver.release();
    QTRY_COMPARE_WITH_TIMEOUT(Shown(reply->control<QLabel>(kHost)->text()),
                              QStringLiteral("peer.example"), 20000);
    QCOMPARE(reply->accessibleName(), QStringLiteral("Reply to peer.example"));
  }

  void includedTextGetsTheSeparator_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Hello") << QByteArray("Hello") << "Hello\n------- Reply ------\n";
    QTest::newRow("CR LF lines") << QByteArray("a\r\nb") << "a\nb\n------- Reply ------\n";
    QTest::newRow("Latin-1") << QByteArray("caf\xE9") << "caf\u00e9\n------- Reply ------\n";
  }
  void includedTextGetsTheSeparator() {
    QFETCH(QByteArray, text);
    QFETCH(QString, shown);
    Dialog* reply = OpenReply();
    IncludeInReply(reply->hwnd(), text.toStdString());
    QCOMPARE(TextOf(reply), shown);
    // What the user types goes below the separator.
    QCOMPARE(reply->control<QPlainTextEdit>(kText)->textCursor().position(), shown.size());
  }

  void textIsLimitedTo2048Characters() {
    Dialog* reply = OpenReply();
    MLEInsertText(reply->hwnd(), kText, 0, std::string(3000, 'y'));
    QCOMPARE(TextOf(reply).size(), 2048);
  }

  void sendWithNoFreeThreadReportsTheError() {
    // No sender thread at all: both hand-offs give up after their waits.
    gSocket.store(6712);
    Dialog* reply = OpenReply();
    AddressReply(reply->hwnd(), Address("127.0.0.1"), 0);
    MLESetText(reply->hwnd(), kText, "hi");
    QTest::mouseClick(reply->control<QPushButton>(kSend), Qt::LeftButton);
    SettleHandOffs();
    QCOMPARE(StatusOf(reply), QStringLiteral("Error Sending to Thread"));
    QVERIFY(!reply->destroyed());
    QVERIFY(reply->control<QPushButton>(kSend)->isDefault());
  }

  // The address book's port for the sender (0 for none) comes first, then
  // our own port, then 6711, each tried only when the one before was not handed on.
  void sendRetriesOn6711OnlyFromAnotherPort_data() {
    QTest::addColumn<uint>("ownPort");
    QTest::addColumn<uint>("bookPort");
    QTest::addColumn<QStringList>("tried");
    QTest::newRow("own port 6712") << 6712u << 0u << QStringList{"6712", "6711"};
    QTest::newRow("own port 6711") << 6711u << 0u << QStringList{"6711"};
    QTest::newRow("book port 6799") << 6712u << 6799u << QStringList{"6799", "6712", "6711"};
    QTest::newRow("book port is ours") << 6712u << 6712u << QStringList{"6712", "6711"};
  }
  void sendRetriesOn6711OnlyFromAnotherPort() {
    QFETCH(uint, ownPort);
    QFETCH(uint, bookPort);
    QFETCH(QStringList, tried);
    gSocket.store(ownPort);
    AddRefusingThread(0);
    Dialog* reply = OpenReply();
    AddressReply(reply->hwnd(), Address("127.0.0.1"), bookPort);
    MLESetText(reply->hwnd(), kText, "hi");
    QTest::mouseClick(reply->control<QPushButton>(kSend), Qt::LeftButton);
    SettleHandOffs();
    QCOMPARE(StatusOf(reply), QStringLiteral("Error Sending to Thread"));
    QStringList ports;
    for (const std::string& p : SendingPorts(DebugLog(dir_))) ports << QString::fromStdString(p);
    QCOMPARE(ports, tried);
    gPorts[0].que = 0;
    gPorts[0].stid = 0;
  }

  // A double click on Send hands the reply on once; Send is back once that is done.
  void doubleClickOnSendHandsOnOnce() {
    gSocket.store(6711);
    AddRefusingThread(0);
    Dialog* reply = OpenReply();
    AddressReply(reply->hwnd(), Address("127.0.0.1"), 0);
    MLESetText(reply->hwnd(), kText, "hi");
    auto* send = reply->control<QPushButton>(kSend);
    // Two clicks in a row, as a double click gives them.
    QTest::mouseClick(send, Qt::LeftButton);
    QTest::mouseClick(send, Qt::LeftButton);
    QVERIFY(!send->isEnabled());
    SettleHandOffs();
    QCOMPARE(SendingPorts(DebugLog(dir_)).size(), std::size_t{1});
    QVERIFY(send->isEnabled());
    QTest::mouseClick(send, Qt::LeftButton);
    SettleHandOffs();
    QCOMPARE(SendingPorts(DebugLog(dir_)).size(), std::size_t{2});
    gPorts[0].que = 0;
    gPorts[0].stid = 0;
  }

  void sendHandsTheReplyToASenderThread_data() {
    QTest::addColumn<QString>("closeAfterReply");
    QTest::newRow("CloseAfterReply No") << "No";
    QTest::newRow("CloseAfterReply Yes") << "Yes";
  }
  void sendHandsTheReplyToASenderThread() {
    QFETCH(QString, closeAfterReply);
    UseFolder(dir_, {{S_MYNAME, "Ann"}, {S_CLOSEAFTERREPLY, closeAfterReply.toStdString()}});
    gSocket.store(6712);
    QVERIFY(Pool() != nullptr);  // the hand-off's block comes from it
    const HQUEUE read = AddQueueThread(1);
    QVERIFY(read != 0);
    const std::string logBefore = NoteLog(dir_);
    QPointer<Dialog> reply(OpenReply());
    AddressReply(reply->hwnd(), Address("127.0.0.1"), 0);
    MLESetText(reply->hwnd(), kText, "line one\r\nline two");
    QTest::mouseClick(reply->control<QPushButton>(kSend), Qt::LeftButton);

    // To the sender's host on our own port, with our name; line ends as CR LF.
    QCOMPARE(ReadRequest(read), std::string("6712\xFF"
                                            "127.0.0.1\xFF"
                                            "Ann\xFF"
                                            "line one\r\nline two"));
    SettleHandOffs();
    if (closeAfterReply == "Yes") {
      QTRY_VERIFY_WITH_TIMEOUT(reply.isNull() || reply->destroyed(), 20000);
    } else {
      QCoreApplication::sendPostedEvents();
      QVERIFY(!reply->destroyed());
      QVERIFY(reply->control<QPushButton>(kCancel)->isDefault());
      QVERIFY(!reply->control<QPushButton>(kSend)->isDefault());
      QCOMPARE(StatusOf(reply), QString());
    }
    // A reply that was handed on is not logged.
    QCOMPARE(NoteLog(dir_), logBefore);
    DosCloseQueue(read);
    gPorts[1].que = 0;
    gPorts[1].stid = 0;
  }

  void statusEventsReplaceTheStatusLine() {
    Dialog* reply = OpenReply();
    Post(reply, UM_STATUS, ST_SENT, 23);
    QCOMPARE(StatusOf(reply), QStringLiteral("Message Sent! # characters = 23"));
    Post(reply, UM_STATUS, ST_CLEAR, 0);
    QCOMPARE(StatusOf(reply), QString());
  }

  void escapeDoesNothingCancelAndCloseDo() {
    QPointer<Dialog> reply(OpenReply());
    QTest::keyClick(reply, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents();
    QVERIFY(!reply.isNull() && !reply->destroyed());

    QTest::mouseClick(reply->control<QPushButton>(kCancel), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(reply.isNull() || reply->destroyed(), 20000);

    QPointer<Dialog> other(OpenReply());
    other->close();  // the title bar's close
    QTRY_VERIFY_WITH_TIMEOUT(other.isNull() || other->destroyed(), 20000);
  }

  void minimisingHidesSend() {
    Dialog* reply = OpenReply();
    QWidget* send = reply->control<QPushButton>(kSend);
    reply->setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY_WITH_TIMEOUT(send->isHidden(), 20000);
    reply->setWindowState(Qt::WindowNoState);
    QTRY_VERIFY_WITH_TIMEOUT(!send->isHidden(), 20000);
  }
};

JOTPIN_QTEST_MAIN(TestReplyWindow)

#include "test_reply_window.moc"
