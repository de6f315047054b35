// The History window over a database written by the program's own writer: newest first with
// only the shown pages read, search as one types, the filters, a note opened and answered,
// a note sent again, marked read, deleted, and the window of a history that is off.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

#include "foundation/pool.h"
#include "history/history_db.h"
#include "history/note_history.h"
#include "network/messages.h"
#include "network/receive.h"
#include "network/send.h"
#include "network/sender.h"
#include "support/qt_test_main.h"
#include "support/support.h"
#include "windows/dialog.h"
#include "windows/help_window.h"
#include "windows/history_window.h"
#include "windows/note_read_watch.h"
#include "windows/note_test_support.h"
#include "windows/note_window.h"
#include "windows/reply_window.h"
#include "windows/services.h"
#include "windows/waiting_mark.h"
#include "windows/window_table.h"

using namespace notetest;

namespace {

constexpr int kNotes = 1200;
// 2026-12-01 09:00 UTC, one note a minute from then on.
constexpr std::int64_t kStart = 1796115600000;

HistoryRow NoteRow(int i) {
  HistoryRow row;
  row.time = kStart + i * 60'000LL;
  row.id = NewHistoryId(row.time);
  const bool out = i % 4 == 3;
  row.direction = out ? HistoryDirection::kOut : HistoryDirection::kIn;
  row.kind = out ? kKindNote : kKindNote;
  static const char* const kNames[] = {"Bob Stone", "Chloé Martin", "Ken Sato"};
  row.name = kNames[i % 3];
  row.host = "127.0.0.1";
  row.address = "127.0.0.1";
  row.port = 6711;
  static const char* const kTexts[] = {"Lunch at the café at noon?", "The build is green again",
                                       "明日の会議は東京で", "Printer on floor 3 is jammed"};
  row.text = std::string(kTexts[i % 4]) + " #" + std::to_string(i);
  row.outcome = out ? kOutcomeSent : kOutcomeReceived;
  row.unread = !out && i % 5 == 0;
  row.number = out ? 0 : i + 1;
  return row;
}

void WaitWritten() {
  QVERIFY(NoteHistoryWriter()->flush(std::chrono::seconds(20)));
}

// Sender thread ix, reporting to a main window that outlives every function: started by the first
// function that needs it, shared by the later ones when the file runs as one process.
bool SenderStarted(ULONG ix) {
  static Mailbox statuses([](const PostedMessage& m) {
    if (m.msg == UM_AUTOREPLY) {
      auto* block = reinterpret_cast<RecvMsg*>(m.mp1);
      FreeSubMem(gSubMemBase.load(), block->ptr, block->len);
    }
  });
  return Shared(gPorts[ix].stid).load() != 0 || SockInit(ix, statuses.hwnd()) == 0;
}

}  // namespace

class TestHistoryWindow : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  std::string path_;

  HistoryWindow* window() {
    HistoryWindow* w = HistoryWindow::Open();
    w->model()->refresh();
    w->applyFilter();
    return w;
  }
  template <class T>
  T* find(const char* name) {
    return HistoryWindow::Current()->findChild<T*>(QString::fromLatin1(name));
  }
  int shown() { return HistoryWindow::Current()->model()->rowCount(); }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    UseFolder(dir_, {{S_HISTORY, "Yes"}, {S_MYNAME, "Tester"}});
    QVERIFY(Pool() != nullptr);  // blocks for a reply's included text
    path_ = dir_.filePath(QStringLiteral("history.sqlite")).toStdString();
    StartNoteHistory(path_, 6711, "", {});
    for (int i = 0; i < kNotes; ++i) {
      HistoryChange change;
      change.row = NoteRow(i);
      NoteHistoryWriter()->push(change);
    }
    WaitWritten();
  }
  void cleanup() {
    if (HistoryWindow* w = HistoryWindow::Current()) w->close();
    for (Dialog* d : LiveDialogs()) WinDestroyWindow(d->hwnd());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void cleanupTestCase() { StopNoteHistory(); }

  void newestFirstAndOnlyTheShownPagesAreRead() {
    HistoryWindow* w = window();
    QCOMPARE(shown(), kNotes);
    const HistoryRow* first = w->model()->noteAt(0);
    QVERIFY(first != nullptr);
    QCOMPARE(first->text, NoteRow(kNotes - 1).text);
    QCOMPARE(w->model()->data(w->model()->index(0, HistoryModel::kDirection)).toString(),
             QStringLiteral("out"));
    QCOMPARE(w->model()->data(w->model()->index(1, HistoryModel::kFirstLine)).toString(),
             QString::fromStdString(NoteRow(kNotes - 2).text));
    // Scrolling through the whole list keeps only a few pages.
    auto* list = find<QTableView>("historyList");
    for (int row = 0; row < kNotes; row += 50) list->scrollTo(w->model()->index(row, 0));
    QVERIFY(w->model()->keptRows() <= HistoryModel::kKeptPages * HistoryModel::kPageRows);
    QVERIFY(w->model()->keptRows() < static_cast<std::size_t>(kNotes));
    QCOMPARE(w->model()->noteAt(kNotes - 1)->text, NoteRow(0).text);
    // The text of the selected note is below the list.
    w->selectRow(2);
    QCOMPARE(find<QPlainTextEdit>("historyText")->toPlainText(),
             QString::fromStdString(NoteRow(kNotes - 3).text));
  }

  void searchFiltersAsOneTypes() {
    window();
    auto* search = find<QLineEdit>("historySearch");
    QTest::keyClicks(search, QStringLiteral("lun"));
    QCOMPARE(shown(), kNotes / 4);  // a prefix while typing
    QTest::keyClicks(search, QStringLiteral("ch cafe"));
    QCOMPARE(shown(), kNotes / 4);
    search->setText(QStringLiteral("東京"));
    QCOMPARE(shown(), kNotes / 4);
    search->setText(QStringLiteral("jammed #7"));
    // The printer notes (every fourth) whose number begins with 7: 7, 71, 75, 79, 25 of 7xx.
    QCOMPARE(shown(), 1 + 3 + 25);
    search->setText(QStringLiteral("jammed #7 "));
    QCOMPARE(shown(), 1);  // a finished word matches whole
    search->clear();
    QCOMPARE(shown(), kNotes);
  }

  void personDirectionAndDateFilters() {
    window();
    auto* person = find<QLineEdit>("historyPerson");
    auto* direction = find<QComboBox>("historyDirection");
    auto* since = find<QDateEdit>("historySince");
    auto* until = find<QDateEdit>("historyUntil");
    QTest::keyClicks(person, QStringLiteral("ken"));
    QCOMPARE(shown(), kNotes / 3);
    person->clear();
    direction->setCurrentIndex(2);  // out
    QCOMPARE(shown(), kNotes / 4);
    direction->setCurrentIndex(1);  // in
    QCOMPARE(shown(), kNotes - kNotes / 4);
    direction->setCurrentIndex(0);
    // 1200 minutes from 2026-12-01 09:00 UTC reach into 2026-12-02 05:00 UTC.
    const QDate first = QDateTime::fromMSecsSinceEpoch(kStart).date();
    since->setDate(first.addDays(1));
    const int secondDay = shown();
    QVERIFY(secondDay > 0 && secondDay < kNotes);
    until->setDate(first);
    QCOMPARE(shown(), 0);  // from the second day until the first: nothing
    since->setDate(since->minimumDate());
    QCOMPARE(shown(), kNotes - secondDay);
    until->setDate(until->minimumDate());
    QCOMPARE(shown(), kNotes);
  }

  void aNoteOpensReadOnlyAndIsAnsweredFromThere() {
    HistoryWindow* w = window();
    find<QLineEdit>("historySearch")->setText(QStringLiteral("build #1 "));
    QCOMPARE(shown(), 1);
    w->selectRow(0);
    const HWND note = w->openSelected();
    QVERIFY(note != 0);
    Dialog* dlg = DialogFromHwnd(note);
    QCOMPARE(dlg->id(), ID_JOTPIN);
    QCOMPARE(dlg->control<QPlainTextEdit>(NoteWindow::kText)->toPlainText(),
             QStringLiteral("The build is green again #1"));
    QVERIFY(dlg->control<QPlainTextEdit>(NoteWindow::kText)->isReadOnly());
    QVERIFY(dlg->control<QGroupBox>(NoteWindow::kNameGroup)
                ->title()
                .contains(QStringLiteral("Chloé Martin")));
    QVERIFY(dlg->windowTitle().startsWith(QStringLiteral("Note # ")));
    // Reply Include: a reply window with the note's text.
    WinSendMsg(note, WM_COMMAND, MPFROM2SHORT(NoteWindow::kReplyInclude, CMDSRC_PUSHBUTTON));
    QCoreApplication::sendPostedEvents();
    const HWND reply = FindWindowById(ID_REPLY);
    QVERIFY(reply != 0);
    QTRY_VERIFY(DialogFromHwnd(reply)
                    ->control<QPlainTextEdit>(ReplyWindow::kText)
                    ->toPlainText()
                    .contains(QStringLiteral("The build is green again #1")));
  }

  void aNoteThatWentOutOpensAsSentTo() {
    HistoryWindow* w = window();
    find<QLineEdit>("historySearch")->setText(QStringLiteral("jammed #15 "));
    QCOMPARE(shown(), 1);
    w->selectRow(0);
    QCOMPARE(w->selectedNote()->direction, HistoryDirection::kOut);
    Dialog* dlg = DialogFromHwnd(w->openSelected());
    QVERIFY(dlg != nullptr);
    QVERIFY(dlg->windowTitle().startsWith(QStringLiteral("Note to Bob Stone @ ")));
    QCOMPARE(dlg->control<QGroupBox>(NoteWindow::kFrom)->title(), QStringLiteral("Note To:"));
    QVERIFY(dlg->control<QGroupBox>(NoteWindow::kNameGroup)
                ->title()
                .contains(QStringLiteral("Bob Stone")));
  }

  void copyAndMarkRead() {
    HistoryWindow* w = window();
    find<QLineEdit>("historySearch")->setText(QStringLiteral("jammed #15 "));
    QCOMPARE(shown(), 1);
    w->selectRow(0);
    QVERIFY(!w->selectedNote()->unread);  // #15 is an out note
    find<QLineEdit>("historySearch")->setText(QStringLiteral("lunch #20 "));
    w->selectRow(0);
    QVERIFY(w->selectedNote()->unread);
    w->copySelected();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Lunch at the café at noon? #20"));
    const std::int64_t id = w->selectedNote()->id;
    w->markSelectedRead();
    WaitWritten();
    QTRY_VERIFY(w->selectedNote() != nullptr && !w->selectedNote()->unread);
    auto db = HistoryDb::openReader(path_, nullptr);
    QVERIFY(!db->find(id)->unread);
  }

  void aNoteNotDeliveredIsSentAgain() {
    // A receiver on loopback and a sender thread: the new try reaches it.
    QVERIFY(Pool() != nullptr);
    const unsigned short port = FreeLoopbackPort();
    Mailbox main([](const PostedMessage& m) {
      if (m.msg == UM_NOTE || m.msg == UM_AUTOREPLY) {
        auto* block = reinterpret_cast<RecvMsg*>(m.mp1);
        FreeSubMem(gSubMemBase.load(), block->ptr, block->len);
      }
    });
    QCOMPARE(RecvInit(port, main.hwnd()), 0);
    // Gone before its main window, whichever way the function ends.
    struct StopReceive {
      ~StopReceive() { RecvStop(); }
    } stopReceive;
    QVERIFY(SenderStarted(0));
    // The service listens only after its start pause; the resend must not race it.
    QVERIFY(main.waitFor([](const std::vector<PostedMessage>& got) {
      for (const PostedMessage& m : got)
        if (m.msg == UM_STATUS && m.mp1 == ST_RECV_READY) return true;
      return false;
    }));
    HistoryRow failed = NoteRow(kNotes + 10);
    failed.direction = HistoryDirection::kOut;
    failed.text = "resend me please";
    failed.outcome = kOutcomeNotDelivered;
    failed.detail = "Can not connect to HOST [127.0.0.1]";
    failed.peerPort = port;
    HistoryChange change;
    change.row = failed;
    NoteHistoryWriter()->push(change);
    WaitWritten();
    HistoryWindow* w = window();
    find<QLineEdit>("historySearch")->setText(QStringLiteral("resend"));
    QCOMPARE(shown(), 1);
    w->selectRow(0);
    QVERIFY(find<QPushButton>("historyResend")->isEnabled());
    QVERIFY(w->resendSelected());
    // Once is enough: Send again is off for that row at once, and a second click sends nothing.
    QVERIFY(!find<QPushButton>("historyResend")->isEnabled());
    QVERIFY(!w->resendSelected());
    // The new try is a row of its own, sent; the note came in as well.
    QTRY_COMPARE_WITH_TIMEOUT(shown(), 3, 20000);
    auto db = HistoryDb::openReader(path_, nullptr);
    HistoryFilter f;
    f.words = "resend";
    f.direction = static_cast<int>(HistoryDirection::kOut);
    QTRY_VERIFY_WITH_TIMEOUT(
        db->page(f, 0, 5).size() == 2 && db->page(f, 0, 5)[0].outcome == kOutcomeSent, 20000);
    QCOMPARE(db->page(f, 0, 5)[1].outcome, std::string(kOutcomeNotDelivered));
    // Listed again, the first try still cannot be sent again.
    int original = -1;
    for (int row = 0; row < shown(); ++row)
      if (w->model()->noteAt(row)->id == failed.id) original = row;
    QVERIFY(original >= 0);
    w->selectRow(original);
    QCOMPARE(w->selectedNote()->id, failed.id);
    QVERIFY(!find<QPushButton>("historyResend")->isEnabled());
  }

  // Notes waiting for their recipients come first, above the list; Send now tries one again at
  // once, Cancel ends it as not delivered.
  void waitingNotesComeFirstWithSendNowAndCancel() {
    QVERIFY(Pool() != nullptr);
    const unsigned short away = FreeLoopbackPort();  // nobody listens there
    Mailbox main;
    QVERIFY(SenderStarted(1));
    StartWaitingNotes(main.hwnd());
    for (const char* text : {"wait for me A", "wait for me B"}) {
      HandOffResult handOff;
      SendTo(main.hwnd(), away, "127.0.0.1", text, Recipient{NextRequestTag(), "Ann Away"},
             &handOff);
      QCOMPARE(handOff.queued, 1);
    }
    QTRY_COMPARE_WITH_TIMEOUT(NoteHistoryWaiting()->count(), std::size_t{2}, 20000);
    WaitWritten();
    HistoryWindow* w = window();
    w->refreshWaiting();
    auto* waiting = find<QTreeWidget>("historyWaiting");
    QCOMPARE(waiting->topLevelItemCount(), 2);
    QVERIFY(waiting->isVisibleTo(w));
    QVERIFY(waiting->topLevelItem(0)->toolTip(0).startsWith("Waiting - next try at "));
    QCOMPARE(waiting->topLevelItem(0)->text(1), QStringLiteral("Ann Away"));
    const auto rowOf = [this](const QString& text) {
      auto db = HistoryDb::openReader(path_, nullptr);
      HistoryFilter f;
      f.words = text.toStdString();
      f.direction = static_cast<int>(HistoryDirection::kOut);
      const auto rows = db->page(f, 0, 5);
      return rows.empty() ? HistoryRow{} : rows[0];
    };
    const auto select = [waiting](const QString& text) {
      for (int i = 0; i < waiting->topLevelItemCount(); ++i)
        if (waiting->topLevelItem(i)->text(3) == text)
          waiting->setCurrentItem(waiting->topLevelItem(i));
    };
    // Send now: tried again at once (refused again, so one attempt more, still waiting). A
    // recipient's notes go in the order written, so the oldest one is the one tried.
    select(QStringLiteral("wait for me A"));
    QVERIFY(w->sendWaitingNow());
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(QStringLiteral("wait for me A")).attempts == 2, 20000);
    QCOMPARE(rowOf(QStringLiteral("wait for me A")).outcome, std::string(kOutcomeWaiting));
    QCOMPARE(rowOf(QStringLiteral("wait for me B")).attempts, 1);
    // Cancel: no longer waiting, not delivered.
    select(QStringLiteral("wait for me B"));
    QVERIFY(w->cancelWaiting());
    QCOMPARE(waiting->topLevelItemCount(), 1);
    const HistoryRow cancelled = rowOf(QStringLiteral("wait for me B"));
    QCOMPARE(cancelled.outcome, std::string(kOutcomeNotDelivered));
    QCOMPARE(cancelled.detail, std::string("cancelled"));
    QCOMPARE(NoteHistoryWaiting()->count(), std::size_t{1});
  }

  // What the sender is told when a waiting note finally went.
  void aDeliveredWaitingNoteSaysWhenItWasWritten() {
    constexpr std::int64_t kMinute = 60'000;
    const struct {
      std::int64_t waited;
      const char* text;
    } cases[] = {
        {30'000, "Delivered to Bob Stone, written less than a minute ago"},
        {14 * kMinute + 59'000, "Delivered to Bob Stone, written 14 min ago"},
        {(2 * 60 + 14) * kMinute, "Delivered to Bob Stone, written 2 h 14 min ago"},
        {(26 * 60 + 5) * kMinute, "Delivered to Bob Stone, written 1 d 2 h ago"},
    };
    for (const auto& c : cases)
      QCOMPARE(DeliveredText(QStringLiteral("Bob Stone"), kStart, kStart + c.waited),
               QString::fromLatin1(c.text));
    QCOMPARE(GaveUpText(QStringLiteral("Bob Stone"), QStringLiteral("gave up after 24 hours")),
             QStringLiteral("Not delivered to Bob Stone: gave up after 24 hours"));
  }

  void aReplyIsFiledUnderThePersonItAnswers_data() {
    QTest::addColumn<int>("button");
    QTest::newRow("Reply") << static_cast<int>(NoteWindow::kReply);
    QTest::newRow("Reply Include") << static_cast<int>(NoteWindow::kReplyInclude);
  }
  void aReplyIsFiledUnderThePersonItAnswers() {
    QFETCH(int, button);
    // A sender thread takes the reply, to a loopback port nobody listens on: the row is made as
    // the reply is handed on.
    QVERIFY(SenderStarted(1));
    gSocket.store(FreeLoopbackPort());
    const std::string words = "answer " + std::to_string(button);
    HistoryRow received = NoteRow(kNotes + 20 + button);
    received.direction = HistoryDirection::kIn;
    received.name = "Bob Beta";
    received.host = "localhost";
    received.text = "ask " + std::to_string(button);
    HistoryChange change;
    change.row = received;
    NoteHistoryWriter()->push(change);
    WaitWritten();
    HistoryWindow* w = window();
    find<QLineEdit>("historySearch")->setText(QString::fromStdString(received.text));
    QCOMPARE(shown(), 1);
    w->selectRow(0);
    const HWND note = w->openSelected();
    QVERIFY(note != 0);
    WinSendMsg(note, WM_COMMAND, MPFROM2SHORT(button, CMDSRC_PUSHBUTTON));
    QCoreApplication::sendPostedEvents();
    const HWND reply = FindWindowById(ID_REPLY);
    QVERIFY(reply != 0);
    auto* text = DialogFromHwnd(reply)->control<QPlainTextEdit>(ReplyWindow::kText);
    if (button == static_cast<int>(NoteWindow::kReplyInclude))
      QTRY_VERIFY(text->toPlainText().contains(QString::fromStdString(received.text)));
    text->moveCursor(QTextCursor::End);
    text->insertPlainText(QString::fromStdString(words));
    WinSendMsg(reply, WM_COMMAND, MPFROM2SHORT(ReplyWindow::kSend, CMDSRC_PUSHBUTTON));
    // The reply's row is the person's, and the person filter finds it.
    auto db = HistoryDb::openReader(path_, nullptr);
    HistoryFilter f;
    f.words = words;
    f.person = "bob beta";
    f.direction = static_cast<int>(HistoryDirection::kOut);
    QTRY_VERIFY_WITH_TIMEOUT(db->page(f, 0, 5).size() == 1, 20000);
    QCOMPARE(db->page(f, 0, 5)[0].name, std::string("Bob Beta"));
    QCOMPARE(db->page(f, 0, 5)[0].kind, std::string(kKindReply));
    // The list shows the reply's own words first, not the text it includes.
    find<QLineEdit>("historySearch")->setText(QString::fromStdString(words));
    QTRY_COMPARE(shown(), 1);
    QCOMPARE(w->model()->data(w->model()->index(0, HistoryModel::kFirstLine)).toString(),
             QString::fromStdString(words));
  }

  void notesAreDeletedOneByOneAndBeforeADate() {
    HistoryWindow* w = window();
    find<QLineEdit>("historySearch")->setText(QStringLiteral("printer #7 "));
    QCOMPARE(shown(), 1);
    w->selectRow(0);
    const std::int64_t id = w->selectedNote()->id;
    MessageBoxSeam::setNextAnswer(MBID_NO);
    w->deleteSelected();
    WaitWritten();
    auto db = HistoryDb::openReader(path_, nullptr);
    QVERIFY(db->find(id).has_value());
    MessageBoxSeam::setNextAnswer(MBID_YES);
    w->deleteSelected();
    WaitWritten();
    QTRY_COMPARE(shown(), 0);
    QVERIFY(!db->find(id).has_value());
    find<QLineEdit>("historySearch")->clear();
    const int before = shown();
    const QDate second = QDateTime::fromMSecsSinceEpoch(kStart).date().addDays(1);
    MessageBoxSeam::setNextAnswer(MBID_YES);
    w->deleteBefore(second);
    WaitWritten();
    QTRY_VERIFY(shown() < before);
    HistoryFilter old;
    old.before = second.startOfDay().toMSecsSinceEpoch();
    QCOMPARE(db->count(old), 0);
    QVERIFY(db->count(HistoryFilter{}) > 0);
  }

  void aReceivedNoteIsReadOnceItsWindowWasActivePastItsGuard() {
    HistoryRow unread = NoteRow(kNotes + 20);
    unread.unread = true;
    HistoryChange change;
    change.row = unread;
    NoteHistoryWriter()->push(change);
    WaitWritten();
    const HWND note = OpenJOTPIN();
    Dialog* dlg = DialogFromHwnd(note);
    QVERIFY(dlg != nullptr);
    WatchNoteRead(dlg, unread.id);
    dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dlg));
    auto db = HistoryDb::openReader(path_, nullptr);
    // Still within the key guard: not read yet.
    QCoreApplication::processEvents();
    WaitWritten();
    QVERIFY(db->find(unread.id)->unread);
    QTRY_VERIFY_WITH_TIMEOUT(!db->find(unread.id)->unread, 20000);
  }

  void f1OpensTheHistorysPageOfTheManual() {
    window();
    InstallHelpKey();
    QTest::keyClick(find<QLineEdit>("historySearch"), Qt::Key_F1);
    QVERIFY(HelpBrowser() != nullptr);
    QCOMPARE(HelpBrowser()->source().fileName(), QStringLiteral("history-window.html"));
    QVERIFY(HelpBrowser()->toPlainText().contains(QStringLiteral("Ctrl+H")));
  }

  void aHistoryThatIsOffSaysSo() {
    gHistory.set("No");
    window();
    QVERIFY(find<QLabel>("historyOff")->isVisibleTo(HistoryWindow::Current()));
    gHistory.set("Yes");
    HistoryWindow::Current()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window();
    QVERIFY(!find<QLabel>("historyOff")->isVisibleTo(HistoryWindow::Current()));
  }
};

JOTPIN_QTEST_MAIN(TestHistoryWindow)
#include "test_history_window.moc"
