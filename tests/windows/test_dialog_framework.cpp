// The dialog framework: message dispatch, modal runs, posting across threads, placement,
// multi-line edit transfers and the text of the wire.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <atomic>
#include <thread>

#include "foundation/pool.h"
#include "network/messages.h"
#include "network/records.h"
#include "network/recv_block.h"
#include "support/qt_test_main.h"
#include "support/support.h"
#include "windows/dialog.h"
#include "windows/engine_inbox.h"
#include "windows/services.h"

namespace {

// One message as the procedure received it, with the thread that ran the procedure, so that tests
// can check order and thread as well as content.
struct Seen {
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  std::thread::id thread;
};
// There is no lock, so this relies on the procedure running on the test's own thread, which the
// test that posts from another thread checks.
QList<Seen> gSeen;
// What a test procedure does with WM_MINMAXFRAME: give the frame this size.
QSize gMaximiseTo;

// The test window's controls.
constexpr ULONG kCloseButton = 1000;
constexpr ULONG kBox = 1001;
constexpr ULONG kEdit = 1002;
constexpr ULONG kSpin = 1003;

// Records each message before acting on it, so messages left to the default handling are listed
// too. WM_CLOSE is one of those: the framework's default is what destroys the window.
DialogResult RecordingProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  gSeen.append({msg, mp1, mp2, std::this_thread::get_id()});
  const HWND hwnd = dlg->hwnd();
  switch (msg) {
    case WM_COMMAND:
      // Posted rather than sent, so the window is closed from the event loop and not while the
      // button's click is still being handled. Other commands, such as the cancel from Escape, end
      // here with no effect.
      if (SHORT1FROMMP(mp1) == kCloseButton) WinPostMsg(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_MINMAXFRAME: {
      auto* swp = reinterpret_cast<SWP*>(mp1);
      // The structure behind mp1 is changed in place, and the frame takes its size from there. A
      // default QSize is -1 by -1 and not valid, so unless a test sets gMaximiseTo the frame's own
      // size stands.
      if ((swp->fl & SWP_MAXIMIZE) && gMaximiseTo.isValid()) {
        swp->cx = gMaximiseTo.width();
        swp->cy = gMaximiseTo.height();
      }
      return 0;
    }
  }
  return kDefaultHandling;
}

// The controls are children of the dialog and are deleted with it. The dialog itself has no
// parent: a test ends it with WM_CLOSE or WinDestroyWindow, and the object is deleted later from
// the event loop.
Dialog* OpenTestWindow(ULONG id, bool show = true) {
  auto* dlg = new Dialog(id, RecordingProc);
  auto* button = new QPushButton(QStringLiteral("Close"), dlg);
  dlg->addControl(kCloseButton, button);
  dlg->addControl(kBox, new QCheckBox(QStringLiteral("Box"), dlg));
  auto* edit = new MultiLineEdit(dlg);
  dlg->addControl(kEdit, edit);
  dlg->addControl(kSpin, new QSpinBox(dlg));
  dlg->resize(300, 200);
  dlg->initialize(show);
  return dlg;
}

int CountSeen(ULONG msg) {
  int n = 0;
  for (const auto& s : gSeen) n += (s.msg == msg);
  return n;
}

}  // namespace

// No cleanup slot closes windows here, so each test closes the ones it opened. One left over with
// identifier 259 would be the first that a later FindWindowById(259) finds.
class TestDialogFramework : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    gSeen.clear();
    // An invalid size switches off the resizing in RecordingProc, so a size set by one test does
    // not carry over into the next.
    gMaximiseTo = QSize();
    MessageBoxSeam::clear();
  }

  // A window's procedure sees WM_INITDLG first and WM_DESTROY last, once each, whether it
  // closes itself or is closed.
  void procedureSeesInitFirstAndDestroyLast() {
    Dialog* dlg = OpenTestWindow(304);
    Dialog* other = OpenTestWindow(301);
    // The two ways to end a window differ in what the procedure sees: a sent WM_CLOSE is followed
    // by WM_DESTROY, while WinDestroyWindow gives WM_DESTROY alone. Hence one close and two
    // destroys in the expected order.
    WinSendMsg(dlg->hwnd(), WM_CLOSE, 0, 0);
    WinDestroyWindow(other->hwnd());
    QList<ULONG> order;
    for (const auto& s : gSeen)
      if (s.msg == WM_INITDLG || s.msg == WM_CLOSE || s.msg == WM_DESTROY) order.append(s.msg);
    QCOMPARE(order, (QList<ULONG>{WM_INITDLG, WM_INITDLG, WM_CLOSE, WM_DESTROY, WM_DESTROY}));
    QCOMPARE(CountSeen(WM_DESTROY), 2);
  }

  void modalRunReturnsTwoOnClose() {
    Dialog* dlg = OpenTestWindow(302);
    const HWND hwnd = dlg->hwnd();
    // WinProcessDlg does not return until the run ends, so whatever ends it has to be queued
    // beforehand. The callback then gets the window's handle from inside the run.
    QueueModalCallback([](HWND h) { WinPostMsg(h, WM_CLOSE, 0, 0); });
    QCOMPARE(WinProcessDlg(hwnd), ULONG{2});
    QVERIFY(!WinIsWindow(hwnd));
    QVERIFY(DialogFromHwnd(hwnd) == nullptr);

    // The frame's close command arrives as WM_CLOSE and ends the run the same way.
    Dialog* second = OpenTestWindow(302);
    QueueModalCallback([](HWND h) { DialogFromHwnd(h)->close(); });
    QCOMPARE(WinProcessDlg(second->hwnd()), ULONG{2});
  }

  void escapeIsTheIgnoredCancelCommand() {
    Dialog* dlg = OpenTestWindow(303);
    QTest::keyClick(dlg, Qt::Key_Escape);
    QVERIFY(DialogFromHwnd(dlg->hwnd()) != nullptr);
    bool sawCancel = false;
    // Escape reaches the procedure as an ordinary WM_COMMAND. RecordingProc answers it with 0 and
    // does nothing, which is why the window is still there.
    for (const auto& s : gSeen)
      sawCancel |= s.msg == WM_COMMAND && SHORT1FROMMP(s.mp1) == DID_CANCEL;
    QVERIFY(sawCancel);
    WinSendMsg(dlg->hwnd(), WM_CLOSE, 0, 0);
  }

  void controlsReportTheirIdentifiers() {
    Dialog* dlg = OpenTestWindow(304);
    dlg->control<QCheckBox>(kBox)->click();
    {
      // Without the blocker setValue would emit its change signal and add a WM_CONTROL to the
      // list. The step from 5 to 6 after the block is then the only change reported.
      QSignalBlocker quiet(dlg->control<QSpinBox>(kSpin));
      dlg->control<QSpinBox>(kSpin)->setValue(5);  // programmatic: no notification
    }
    dlg->control<QSpinBox>(kSpin)->stepUp();
    QList<MPARAM> controls;
    for (const auto& s : gSeen)
      if (s.msg == WM_CONTROL) controls.append(s.mp1);
    // mp1 holds the control's identifier in its first half and the notification code in its
    // second, which is how a procedure tells apart several controls that share one message.
    QCOMPARE(controls,
             (QList<MPARAM>{MPFROM2SHORT(kBox, BN_CLICKED), MPFROM2SHORT(kSpin, SPBN_CHANGE)}));
    // The handle is kept because the dialog object may be deleted during the wait below;
    // WinIsWindow can be asked about a handle whose window has gone.
    const HWND hwnd = dlg->hwnd();
    dlg->control<QPushButton>(kCloseButton)->click();  // posts WM_CLOSE
    QTRY_VERIFY_WITH_TIMEOUT(!WinIsWindow(hwnd), 10000);
  }

  void postsFromOtherThreadsRunOnTheWindowThreadAndAreRefusedOnceGone() {
    Dialog* dlg = OpenTestWindow(305);
    const HWND hwnd = dlg->hwnd();
    std::atomic<int> accepted{0};
    std::thread poster([&] {
      // The counter travels in mp1, so the order of arrival can be compared with the order of
      // posting.
      for (int i = 0; i < 20; ++i) accepted += WinPostMsg(hwnd, WM_USER + 1, i, 0) ? 1 : 0;
    });
    // The window's thread is blocked here while the other one posts. All 20 posts must therefore
    // be accepted without waiting for the procedure to run; a post that waited for it would hang
    // the test.
    poster.join();
    QCOMPARE(accepted.load(), 20);
    QTRY_COMPARE_WITH_TIMEOUT(CountSeen(WM_USER + 1), 20, 10000);
    for (const auto& s : gSeen) QCOMPARE(s.thread, std::this_thread::get_id());
    // Arrival order is kept.
    int expected = 0;
    for (const auto& s : gSeen)
      if (s.msg == WM_USER + 1) QCOMPARE(s.mp1, static_cast<MPARAM>(expected++));

    WinSendMsg(hwnd, WM_CLOSE, 0, 0);
    bool refused = true;
    std::thread late([&] { refused = !WinPostMsg(hwnd, WM_USER + 1, 99, 0); });
    late.join();
    QVERIFY(refused);
  }

  void windowsFoundByIdentifierInCreationOrder() {
    Dialog* a = OpenTestWindow(259);
    Dialog* b = OpenTestWindow(259);
    // With two windows of the same identifier, the one created first wins. Once it is closed the
    // next one is found, and 0 means that none is left.
    QCOMPARE(FindWindowById(259), a->hwnd());
    WinSendMsg(a->hwnd(), WM_CLOSE, 0, 0);
    QCOMPARE(FindWindowById(259), b->hwnd());
    WinSendMsg(b->hwnd(), WM_CLOSE, 0, 0);
    QCOMPARE(FindWindowById(259), HWND{0});
  }

  // Many windows, closed out of order and deleted late: every lookup still names the live ones.
  void lookupsFollowCreationAndDestruction() {
    QList<QPointer<Dialog>> notes;
    // Even indexes get 265 and odd ones 259. With notes 4 and 0 closed, the first live 265 is
    // therefore note 2, while the first 259 stays note 1.
    for (int i = 0; i < 40; ++i) notes.append(OpenTestWindow(i % 2 ? 259 : 265));
    const HWND gone = notes[4]->hwnd();
    WinSendMsg(gone, WM_CLOSE, 0, 0);  // destroyed; its object is deleted later
    QCOMPARE(DialogFromHwnd(gone), nullptr);
    QVERIFY(!LiveDialogs().contains(notes[4].data()));
    QCOMPARE(FindWindowById(265), notes[0]->hwnd());
    WinSendMsg(notes[0]->hwnd(), WM_CLOSE, 0, 0);
    QCOMPARE(FindWindowById(265), notes[2]->hwnd());
    QCOMPARE(FindWindowById(259), notes[1]->hwnd());
    // Objects given to deleteLater go only when their DeferredDelete events are handled, so the
    // events are sent here by hand. The QPointers of closed windows then turn null, and the loop
    // below skips them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& d : notes)
      if (d && !d->destroyed()) {
        QCOMPARE(DialogFromHwnd(d->hwnd()), d.data());
        WinSendMsg(d->hwnd(), WM_CLOSE, 0, 0);
      }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(FindWindowById(259), HWND{0});
    QCOMPARE(FindWindowById(265), HWND{0});
  }

  // The engine inbox gives each block back as the post arrives, whether or not a window ever
  // shows it, so the pool does not shrink note by note until the program can take no more.
  void theInboxGivesEveryBlockBackAtOnce() {
    // The pool is shared by the whole process and also used by the next test, so it is set up only
    // by whichever of them comes first.
    if (gSubMemBase.load() == nullptr) {
      SubMemBase base = nullptr;
      QCOMPARE(AllocInitSubMem(&base, kSubMemSize), 0u);
      gSubMemBase.store(base);
    }
    const std::string note = NoteWire("Lee", "Lunch?");
    for (ULONG msg : {UM_NOTE, UM_AUTOREPLY}) {
      RecvMsg* block = NewRecvMsg(note.data(), note.size(), 0x0100007F, 1);
      QVERIFY(block != nullptr);
      QVERIFY(WinPostMsg(EngineInbox::instance().hwnd(), msg, reinterpret_cast<MPARAM>(block),
                         block->len));
      // Before the window thread has seen the value, and with no main window to show it.
      void* all = GetSubMem(gSubMemBase.load(), SubMemCapacity(gSubMemBase.load()));
      // A request for the entire capacity can succeed only while no other block is out, so even
      // one note still held makes it null. No events are handled between the post and this
      // request, so the block must have gone back during the post itself.
      QVERIFY2(all != nullptr, "the block was not given back");
      // The whole pool has to go back, or the next round would find no room for its block.
      FreeSubMem(gSubMemBase.load(), all, SubMemCapacity(gSubMemBase.load()));
    }
  }

  // A burst reaches the windows a few notes per event-loop turn, in the order the notes were
  // numbered, and what is posted meanwhile (paints, input) is not kept waiting behind it.
  void aBurstIsHandedOnAFewNotesPerTurn() {
    if (gSubMemBase.load() == nullptr) {
      SubMemBase base = nullptr;
      QCOMPARE(AllocInitSubMem(&base, kSubMemSize), 0u);
      gSubMemBase.store(base);
    }
    EngineInbox& inbox = EngineInbox::instance();
    // Notes posted to the inbox by the test before may still be waiting. They are drained before
    // the signal is connected, in several passes because one pass hands on only a limited number.
    for (int pass = 0; pass < 8; ++pass) QCoreApplication::sendPostedEvents(&inbox);  // earlier
    QList<ULONG> numbers;
    // The inbox outlives this test, so the connection is tied to a local object. It is declared
    // after numbers and so destroyed before it, which ends the connection while the list still
    // exists.
    QObject receiver;
    connect(&inbox, &EngineInbox::noteReceived, &receiver,
            [&numbers](const ReceivedNote& n) { numbers << n.number; });
    constexpr int kBurst = 50;
    const std::string note = NoteWire("Lee", "Lunch?");
    for (ULONG i = 1; i <= kBurst; ++i) {
      RecvMsg* block = NewRecvMsg(note.data(), note.size(), 0x0100007F, i);
      QVERIFY(block != nullptr);
      QVERIFY(WinPostMsg(inbox.hwnd(), UM_NOTE, reinterpret_cast<MPARAM>(block), block->len));
    }
    // A single call stands for one turn of the event loop, so exactly one batch must have come
    // through.
    QCoreApplication::sendPostedEvents(&inbox);
    QCOMPARE(numbers.size(), EngineInbox::kWindowsPerTurn);
    QObject elsewhere;
    qsizetype handedOnBefore = -1;
    // This call is queued behind the first batch and notes how many had been handed on when its
    // turn came. An inbox that emptied itself in one go would give 50; at most one more batch may
    // slip in before it. A value still at -1 means that it never ran.
    QMetaObject::invokeMethod(
        &elsewhere, [&] { handedOnBefore = numbers.size(); }, Qt::QueuedConnection);
    QTRY_COMPARE_WITH_TIMEOUT(numbers.size(), kBurst, 20000);
    QVERIFY2(handedOnBefore >= 0 && handedOnBefore <= 2 * EngineInbox::kWindowsPerTurn,
             qPrintable(QString::number(handedOnBefore)));
    for (int i = 0; i < kBurst; ++i) QCOMPARE(numbers[i], ULONG(i + 1));
  }

  void eachIconIsLoadedOnceAndShared() {
    // Copies of an icon share one cache key, while icons loaded separately get different ones.
    // Equal keys therefore show that the same loaded icon was handed out.
    QCOMPARE(WinLoadPointer(259).cacheKey(), WinLoadPointer(259).cacheKey());
    const qint64 key = WindowIcon(259).cacheKey();
    QCOMPARE(WindowIcon(259).cacheKey(), key);
    Dialog* a = OpenTestWindow(259);
    Dialog* b = OpenTestWindow(259);
    QCOMPARE(a->windowIcon().cacheKey(), key);
    QCOMPARE(b->windowIcon().cacheKey(), key);
    QVERIFY(WindowIcon(265).cacheKey() != key);
    WinSendMsg(a->hwnd(), WM_CLOSE, 0, 0);
    WinSendMsg(b->hwnd(), WM_CLOSE, 0, 0);
  }

  void placementKeepsTheWindowOnTheScreen() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The size leaves only 10 pixels of free height, so a window moved down any further would
    // leave the screen. The call is repeated to catch a position that shifts from one window to
    // the next.
    const QSize tall(200, area.height() - 10);
    for (int i = 0; i < 12; ++i) {
      const QPoint p = WinQueryTaskSizePos(tall);
      QVERIFY(p.y() >= area.top());
      // QRect::bottom() and right() name the last pixel inside the area, hence the 1 added to get
      // its edge.
      QVERIFY(p.y() + tall.height() <= area.bottom() + 1);
      QVERIFY(p.x() + tall.width() <= area.right() + 1);
    }
  }

  void timersArriveWithTheirIdentifier() {
    Dialog* dlg = OpenTestWindow(306);
    QVERIFY(dlg->startWindowTimer(100, 10));
    QTRY_VERIFY_WITH_TIMEOUT(CountSeen(WM_TIMER) >= 1, 10000);
    for (const auto& s : gSeen)
      if (s.msg == WM_TIMER) QCOMPARE(s.mp1, MPARAM{100});
    WinSendMsg(dlg->hwnd(), WM_CLOSE, 0, 0);
  }

  void stateChangesArriveAsMinMaxFrameAndMaximiseTakesTheGivenSize() {
    Dialog* dlg = OpenTestWindow(307);
    dlg->showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(CountSeen(WM_MINMAXFRAME) >= 1, 10000);
    // Searches from the end for the newest such message. If there is none, the empty value with
    // message 0 makes the comparison below fail.
    const Seen last = [] {
      for (auto it = gSeen.crbegin(); it != gSeen.crend(); ++it)
        if (it->msg == WM_MINMAXFRAME) return *it;
      return Seen{};
    }();
    QCOMPARE(last.msg, WM_MINMAXFRAME);

    // Must be set before the window is maximised, as the procedure reads it while it handles the
    // message.
    gMaximiseTo = QSize(320, 140);
    dlg->showNormal();
    dlg->showMaximized();
    // Maximising here does not leave the window in the maximised state: it takes the size the
    // procedure gave and counts as a normal window.
    QTRY_VERIFY_WITH_TIMEOUT(!(dlg->windowState() & Qt::WindowMaximized), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(dlg->size(), QSize(320, 140), 10000);
    WinSendMsg(dlg->hwnd(), WM_CLOSE, 0, 0);
  }

  void multiLineEditTransfers() {
    Dialog* dlg = OpenTestWindow(308);
    const HWND hwnd = dlg->hwnd();
    MLESetText(hwnd, kEdit, "one\r\ntwo\nthree");
    std::string text;
    // A lone "\n" comes back as "\r\n", so the count is 3 + 2 + 3 + 2 + 5 = 15.
    QCOMPARE(MLEGetItemText(hwnd, kEdit, 0, -1, text), ULONG{15});
    QCOMPARE(text, std::string("one\r\ntwo\r\nthree"));
    // Offsets count a line break as one position although the copied text has two bytes for it:
    // "one" takes 0 to 2, the break 3, and "two" starts at 4.
    QCOMPARE(MLEGetItemText(hwnd, kEdit, 4, 3, text), ULONG{3});
    QCOMPARE(text, std::string("two"));

    MLESetText(hwnd, kEdit, "Hello");
    // The result counts what was passed in, with each "\r" as one: 1 + 7 + 1 + 5 + 1 + 6 + 1 = 22.
    // Read back, each of them has become "\r\n".
    QCOMPARE(MLEInsertText(hwnd, kEdit, 5, "\r------- Reply ------\r"), ULONG{22});
    MLEGetItemText(hwnd, kEdit, 0, -1, text);
    QCOMPARE(text, std::string("Hello\r\n------- Reply ------\r\n"));

    MLESetText(hwnd, kEdit, "");
    QCOMPARE(MLEGetItemText(hwnd, kEdit, 0, -1, text), ULONG{0});
    QCOMPARE(text, std::string());

    auto* edit = dlg->control<MultiLineEdit>(kEdit);
    edit->setTextLimit(2048);
    edit->insertPlainText(QString(3000, QLatin1Char('x')));
    QCOMPARE(edit->toPlainText().size(), 2048);
    WinSendMsg(hwnd, WM_CLOSE, 0, 0);
  }

  void textOfTheWire_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ascii") << QByteArray("Lunch at 12?") << QStringLiteral("Lunch at 12?");
    QTest::newRow("utf-8") << QByteArray(
                                  "Gr\xc3\xbc\xc3\x9f"
                                  "e")
                           << QStringLiteral("Grüße");
    QTest::newRow("latin-1") << QByteArray("caf\xe9") << QStringLiteral("café");
    // One lead byte after plain ASCII is no sign of UTF-8, so it is shown as the Latin-1 letter.
    // Behind a valid sequence, as in "Gr\xc3\xbc\xc3" below, the same byte is taken for a cut
    // character and dropped.
    QTest::newRow("cut sequence") << QByteArray("a\xc3") << QStringLiteral("aÃ");
    // Only the bad byte falls back to Latin-1; the valid sequences on both sides are still decoded
    // as UTF-8.
    QTest::newRow("one bad byte in utf-8")
        << QByteArray("Gr\xc3\xbc\xe9\xc3\x9f") << QStringLiteral("Grüéß");
    QTest::newRow("not utf-8 at all") << QByteArray("\xc0\xaf\xff") << QStringLiteral("À¯ÿ");
    QTest::newRow("utf-8 cut after a lead byte")
        << QByteArray("Gr\xc3\xbc\xc3") << QStringLiteral("Grü");
    // Two matching bytes of a three-byte character are enough to be taken for a cut one, even with
    // no other UTF-8 before them.
    QTest::newRow("cut inside a three-byte character")
        << QByteArray("a\xe6\x97") << QStringLiteral("a");
    // Decoded by plain arithmetic these bytes would give U+D800, half of a surrogate pair and no
    // character. Each byte is shown as its Latin-1 character instead.
    QTest::newRow("surrogate bytes are not utf-8")
        << QByteArray("\xed\xa0\x80") << QStringLiteral("í\u00a0\u0080");
    QTest::newRow("surrogate bytes inside utf-8")
        << QByteArray("Gr\xc3\xbc\xed\xbf\xbf") << QStringLiteral("Grüí\u00bf\u00bf");
    // An overlong form spends more bytes than the code point needs: this one would be U+007F,
    // which fits in one byte. UTF-8 forbids that, so the bytes are shown as Latin-1.
    QTest::newRow("overlong two-byte form") << QByteArray("\xc1\xbf") << QStringLiteral("Á\u00bf");
    QTest::newRow("overlong three-byte form")
        << QByteArray("\xe0\x80\xaf") << QStringLiteral("à\u0080¯");
    QTest::newRow("overlong four-byte form")
        << QByteArray("\xf0\x80\x80\xaf") << QStringLiteral("ð\u0080\u0080¯");
    QTest::newRow("overlong form inside utf-8")
        << QByteArray("Gr\xc3\xbc\xe0\x9f\xbf") << QStringLiteral("Grüà\u009f\u00bf");
    // The bytes would stand for U+110000, one past the last code point U+10FFFF.
    QTest::newRow("beyond the last code point")
        << QByteArray("\xf4\x90\x80\x80") << QStringLiteral("ô\u0090\u0080\u0080");
  }

  // A long note in any script, cut anywhere, shows as its whole characters up to the cut.
  void longNotesCutAnywhere_data() {
    QTest::addColumn<QString>("character");
    QTest::newRow("Cyrillic") << QStringLiteral("Ж");
    QTest::newRow("Japanese") << QStringLiteral("日");
    QTest::newRow("emoji") << QStringLiteral("\U0001F600");
  }
  void longNotesCutAnywhere() {
    QFETCH(QString, character);
    const QByteArray one = character.toUtf8();
    QByteArray note;
    for (int i = 0; i < 2048; ++i) note += one;
    QString whole;
    for (int i = 0; i < 2048; ++i) whole += character;
    QCOMPARE(FromWire(std::string_view(note.constData(), note.size())), whole);
    // The three characters take 2, 3 and 4 bytes, so the loop makes 1, 2 and 3 cuts. Each leaves
    // the last character incomplete, and 2047 whole ones must remain. The emoji is two QChars
    // long, which is why the expected text is shortened by character.size() and not by 1.
    for (qsizetype cut = 1; cut < one.size(); ++cut) {
      const std::string_view bytes(note.constData(), note.size() - cut);
      QCOMPARE(FromWire(bytes), whole.left(whole.size() - character.size()));
    }
  }
  void textOfTheWire() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(FromWire(std::string_view(bytes.constData(), bytes.size())), shown);
  }

  void cutKeepsWholeCharacters() {
    const std::string euro = "\xe2\x82\xac";  // three bytes
    // The text is 2 + 3 = 5 bytes long. A limit of 4 falls inside the last character, which is
    // then left out entirely; a limit of 5 keeps it.
    QCOMPARE(CutUtf8("ab" + euro, 4), std::string("ab"));
    QCOMPARE(CutUtf8("ab" + euro, 5), "ab" + euro);
    QCOMPARE(CutUtf8("abcdef", 3), std::string("abc"));
    QCOMPARE(CutUtf8(euro + euro, 3), euro);
  }

  void messageBoxAnswersComeFromTheSeam() {
    // The answer set here takes the place of the user's click, and the seam keeps the box's texts
    // for the checks below.
    MessageBoxSeam::setNextAnswer(MBID_NO);
    QCOMPARE(WinMessageBox(HWND_DESKTOP, QStringLiteral("Delete Selected Names?"),
                           QStringLiteral("Delete Names"), MB_YESNO | MB_INFORMATION),
             MBID_NO);
    QCOMPARE(MessageBoxSeam::shown().size(), 1);
    QCOMPARE(MessageBoxSeam::shown().first().title, QStringLiteral("Delete Names"));
  }

  // Enter presses the push button that has the keyboard; in any other control, the default.
  void enterPressesTheFocusedButtonElseTheDefault() {
    constexpr ULONG kDefault = 2001;
    constexpr ULONG kOther = 2002;
    constexpr ULONG kLine = 2003;
    auto* dlg = new Dialog(310, RecordingProc);
    auto* column = new QVBoxLayout(dlg);
    auto* byDefault = new QPushButton(QStringLiteral("Send"));
    // In a QDialog a push button is an auto-default one unless told otherwise, and Qt makes such a
    // button the default while it has the focus. With that off for both, Enter on the other button
    // depends on the framework's own rule.
    byDefault->setAutoDefault(false);
    byDefault->setDefault(true);
    auto* other = new QPushButton(QStringLiteral("Exit"));
    other->setAutoDefault(false);
    auto* line = new QLineEdit;
    for (auto [id, w] :
         {std::pair<ULONG, QWidget*>{kDefault, byDefault}, {kOther, other}, {kLine, line}}) {
      dlg->addControl(id, w);
      // The widgets were made without a parent; adding them to the layout makes them children of
      // the dialog, which then owns them.
      column->addWidget(w);
    }
    dlg->initialize(true);
    dlg->activateWindow();
    // A widget has the keyboard focus only while its window is active, so the cases below cannot
    // start before that.
    QVERIFY(QTest::qWaitForWindowActive(dlg));
    const auto lastCommand = [] {
      for (auto it = gSeen.crbegin(); it != gSeen.crend(); ++it)
        if (it->msg == WM_COMMAND) return static_cast<ULONG>(SHORT1FROMMP(it->mp1));
      return ULONG{0};
    };
    const struct {
      QWidget* focus;
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      ULONG pressed;
    } cases[] = {
        {other, Qt::Key_Return, Qt::NoModifier, kOther},
        {other, Qt::Key_Enter, Qt::KeypadModifier, kOther},
        {line, Qt::Key_Return, Qt::NoModifier, kDefault},
        {byDefault, Qt::Key_Return, Qt::NoModifier, kDefault},
    };
    for (const auto& c : cases) {
      // Without this a command left from the case before could pass for the answer to this key.
      gSeen.clear();
      c.focus->setFocus();
      QTRY_VERIFY(c.focus->hasFocus());
      QTest::keyClick(c.focus, c.key, c.modifiers);
      QCOMPARE(lastCommand(), c.pressed);
    }
    WinSendMsg(dlg->hwnd(), WM_CLOSE, 0, 0);
  }

  // A box shows the program's icon, not the (toolkit's) one of the window it belongs to, and
  // can be neither minimised nor maximised.
  void messageBoxesShowTheProgramsIconAndNoMinimiseOrMaximise() {
    Dialog* owner = OpenTestWindow(311);  // no icon of its own
    bool seen = false;
    Qt::WindowFlags flags;
    QImage icon;
    QTimer poll;
    poll.setInterval(10);
    // The message box runs its own event loop, and WinMessageBox returns only when the box is
    // closed. The timer fires inside that loop, waits until the box is the active modal widget,
    // copies what is to be checked and then accepts it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      seen = true;
      flags = box->windowFlags();
      icon = box->windowIcon().pixmap(32, 32).toImage();
      poll.stop();
      box->accept();
    });
    poll.start();
    WinMessageBox(owner->hwnd(), QStringLiteral("Enter a name before you add it to the list."),
                  QStringLiteral("No name"), MB_OK | MB_INFORMATION | MB_MOVEABLE);
    QVERIFY(seen);
    // With this flag Qt uses only the title bar parts that are asked for, so the title hint must
    // be present as well.
    QVERIFY2(flags.testFlag(Qt::CustomizeWindowHint),
             qPrintable(QString::number(flags.toInt(), 16)));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QCOMPARE(icon, WinLoadPointer(kProgramIconId).pixmap(32, 32).toImage());
    QVERIFY(icon != owner->windowIcon().pixmap(32, 32).toImage());
    WinSendMsg(owner->hwnd(), WM_CLOSE, 0, 0);
  }

  // The templates' small fonts are the desktop's font, smaller; from 10 points up, its own size.
  void fontsAreTheDesktopsOwn() {
    const QFont before = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Serif"), 15));
    const struct {
      int points;
      double expected;
    } cases[] = {{8, 12.0}, {9, 13.5}, {10, 15.0}, {12, 15.0}};
    // Below 10 the desktop's size is scaled by points / 10: 15 * 8 / 10 = 12 and 15 * 9 / 10 =
    // 13.5. From 10 on it stays at 15.
    for (const auto& c : cases) {
      const QFont font = DesktopFont(c.points);
      QCOMPARE(font.family(), QStringLiteral("DejaVu Serif"));
      QCOMPARE(font.pointSizeF(), c.expected);
    }
    QApplication::setFont(before);
  }

  void placementKeepsTheWholeFrameInsideAndShrinksWhatIsTooLarge() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    auto* dlg = new Dialog(312, RecordingProc);
    auto* column = new QVBoxLayout(dlg);
    auto* big = new QWidget;
    // The content asks for 100 pixels more than the screen offers each way, so the window fits
    // only if it is made smaller than its content's minimum size.
    big->setMinimumSize(area.width() + 100, area.height() + 100);
    column->addWidget(big);
    dlg->initialize(true);
    // The check below takes in the title bar and borders, whose sizes are known only once the
    // window is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    QVERIFY(area.contains(dlg->frameGeometry()));
    WinSendMsg(dlg->hwnd(), WM_CLOSE, 0, 0);
  }

  void windowPositionStoreRoundTrip() {
    Dialog* dlg = OpenTestWindow(309);
    dlg->resize(333, 222);
    dlg->move(40, 60);
    QVERIFY(WinStoreWindowPos(QStringLiteral("Jotpin/2"), QStringLiteral("TEST_POS"), dlg->hwnd()));
    WinSendMsg(dlg->hwnd(), WM_CLOSE, 0, 0);

    // A fresh window starts at its default size, so 333 by 222 at (40, 60) can only come from the
    // store. A name that was never stored must report false.
    Dialog* again = OpenTestWindow(309);
    QVERIFY(!WinRestoreWindowPos(QStringLiteral("Jotpin/2"), QStringLiteral("NEVER_STORED"),
                                 again->hwnd()));
    QVERIFY(
        WinRestoreWindowPos(QStringLiteral("Jotpin/2"), QStringLiteral("TEST_POS"), again->hwnd()));
    QCOMPARE(again->size(), QSize(333, 222));
    QCOMPARE(again->pos(), QPoint(40, 60));
    WinSendMsg(again->hwnd(), WM_CLOSE, 0, 0);
  }
};

JOTPIN_QTEST_MAIN(TestDialogFramework)

#include "test_dialog_framework.moc"
