// The Send Note window: its template, the address book in its list, Send with the note log and
// the hand-offs to real sender threads and a real receive service on loopback, the status line,
// the split bar and closing.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <cstddef>
#include <cstring>
#include <mutex>

#include "foundation/log.h"
#include "foundation/pool.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "handoff_support.h"
#include "history/history_db.h"
#include "history/note_history.h"
#include "network/messages.h"
#include "network/receive.h"
#include "network/records.h"
#include "network/sender.h"
#include "support/qt_test_main.h"
#include "support/support.h"
#include "windows/address_book.h"
#include "windows/address_book_watch.h"
#include "windows/another_copy.h"
#include "windows/dialog.h"
#include "windows/name_list.h"
#include "windows/send_window.h"
#include "windows/services.h"
#include "windows/ui_text.h"
#include "windows/waiting_mark.h"
#include "windows/window_table.h"

using namespace SendWindow;

namespace {

constexpr int kSenderThreads = 3;

// The main window's stand-in: keeps the text of every note the receive service hands over and
// gives the block back to the pool.
std::mutex gNotesMutex;
QStringList gNotes;

void TakeNote(const PostedMessage& m) {
  if (m.msg != UM_NOTE && m.msg != UM_AUTOREPLY) return;
  auto* block = reinterpret_cast<RecvMsg*>(m.mp1);
  const std::size_t room = block->len - offsetof(RecvMsg, msg);
  const std::string text(block->msg, strnlen(block->msg, room));
  FreeSubMem(gSubMemBase.load(), block->ptr, block->len);
  std::lock_guard lock(gNotesMutex);
  gNotes.append(QString::fromStdString(text));
}

int NoteCount() {
  std::lock_guard lock(gNotesMutex);
  return static_cast<int>(gNotes.size());
}

QStringList Notes() {
  std::lock_guard lock(gNotesMutex);
  return gNotes;
}

int Count(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + needle.size()))
    ++n;
  return n;
}

std::string Profile(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

}  // namespace

class TestSendWindow : public QObject {
  Q_OBJECT

  TempDir dir_;
  std::string ini_;
  unsigned short port_ = 0;
  std::unique_ptr<Mailbox> main_;

  std::string noteLog() const { return ReadFileBytes(dir_.file("JOTPIN2.LOG")); }
  std::string debugLog() const { return ReadFileBytes(dir_.file("JOTPIN2.DBG")); }
  int requests() const { return Count(debugLog(), "COMMS:Sending Msg:Port="); }

  // The address book: Ann and Cy reach the receive service, Bob's host list holds no host (its
  // hand-off fails at once with 65535), Dee names two hosts.
  void writeBook() {
    const std::string p = std::to_string(port_);
    WriteFileBytes(ini_,
                   Profile({"[Jotpin/2]",       "  SplitPercentSend=-1", "",
                            "[Jotpin/2_Names]", "  Name0001=Ann",        "  Host0001=127.0.0.1",
                            "  Port0001=" + p,  "  Name0002=Bob",        "  Host0002=;",
                            "  Port0002=" + p,  "  Name0003=Cy",         "  Host0003=127.0.0.1",
                            "  Port0003=" + p,  "  Name0004=Dee",        "  Host0004=alpha;beta",
                            "  Port0004=" + p,  "  Name0005=Eve",        "  Host0005=127.0.0.1",
                            "  Port0005=abc",   "  NameCount=5",         ""}));
  }

  Dialog* open() {
    const HWND h = OpenSEND();
    return DialogFromHwnd(h);
  }
  static NameList* listOf(Dialog* d) { return d->control<NameList>(kList); }
  static QString status(Dialog* d) { return d->control<QLabel>(kStatus)->text(); }
  static void select(Dialog* d, std::initializer_list<int> rows) {
    NameList* list = listOf(d);
    list->clearSelection();
    for (int row : rows) list->setRecordSelected(list->record(row), true);
  }
  static void setNote(Dialog* d, const QString& text) {
    d->control<MultiLineEdit>(kText)->setPlainText(text);
  }
  static void click(Dialog* d, ULONG id) {
    QTest::mouseClick(d->control<QPushButton>(id), Qt::LeftButton);
    if (id == kSend) SettleHandOffs();
  }
  static bool closeAndWait(Dialog* d) {
    const HWND h = d->hwnd();
    WinPostMsg(h, WM_CLOSE, 0, 0);
    return QTest::qWaitFor([h] { return DialogFromHwnd(h) == nullptr; }, 10000);
  }

 private slots:
  void initTestCase() {
    gDataPath.set(dir_.path().string() + "/");
    ini_ = dir_.file("Jotpin2.INI");
    gINIFile.set(ini_);
    gAppName.set("Jotpin/2");
    gDebugLog.set("Yes");
    gLogJotpin.set("Yes");
    gMyName.set("Pat");
    ResetLogState();

    // One receive service and three sender threads for the whole process.
    main_ = std::make_unique<Mailbox>(TakeNote);
    port_ = FreeLoopbackPort();
    QCOMPARE(RecvInit(port_, main_->hwnd()), USHORT{0});
    auto statusCount = [](const std::vector<PostedMessage>& all, ULONG code) {
      int n = 0;
      for (const auto& m : all) n += (m.msg == UM_STATUS && m.mp1 == code);
      return n;
    };
    QVERIFY(main_->waitFor([&](const auto& all) { return statusCount(all, ST_RECV_READY) >= 1; }));
    for (ULONG ix = 0; ix < kSenderThreads; ++ix) QCOMPARE(SockInit(ix, main_->hwnd()), USHORT{0});
    QVERIFY(main_->waitFor(
        [&](const auto& all) { return statusCount(all, ST_CLEAR) >= kSenderThreads; }));
  }

  void init() {
    gSortNameList.set("No");
    gLastNameFirst.set("No");
    gP6711.set("No");
    gAfterSend.set("No");
    gSplitPercent.set("-1");
    writeBook();
  }

  void opensWithTheTemplate() {
    Dialog* d = open();
    QVERIFY(d != nullptr);
    QCOMPARE(d->windowTitle(), QString("Send Note"));
    QCOMPARE(Shown(d->control<QLabel>(kLabelTo)->text()), QString("Note to:"));
    QCOMPARE(Shown(d->control<QLabel>(kLabelText)->text()), QString("Note to send"));
    QCOMPARE(Shown(d->control<QPushButton>(kSend)->text()), QString("Send"));
    QCOMPARE(Shown(d->control<QPushButton>(kClose)->text()), QString("Close"));
    QCOMPARE(status(d), QString());
    QCOMPARE(listOf(d)->font(), DesktopFont(8));
    QCOMPARE(d->control<QLabel>(kStatus)->font(), DesktopFont(8));

    NameList* list = listOf(d);
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(list->isColumnHidden(NameList::kIconColumn));
    QCOMPARE(list->header()->sectionSize(NameList::kHostColumn), 150);
    QStringList titles;
    for (int c = 0; c < 4; ++c) titles << list->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"Icon", "Name", "Host", "Port"}));
    QCOMPARE(list->count(), 5);
    // The first entry is selected, sorted or not.
    QCOMPARE(list->selectedRecords(), (std::vector<PNAMEENTRY>{list->record(0)}));

    // The text area takes at most 2048 characters.
    auto* edit = d->control<MultiLineEdit>(kText);
    QCOMPARE(edit->textLimit(), 2048);
    edit->setFocus();
    QTest::keyClicks(edit, QString(2100, QLatin1Char('k')));
    QCOMPARE(edit->toPlainText().size(), 2048);
    edit->clear();
    QVERIFY(closeAndWait(d));
  }

  // Another copy saves the book while this window is open: the list shows it at once and the
  // people picked stay picked.
  void anotherCopysSaveShowsAndThePickedStayPicked() {
    WatchAddressBook();
    Dialog* d = open();
    NameList* list = listOf(d);
    select(d, {2, 4});  // Cy, Eve
    another_copy::Edits({{"Fay", "127.0.0.1", std::to_string(port_)}}, {"Bob"});
    auto names = [list] {
      QStringList out;
      for (PNAMEENTRY r : list->records()) out << QString::fromUtf8(r->Record.pszIcon);
      return out;
    };
    QTRY_COMPARE_WITH_TIMEOUT(names(), QStringList({"Ann", "Cy", "Dee", "Eve", "Fay"}), 30000);
    QStringList picked;
    for (PNAMEENTRY r : list->selectedRecords()) picked << QString::fromUtf8(r->Record.pszIcon);
    QCOMPARE(picked, QStringList({"Cy", "Eve"}));
    QVERIFY(closeAndWait(d));
  }

  void sortedListSelectsTheFirstName() {
    gSortNameList.set("Yes");
    WriteFileBytes(ini_, Profile({"[Jotpin/2_Names]", "  Name0001=adam", "  Name0002=Zed",
                                  "  Name0003=Bob", "  NameCount=3", ""}));
    Dialog* d = open();
    NameList* list = listOf(d);
    QCOMPARE(std::string(list->record(0)->Record.pszIcon), std::string("Bob"));
    QCOMPARE(list->selectedRecords(), (std::vector<PNAMEENTRY>{list->record(0)}));
    QVERIFY(closeAndWait(d));
  }

  // End to end: two hand-offs reach the receive service; the second of three fails, which the
  // status line reports although it was not the last, and the note log records after its
  // "Sent" record.
  void sendThreeWithTheSecondFailing() {
    const int logBefore = Count(noteLog(), ">>>--- Sent Jotpin\r\n");
    const int notesBefore = NoteCount();
    const int requestsBefore = requests();
    Dialog* d = open();
    select(d, {0, 1, 2});
    setNote(d, QString::fromUtf8("Lunch at one?\nGr\xC3\xBC\xC3\x9F"
                                 "e"));
    click(d, kSend);
    // (The status line's report is checked below: here the sender threads of Ann and Cy post
    // their own status lines at their own time.)
    QVERIFY(DialogFromHwnd(d->hwnd()) != nullptr);  // CloseAfterSend is No

    const std::string log = noteLog();
    QCOMPARE(Count(log, ">>>--- Sent Jotpin\r\n"), logBefore + 3);
    QCOMPARE(requests(), requestsBefore + 2);
    const QString text = QString::fromStdString(log);
    const QString note = QString::fromUtf8(
        "Lunch at one?\r\nGr\xC3\xBC\xC3\x9F"
        "e");
    for (const char* who : {"Ann\r\n127.0.0.1", "Bob\r\n;", "Cy\r\n127.0.0.1"}) {
      const QRegularExpression entry(
          ">>>--- Sent Jotpin\r\n[A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] \\d\\d:\\d\\d:\\d\\d "
          "\\d{4}\n\r\n" +
          QRegularExpression::escape(QString(who) + "\r\n" + note + "\r\n"));
      QVERIFY2(entry.match(text).hasMatch(), who);
    }
    // Ann's entry is logged before Bob's, Bob's before Cy's.
    QVERIFY(text.lastIndexOf("Ann\r\n127") < text.lastIndexOf("Bob\r\n;"));
    QVERIFY(text.lastIndexOf("Bob\r\n;") < text.lastIndexOf("Cy\r\n127"));
    const QRegularExpression notDelivered(
        ">>>--- Not delivered Jotpin\r\n[A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] "
        "\\d\\d:\\d\\d:\\d\\d \\d{4}\n\r\nBob\r\n;\r\nError Sending to Thread\r\n");
    const auto failure = notDelivered.match(text);
    QVERIFY(failure.hasMatch());
    const qsizetype bobSent = text.lastIndexOf(">>>--- Sent Jotpin", failure.capturedStart());
    QVERIFY(text.indexOf("Bob\r\n;", bobSent) < failure.capturedStart());

    // The receive service got both notes, from "Pat", with the bytes as typed.
    QVERIFY(QTest::qWaitFor([&] { return NoteCount() >= notesBefore + 2; }, 20000));
    const QStringList notes = Notes().mid(notesBefore);
    QCOMPARE(notes.size(), 2);
    for (const QString& n : notes) QVERIFY2(n.contains(note), qPrintable(n));
    QVERIFY(closeAndWait(d));
  }

  // A double click on Send while the hand-offs still go out sends the note once; Send is
  // back once they are done.
  void doubleClickOnSendSendsOnce() {
    const int logBefore = Count(noteLog(), ">>>--- Sent Jotpin\r\n");
    Dialog* d = open();
    select(d, {0, 2});
    setNote(d, "only once");
    auto* send = d->control<QPushButton>(kSend);
    // Two clicks in a row, as a double click gives them.
    QTest::mouseClick(send, Qt::LeftButton);
    QTest::mouseClick(send, Qt::LeftButton);
    QVERIFY(!send->isEnabled());
    SettleHandOffs();
    QCOMPARE(Count(noteLog(), ">>>--- Sent Jotpin\r\n"), logBefore + 2);
    QVERIFY(send->isEnabled());
    click(d, kSend);
    QCOMPARE(Count(noteLog(), ">>>--- Sent Jotpin\r\n"), logBefore + 4);
    QVERIFY(closeAndWait(d));
  }

  // Each recipient's result shows beside it, with the reason as tooltip, and a summary line
  // that stays after the transient status texts are gone, until the next send.
  void resultsStayUntilTheNextSend() {
    Dialog* d = open();
    select(d, {0, 1, 4});  // Ann reaches the service, Bob has no host, Eve's port is 0
    setNote(d, "hi");
    click(d, kSend);
    auto* summary = d->control<QLabel>(kSummary);
    QVERIFY(summary != nullptr);
    const QString final = QStringLiteral(
        "Sent to 1 of 3 - Bob: Error Sending to Thread; Eve: Can not connect to HOST [127.0.0.1]: "
        "refused");
    QTRY_COMPARE_WITH_TIMEOUT(summary->text(), final, 20000);
    NameList* list = listOf(d);
    QVERIFY(!list->isColumnHidden(NameList::kIconColumn));
    const auto mark = [list](int row, int role) {
      return list->model()->index(row, NameList::kIconColumn).data(role);
    };
    const struct {
      int row;
      const char* tip;
    } marks[] = {{0, "Sent"},
                 {1, "Error Sending to Thread"},
                 {4, "Can not connect to HOST [127.0.0.1]: refused"}};
    for (const auto& m : marks) {
      QVERIFY2(!mark(m.row, Qt::DecorationRole).value<QIcon>().isNull(), m.tip);
      QCOMPARE(mark(m.row, Qt::ToolTipRole).toString(), QString(m.tip));
    }
    QVERIFY2(mark(2, Qt::DecorationRole).isNull(), "Cy was not sent to");
    QVERIFY(mark(0, Qt::DecorationRole).value<QIcon>().cacheKey() !=
            mark(4, Qt::DecorationRole).value<QIcon>().cacheKey());
    // The transient texts go on as before; the summary stays.
    QTRY_COMPARE_WITH_TIMEOUT(status(d), QString(), 20000);
    QCOMPARE(summary->text(), final);

    select(d, {0});
    click(d, kSend);
    QTRY_COMPARE_WITH_TIMEOUT(summary->text(), QStringLiteral("Sent to 1 of 1"), 20000);
    QVERIFY(mark(1, Qt::DecorationRole).isNull());
    QVERIFY(mark(4, Qt::DecorationRole).isNull());
    QVERIFY(closeAndWait(d));
  }

  // A note that could not connect waits: a clock beside the recipient, the next try in its
  // tooltip, "waiting" in the summary, and no "Not delivered" record.
  void aNoteThatCannotConnectWaitsWithAClock() {
    StartNoteHistory(dir_.file("history.sqlite"), port_, "", {});
    StartWaitingNotes(main_->hwnd());
    const int notDeliveredBefore = Count(noteLog(), ">>>--- Not delivered Jotpin\r\n");
    Dialog* d = open();
    select(d, {4});  // Eve: refused
    setNote(d, "when you are back");
    click(d, kSend);
    auto* summary = d->control<QLabel>(kSummary);
    QTRY_COMPARE_WITH_TIMEOUT(summary->text(), QStringLiteral("Sent to 0 of 1 - Eve: waiting"),
                              20000);
    NameList* list = listOf(d);
    const QModelIndex mark = list->model()->index(4, NameList::kIconColumn);
    QCOMPARE(mark.data(Qt::DecorationRole).value<QIcon>().cacheKey(), WaitingMark().cacheKey());
    QVERIFY2(mark.data(Qt::ToolTipRole).toString().startsWith("Waiting - next try at "),
             qPrintable(mark.data(Qt::ToolTipRole).toString()));
    QCOMPARE(NoteHistoryWaiting()->count(), std::size_t{1});
    QCOMPARE(Count(noteLog(), ">>>--- Not delivered Jotpin\r\n"), notDeliveredBefore);
    QVERIFY(closeAndWait(d));
    StopNoteHistory();
  }

  // The book shows "Alpha, Ann"; the history files the note under "Ann Alpha", the form her own
  // notes come with.
  void theHistoryKeepsTheNameFirstNameFirst() {
    const std::string path = dir_.file("history.sqlite");
    StartNoteHistory(path, port_, "", {});
    gLastNameFirst.set("Yes");
    WriteFileBytes(ini_,
                   Profile({"[Jotpin/2_Names]", "  Name0001=Ann Alpha", "  Host0001=127.0.0.1",
                            "  Port0001=" + std::to_string(port_), "  NameCount=1", ""}));
    Dialog* d = open();
    select(d, {0});
    setNote(d, "first name first");
    click(d, kSend);
    QTRY_COMPARE_WITH_TIMEOUT(d->control<QLabel>(kSummary)->text(),
                              QStringLiteral("Sent to 1 of 1"), 20000);
    QVERIFY(NoteHistoryWriter()->flush(std::chrono::seconds(20)));
    auto db = HistoryDb::openReader(path, nullptr);
    QVERIFY(db != nullptr);
    HistoryFilter f;
    f.words = "first name first";
    f.direction = static_cast<int>(HistoryDirection::kOut);
    const std::vector<HistoryRow> rows = db->page(f, 0, 5);
    QCOMPARE(rows.size(), std::size_t{1});
    QCOMPARE(rows[0].name, std::string("Ann Alpha"));
    QVERIFY(closeAndWait(d));
    StopNoteHistory();
  }

  void aFailedHandOffIsShown() {
    Dialog* d = open();
    select(d, {1});  // Bob: his hand-off fails at once, and no sender thread reports after it
    setNote(d, "hi");
    click(d, kSend);
    QCOMPARE(status(d), QString("Error Sending to Thread"));
    // Whichever entry failed: the hand-offs' report counts the failures.
    WinSetDlgItemText(d->hwnd(), kStatus, "");
    WinSendMsg(d->hwnd(), UM_HANDOFF_DONE, 3, 1);
    QCOMPARE(status(d), QString("Error Sending to Thread"));
    WinSetDlgItemText(d->hwnd(), kStatus, "");
    WinSendMsg(d->hwnd(), UM_HANDOFF_DONE, 2, 0);
    QCOMPARE(status(d), QString());
    // The note and the selection stay as they were.
    QCOMPARE(d->control<MultiLineEdit>(kText)->toPlainText(), QString("hi"));
    QCOMPARE(listOf(d)->selectedRecords().size(), std::size_t{1});
    QVERIFY(closeAndWait(d));
  }

  // Run modally as the main window runs it: Send with nothing selected closes it and sends
  // nothing.
  void closeAfterSendWithNothingSelected() {
    gAfterSend.set("Yes");
    const std::string logBefore = noteLog();
    const int requestsBefore = requests();
    QueueModalCallback([](HWND h) {
      Dialog* d = DialogFromHwnd(h);
      listOf(d)->clearSelection();
      QTest::mouseClick(d->control<QPushButton>(kSend), Qt::LeftButton);
    });
    const HWND h = OpenSEND();
    QCOMPARE(WinProcessDlg(h), ULONG{2});
    QVERIFY(DialogFromHwnd(h) == nullptr);
    QCOMPARE(noteLog(), logBefore);
    QCOMPARE(requests(), requestsBefore);
  }

  void closeAfterSendAlsoAfterAnError() {
    gAfterSend.set("Yes");
    Dialog* d = open();
    const HWND h = d->hwnd();
    select(d, {1});
    click(d, kSend);
    QTRY_VERIFY_WITH_TIMEOUT(DialogFromHwnd(h) == nullptr, 10000);
  }

  void portOfItsLeadingDigits() {
    const std::string before = debugLog();
    Dialog* d = open();
    select(d, {4});  // Eve: port "abc"
    click(d, kSend);
    const std::string added = debugLog().substr(before.size());
    QVERIFY(added.find("COMMS:Sending Msg:Port=0,") != std::string::npos);
    QVERIFY(closeAndWait(d));
  }

  void hostListIsOneEntryTwoRequests() {
    const int logBefore = Count(noteLog(), ">>>--- Sent Jotpin\r\n");
    const int requestsBefore = requests();
    Dialog* d = open();
    select(d, {3});  // Dee: alpha;beta
    click(d, kSend);
    QCOMPARE(Count(noteLog(), ">>>--- Sent Jotpin\r\n"), logBefore + 1);
    QVERIFY(noteLog().find("\r\nDee\r\nalpha;beta\r\n") != std::string::npos);
    QCOMPARE(requests(), requestsBefore + 2);
    QVERIFY(closeAndWait(d));
  }

  void logEntryHoldsTheWholeNote() {
    const std::string before = noteLog();
    Dialog* d = open();
    select(d, {1});                            // no host: nothing queued, but logged
    setNote(d, QString(2048, QChar(0x20AC)));  // 6144 bytes of UTF-8
    click(d, kSend);
    const std::string added = noteLog().substr(before.size());
    const std::size_t start = added.find(">>>--- Sent Jotpin");
    const std::size_t end = added.find("=====", start);
    QVERIFY(start != std::string::npos && end != std::string::npos);
    const std::string entry = added.substr(start, end - start);
    QVERIFY(entry.find(ToWire(QString(2048, QChar(0x20AC))) + "\r\n") != std::string::npos);
    QVERIFY(closeAndWait(d));
  }

  void statusLineFollowsStatusEvents() {
    Dialog* d = open();
    WinPostMsg(d->hwnd(), UM_STATUS, ST_QUEUED, 2);
    QTRY_COMPARE(status(d), QString("Message queued to thread 2 ..."));
    WinPostMsg(d->hwnd(), UM_STATUS, ST_CLEAR, 0);
    QTRY_COMPARE(status(d), QString());
    QVERIFY(closeAndWait(d));
  }

  void splitBarFromMinusOneIsStoredOnClose() {
    Dialog* d = open();
    const HWND h = d->hwnd();
    NameList* list = listOf(d);
    QCOMPARE(list->splitBarPosition(), list->width() * 50 / 100);
    list->setSplitBarPosition(120);
    click(d, kClose);
    QTRY_VERIFY(DialogFromHwnd(h) == nullptr);
    QVERIFY(ReadFileBytes(ini_).find("[Jotpin/2]\r\n  SplitPercentSend=120\r\n") !=
            std::string::npos);
    QCOMPARE(gSplitPercent.get(), std::string("120"));

    // A stored position is the position itself.
    gSplitPercent.set("150");
    d = open();
    QCOMPARE(listOf(d)->splitBarPosition(), 150);
    QVERIFY(closeAndWait(d));
  }

  // Closing with a typed note that was not sent asks first; No keeps the window and the text.
  // Nothing typed, or the text as sent, closes without a word.
  void closingWithAnUnsentNoteAsks() {
    struct Case {
      const char* name;
      bool type;
      bool send;
      bool asked;
    };
    for (const Case c :
         {Case{"nothing typed", false, false, false}, Case{"typed, not sent", true, false, true},
          Case{"typed and sent", true, true, false}}) {
      MessageBoxSeam::clear();
      Dialog* d = open();
      QVERIFY(d != nullptr);
      auto* edit = d->control<MultiLineEdit>(kText);
      if (c.type) QTest::keyClicks(edit, QStringLiteral("see you at noon"));
      if (c.send) {
        select(d, {0});
        click(d, kSend);
      }
      const HWND h = d->hwnd();
      if (c.asked) {
        MessageBoxSeam::setNextAnswer(MBID_NO);
        WinPostMsg(h, WM_CLOSE, 0, 0);
        QTRY_COMPARE(MessageBoxSeam::shown().size(), 1);
        QCOMPARE(MessageBoxSeam::shown().first().text, QStringLiteral("Discard this note?"));
        QVERIFY2(DialogFromHwnd(h) != nullptr, c.name);
        QCOMPARE(edit->toPlainText(), QStringLiteral("see you at noon"));
        MessageBoxSeam::setNextAnswer(MBID_YES);
      }
      QVERIFY2(closeAndWait(d), c.name);
      QCOMPARE(MessageBoxSeam::shown().size(), c.asked ? 2 : 0);
    }
  }

  void escapeDoesNothingAndMinimiseHidesStatus() {
    Dialog* d = open();
    QTest::keyClick(d, Qt::Key_Escape);
    QVERIFY(DialogFromHwnd(d->hwnd()) != nullptr);
    QVERIFY(d->isVisible());

    auto* line = d->control<QLabel>(kStatus);
    SWP swp;
    swp.fl = SWP_MINIMIZE;
    d->send(WM_MINMAXFRAME, reinterpret_cast<MPARAM>(&swp), 0);
    QVERIFY(line->isHidden());
    swp.fl = SWP_RESTORE;
    d->send(WM_MINMAXFRAME, reinterpret_cast<MPARAM>(&swp), 0);
    QVERIFY(!line->isHidden());
    QVERIFY(closeAndWait(d));
  }
};

JOTPIN_QTEST_MAIN(TestSendWindow)

#include "test_send_window.moc"
