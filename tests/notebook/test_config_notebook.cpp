// The notebook frame: its entries and pages, selection to page and page to selection, Done,
// Escape, Enter and the window's close, minimising, the closing sequence and its log lines.
#include <QLineEdit>
#include <QSignalSpy>
#include <algorithm>

#include "notebook_fixture.h"
#include "support/qt_test_main.h"
#include "windows/ui_text.h"

using namespace nb;

namespace {

// Works the notebook frame from outside, by list, page keys, buttons and window messages, and
// checks which page is on top and how the notebook closes. Each test makes its Environment before
// its Notebook, since opening reads the loaded settings and the notebook must be gone before the
// folder is. The closing sequence is judged by the debug log, so tests that compare it switch the
// log on in the profile, filter it with ClosingLines and expect kFullClose or a part of it.
const std::string kDebugOn = Lines({"[Jotpin/2]", "  DebugLog=Yes"});

// The lines of the log that the frame and the pages write while closing, in order.
std::vector<std::string> ClosingLines(const std::vector<std::string>& all) {
  std::vector<std::string> out;
  // rfind with position 0 can match only at the very start, so it serves as a prefix test. The
  // last text is compared whole.
  for (const auto& l : all)
    if (l.rfind("ulPageId", 0) == 0 || l.rfind("Closing ", 0) == 0 ||
        l.rfind("Deleting (", 0) == 0 || l == "Setting Notebook Pages")
      out.push_back(l);
  return out;
}

// Page ids run from 1 to 6, and the 0 after them has no "Closing" line: it ends the walk. The
// order of entries matters to debugLogSwitchTakesEffectBetweenPages, which cuts the list at index
// 5, just after "Closing O_DEBUG".
const std::vector<std::string> kFullClose = {
    "Setting Notebook Pages", "ulPageId = 1",    "Closing O_USER",
    "ulPageId = 2",           "Closing O_DEBUG", "ulPageId = 3",
    "Closing O_CONFIG",       "ulPageId = 4",    "Closing O_NAMES",
    "ulPageId = 5",           "Closing O_AUTO",  "ulPageId = 6",
    "Closing O_THREADS",      "ulPageId = 0",    "Deleting (6) records from options container"};

// Whether the notebook told it was closing when the close hid a page.
class ClosingWhenHidden : public QObject {
 public:
  explicit ClosingWhenHidden(HWND notebook) : notebook_(notebook) {}
  bool seen = false;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // An ordinary page turn hides a page too, so the Hide event counts only if the notebook says
    // at that moment that it is closing.
    if (e->type() == QEvent::Hide && NotebookClosing(notebook_)) seen = true;
    // False lets the event go on to the page, so watching does not change how it hides.
    return false;
  }

 private:
  HWND notebook_;
};

}  // namespace

// Qt Test runs each private slot as a test of its own. A slot whose name ends in _data supplies
// the rows that the slot of the same name reads with QFETCH.
class TestConfigNotebook : public QObject {
  Q_OBJECT

 private slots:
  void entriesAndPages() {
    Environment env;
    Notebook nb;
    QVERIFY(nb.open());
    QCOMPARE(nb.frame()->windowTitle(), QStringLiteral("Configure Jotpin/2"));
    QCOMPARE(gOptions, 6);
    QVERIFY(!NotebookClosing(nb.hwnd()));
    const QStringList titles = {"User", "Debug", "Setup", "Names", "Auto\nReply", "Threads"};
    QCOMPARE(nb.list()->count(), 6);
    for (int i = 0; i < 6; ++i) {
      QCOMPARE(nb.list()->item(i)->text(), titles[i]);
      QVERIFY(!nb.list()->item(i)->icon().isNull());
      auto* page = qobject_cast<Dialog*>(nb.book()->widget(i));
      QVERIFY(page != nullptr);
      QCOMPARE(page->id(), PageOrder()[static_cast<std::size_t>(i)]);
      // These ids count from 1 in notebook order, so index 0 gives 1 and index 5 gives 6. They are
      // separate from the dialog identifiers compared just above.
      QCOMPARE(NotebookPageId(nb.hwnd(), i), ULONG(i + 1));
    }
    QCOMPARE(nb.list()->selectionMode(), QAbstractItemView::SingleSelection);
    auto* done = nb.frame()->control<QPushButton>(ConfigNotebook::kDone);
    QVERIFY(done->isDefault());
    QCOMPARE(Shown(done->text()), QStringLiteral("Done"));
    QCOMPARE(nb.frame()->control<QLabel>(ConfigNotebook::kCaption)->text(),
             QStringLiteral("Click to Select"));
    // The first page is on top and its entry marked.
    QCOMPARE(nb.book()->currentIndex(), 0);
    QCOMPARE(nb.list()->currentRow(), 0);
  }

  void selectionTurnsToThePageOfItsFirstLetter() {
    Environment env;
    Notebook nb;
    // No row follows itself, and the first differs from the row 0 selected at opening, so each
    // step is a real change of selection.
    for (int row : {4, 1, 5, 3, 2, 0, 4}) {
      nb.list()->setCurrentRow(row);
      QCOMPARE(nb.book()->currentIndex(), row);
    }
    // A title of another first letter leads to the first page.
    nb.list()->setCurrentRow(3);
    // Row 5 would lead to page 5 if the row number decided. With the text changed it leads to page
    // 0, which shows that the title is what is looked up. Row 3 is selected first so that both the
    // selection and the page have to move.
    nb.list()->item(5)->setText(QStringLiteral("Xtra"));
    nb.list()->setCurrentRow(5);
    QCOMPARE(nb.book()->currentIndex(), 0);
  }

  void clickingAnEntryTurnsThePage() {
    Environment env;
    Notebook nb;
    // Item rectangles are dependable only once the window has been shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(nb.frame()));
    QListWidget* list = nb.list();
    const QRect autoReply = list->visualItemRect(list->item(4));
    // visualItemRect answers in viewport coordinates, so the click goes to the viewport and not to
    // the list widget around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, autoReply.center());
    QCOMPARE(qobject_cast<Dialog*>(nb.book()->currentWidget())->id(), ID_O_AUTO);
  }

  void pageTurnSelectsItsEntryOnce() {
    Environment env;
    Notebook nb;
    // Selecting an entry turns the page and turning the page selects an entry. The spies, attached
    // after opening, show that one turn makes one signal on each side and does not echo back.
    QSignalSpy turns(nb.book(), &QStackedWidget::currentChanged);
    QSignalSpy selections(nb.list(), &QListWidget::itemSelectionChanged);
    nb.book()->setCurrentIndex(3);
    QCOMPARE(nb.list()->currentRow(), 3);
    QCOMPARE(nb.list()->selectedItems().size(), 1);
    QCOMPARE(turns.count(), 1);
    QCOMPARE(selections.count(), 1);
    // The notebook's own page keys.
    QVERIFY(QTest::qWaitForWindowExposed(nb.frame()));
    nb.frame()->activateWindow();
    QTest::keyClick(nb.frame(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(nb.book()->currentIndex(), 4);
    QCOMPARE(nb.list()->currentRow(), 4);
    QTest::keyClick(nb.frame(), Qt::Key_PageUp, Qt::ControlModifier);
    QTest::keyClick(nb.frame(), Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(nb.list()->currentRow(), 2);
    // One turn by index and three by key: 3, then 4, then back through 3 to 2.
    QCOMPARE(turns.count(), 4);
  }

  void commandsOtherThanDoneAreIgnored() {
    Environment env;
    Notebook nb;
    QVERIFY(QTest::qWaitForWindowExposed(nb.frame()));
    QTest::keyClick(nb.frame(), Qt::Key_Escape);
    WinSendMsg(nb.hwnd(), WM_COMMAND, MPFROM2SHORT(DID_OK, CMDSRC_PUSHBUTTON), 0);
    WinSendMsg(nb.hwnd(), WM_COMMAND, MPFROM2SHORT(ConfigNotebook::kList, CMDSRC_PUSHBUTTON), 0);
    // Done closes by a posted message, so a wrongly accepted command might close the notebook only
    // when events are handled. Without this the checks below could pass too early.
    QCoreApplication::processEvents();
    QVERIFY(nb.open());
    QVERIFY(nb.frame()->isVisible());
  }

  void enterInTheListPressesDone() {
    Environment env(kDebugOn);
    Notebook nb;
    QVERIFY(QTest::qWaitForWindowExposed(nb.frame()));
    nb.list()->setFocus();
    QTest::keyClick(nb.list(), Qt::Key_Return);
    QTRY_VERIFY(!nb.open());
    QCOMPARE(ClosingLines(env.debugLines()), kFullClose);
  }

  void enterOnAPageDoesNothing() {
    Environment env;
    Notebook nb;
    QVERIFY(QTest::qWaitForWindowExposed(nb.frame()));
    // Done is the default button, so a Return that got past the name field could press it.
    auto* name = nb.control<QLineEdit>(ID_O_USER, UserPage::kName);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(nb.open());
  }

  void doneAndTheWindowsCloseEndAlike_data() {
    QTest::addColumn<bool>("byDone");
    QTest::newRow("Done") << true;
    QTest::newRow("window close") << false;
  }
  void doneAndTheWindowsCloseEndAlike() {
    QFETCH(bool, byDone);
    Environment env(kDebugOn);
    Notebook nb;
    // Gives the close something to store. The box starts ticked by default, so both ways of
    // closing must leave "No" in the profile.
    nb.click(ID_O_DEBUG, DebugPage::kLogNotes);
    ClosingWhenHidden closing(nb.hwnd());
    // Asking for the page also turns to it. It has to be the one on top, or the close would not
    // hide it and the filter would see nothing.
    nb.page(ID_O_DEBUG)->installEventFilter(&closing);
    if (byDone) {
      nb.done();
    } else {
      nb.frame()->close();  // the title bar's close
      QVERIFY(!nb.open());
    }
    QVERIFY(closing.seen);  // page turns while the pages close are ignored
    QCOMPARE(ClosingLines(env.debugLines()), kFullClose);
    QCOMPARE(env.value("LogJotpin"), std::string("No"));
  }

  void modalRunEndsWithTheClose() {
    Environment env;
    bool sawModal = false;
    // The callback is queued before WinProcessDlg because that call returns only after the
    // notebook has closed; pressing Done has to happen from inside it.
    QueueModalCallback([&sawModal](HWND h) {
      Dialog* d = DialogFromHwnd(h);
      sawModal = d != nullptr && d->isModal() && d->isVisible();
      d->control<QAbstractButton>(ConfigNotebook::kDone)->click();
    });
    const HWND h = OpenCONFIG();
    QCOMPARE(WinProcessDlg(h), ULONG(2));
    QVERIFY(sawModal);
    QVERIFY(DialogFromHwnd(h) == nullptr);
    // There is no Notebook object here whose destructor would do this, so the deferred deletion is
    // carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void minimisingHidesDoneAndTheList() {
    Environment env;
    Notebook nb;
    QVERIFY(QTest::qWaitForWindowExposed(nb.frame()));
    SWP swp;
    swp.fl = SWP_MINIMIZE;
    // The message carries the address of a local variable. That works because it is sent and
    // handled before the call returns, not posted.
    WinSendMsg(nb.hwnd(), WM_MINMAXFRAME, reinterpret_cast<MPARAM>(&swp), 0);
    QVERIFY(nb.list()->isHidden());
    QVERIFY(nb.frame()->control(ConfigNotebook::kDone)->isHidden());
    // isHidden tells whether the widget itself was hidden, whatever the state of its window.
    QVERIFY(!nb.frame()->control(ConfigNotebook::kCaption)->isHidden());
    QVERIFY(!nb.book()->isHidden());
    swp.fl = SWP_RESTORE;
    WinSendMsg(nb.hwnd(), WM_MINMAXFRAME, reinterpret_cast<MPARAM>(&swp), 0);
    QVERIFY(!nb.list()->isHidden());
    QVERIFY(!nb.frame()->control(ConfigNotebook::kDone)->isHidden());
  }

  // Each page's settings are in the file before the next page closes: with the settings
  // section holding only "DebugLog", each page's key is added at its end in page order.
  void pagesSaveInPageOrder() {
    Environment env(kDebugOn);
    {
      Notebook nb;
      // The pages are changed from last to first, the reverse of the closing order. Sorted
      // positions in the file can then come only from the order in which the pages save, not from
      // the order of the clicks.
      nb.control<QSpinBox>(ID_O_THREADS, ThreadsPage::kThreads)->stepUp();
      nb.click(ID_O_AUTO, AutoReplyPage::kEnable);
      nb.click(ID_O_NAMES, NamesPage::kSort);
      nb.click(ID_O_CONFIG, SetupPage::kBeep);
      nb.click(ID_O_DEBUG, DebugPage::kLogNotes);
      auto* name = nb.control<QLineEdit>(ID_O_USER, UserPage::kName);
      QTest::keyClicks(name, QStringLiteral("Ann"));
      nb.done();
    }
    const std::string text = env.profile();
    std::vector<std::size_t> at;
    for (const char* key : {"MyName=Ann", "LogJotpin=No", "Beep=No", "SortNameList=No",
                            "SplitPercentConfig=", "AutoReply=Yes", "Threads=2"}) {
      // SplitPercentConfig is searched without a value: the names page writes it at the close
      // although nothing here touched it.
      at.push_back(text.find(key));
      QVERIFY2(at.back() != std::string::npos, key);
    }
    QVERIFY(std::is_sorted(at.begin(), at.end()));
    // And the log shows each page's closing line before the next page id.
    QCOMPARE(ClosingLines(env.debugLines()), kFullClose);
  }

  // The "Debug Log" change holds from the moment the Debug page stored it.
  void debugLogSwitchTakesEffectBetweenPages_data() {
    QTest::addColumn<std::string>("before");
    QTest::addColumn<std::vector<std::string>>("expected");
    // The Debug page logs its own "Closing" line before it stores the switch. Switched on, the log
    // therefore starts at "ulPageId = 3"; switched off, it ends with "Closing O_DEBUG".
    QTest::newRow("switched on") << std::string("No")
                                 << std::vector<std::string>(kFullClose.begin() + 5,
                                                             kFullClose.end());
    QTest::newRow("switched off") << std::string("Yes")
                                  << std::vector<std::string>(kFullClose.begin(),
                                                              kFullClose.begin() + 5);
  }
  void debugLogSwitchTakesEffectBetweenPages() {
    QFETCH(std::string, before);
    QFETCH(std::vector<std::string>, expected);
    Environment env(Lines({"[Jotpin/2]", "  DebugLog=" + before}));
    {
      Notebook nb;
      nb.click(ID_O_DEBUG, DebugPage::kLogDebug);
      nb.done();
    }
    QCOMPARE(ClosingLines(env.debugLines()), expected);
    QCOMPARE(env.value("DebugLog"), std::string(before == "No" ? "Yes" : "No"));
  }

  void reopeningStartsOver() {
    Environment env;
    {
      Notebook nb;
      nb.done();
    }
    Notebook again;
    QVERIFY(!NotebookClosing(again.hwnd()));
    // The ids start from 1 again and do not run on from the first notebook's six.
    QCOMPARE(NotebookPageId(again.hwnd(), 5), ULONG(6));
    // Page turns are ignored during a close, so a working turn shows that this state did not
    // outlast the first notebook.
    again.book()->setCurrentIndex(2);
    QCOMPARE(again.list()->currentRow(), 2);
  }
};

JOTPIN_QTEST_MAIN(TestConfigNotebook)
#include "test_config_notebook.moc"
