// The User, Debug, Setup, Auto Reply and Threads pages: filling, clicks, and what each stores
// (in the buffers and the profile file) when the notebook closes.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "desktop/autostart.h"
#include "network/hostnames.h"
#include "network/messages.h"
#include "notebook_fixture.h"
#include "support/qt_test_main.h"
#include "windows/main_window.h"

using namespace nb;

namespace {

// Works the controls of the option pages and checks what is left in the setting buffers and the
// profile file. A test usually writes a profile through Environment, which loads it into the
// global buffers, opens a Notebook, changes controls and calls done(), because the pages store at
// the close and not at the click. A new Environment for each case matters, since the buffers
// outlive the notebook and would carry values over. Boxes ties each check box to its key and
// buffer, so that one test body can cover them all.
struct Box {
  ULONG page;
  ULONG id;
  const char* key;
  GuardedText* buffer;
};

// Every check box of these pages with its setting.
const std::vector<Box>& Boxes() {
  // The order is also the order of clicking in everyClickedBoxIsStored, so a box that disables
  // others has to come after them.
  static const std::vector<Box> boxes = {
      {ID_O_DEBUG, DebugPage::kLogNotes, "LogJotpin", &gLogJotpin},
      {ID_O_DEBUG, DebugPage::kLogDebug, "DebugLog", &gDebugLog},
      {ID_O_DEBUG, DebugPage::kStatus, "SendStatus", &gSendStatus},
      // Before the history's box: while the history is off, this one cannot be clicked.
      {ID_O_DEBUG, DebugPage::kWaitForPeers, "WaitForPeers", &gWaitForPeers},
      {ID_O_DEBUG, DebugPage::kHistory, "History", &gHistory},
      {ID_O_CONFIG, SetupPage::kAfterSend, "CloseAfterSend", &gAfterSend},
      {ID_O_CONFIG, SetupPage::kAfterReply, "CloseAfterReply", &gAfterReply},
      {ID_O_CONFIG, SetupPage::kPopUp, "PopUpJotpin", &gPUS},
      {ID_O_CONFIG, SetupPage::kNotify, "Notify", &gNotify},
      {ID_O_CONFIG, SetupPage::kSure, "AreYouSure", &gSure},
      {ID_O_CONFIG, SetupPage::kMiniIcon, "JotpinIcon", &gJotpinIcon},
      {ID_O_CONFIG, SetupPage::kBeep, "Beep", &gBeep},
      {ID_O_AUTO, AutoReplyPage::kVersion, "AutoVersion", &gAutoVer},
      {ID_O_AUTO, AutoReplyPage::kTime, "AutoTime", &gAutoTime},
      {ID_O_AUTO, AutoReplyPage::kName, "AutoName", &gAutoName},
      // Last: while it is off, the "Include" boxes cannot be clicked.
      {ID_O_AUTO, AutoReplyPage::kEnable, "AutoReply", &gAutoReply},
  };
  return boxes;
}

// A main window stand-in that counts the relayout requests it gets.
int gRestores = 0;
DialogResult MainStandIn(Dialog*, ULONG msg, MPARAM, MPARAM) {
  if (msg == UM_RESTORE) ++gRestores;
  return kDefaultHandling;
}

// The auto-reply text can be typed only while auto-replies are on.
const std::string kAutoReplyOn = Lines({"[Jotpin/2]", "  AutoReply=Yes"});

// Asking turns the notebook to that page as well. Both identifiers must exist, because the
// pointers are used directly.
bool Enabled(const Notebook& nb, ULONG page, ULONG id) {
  return nb.page(page)->control(id)->isEnabled();
}

}  // namespace

class TestOptionPages : public QObject {
  Q_OBJECT

 private slots:
  void untouchedPagesStoreNothing() {
    // Spin values stored in other written forms of the same numbers.
    const std::string profile = Lines(
        {"[Jotpin/2]", "  MyName=Ann", "  SendLines=0200", "  Frequency= 2000", "  Duration=+0500",
         "  ClearAuto=00", "  Threads=4", "  AutoText=Out~^today", "", "[Other]", "  Key=Value"});
    // If a page stored whatever its field shows, "0200" would come back as "200" and "+0500" as
    // "500". The second section is there to show that text outside the settings section survives
    // the close too.
    Environment env(profile);
    {
      Notebook nb;
      nb.done();
    }
    // Only the names page's split bar was written.
    std::string text = env.profile();
    QVERIFY(env.has("SplitPercentConfig"));
    const std::size_t at = text.find("  SplitPercentConfig=");
    // Cuts the whole line, from its two leading spaces through its CR LF. With the line at 100 and
    // its CR at 125, the length is 125 + 2 - 100 = 27. What remains must equal the profile byte
    // for byte.
    text.erase(at, text.find("\r\n", at) + 2 - at);
    QCOMPARE(text, profile);
    QCOMPARE(gSendLines.get(), std::string("0200"));
    QCOMPARE(gDur.get(), std::string("+0500"));
  }

  void everyClickedBoxIsStored_data() {
    QTest::addColumn<int>("clicks");
    // After two clicks a box is back where it began, yet its key is still expected in the file. A
    // clicked box is stored even if its state did not change in the end.
    QTest::newRow("once") << 1;
    QTest::newRow("twice") << 2;
  }
  void everyClickedBoxIsStored() {
    QFETCH(int, clicks);
    // Auto-replies must be on, or the "Include" boxes could not be clicked.
    Environment env(Lines({"[Jotpin/2]", "  AutoReply=Yes"}));  // the rest: defaults
    std::vector<std::string> before;
    // Settings may be written in other forms, such as "on". They are reduced to Yes or No here
    // because that is the form the pages store.
    for (const Box& b : Boxes()) before.push_back(CheckYes(b.buffer->get()) ? "Yes" : "No");
    {
      Notebook nb;
      for (const Box& b : Boxes())
        for (int i = 0; i < clicks; ++i) nb.click(b.page, b.id);
      nb.done();
    }
    for (std::size_t i = 0; i < Boxes().size(); ++i) {
      const Box& b = Boxes()[i];
      // One click turns the earlier state round, two clicks restore it: a box that began as "Yes"
      // gives "No" after one and "Yes" after two.
      const std::string expected = clicks == 2 ? before[i] : (before[i] == "Yes" ? "No" : "Yes");
      QCOMPARE(env.value(b.key), expected);
      QCOMPARE(b.buffer->get(), expected);
    }
  }

  void boxesStartFromTheirSettings_data() {
    QTest::addColumn<std::string>("value");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("dependentsEnabled");
    QTest::newRow("yes") << std::string("Yes") << true << true;
    QTest::newRow("on") << std::string("on") << true << true;
    QTest::newRow("no") << std::string("No") << false << false;
    QTest::newRow("zero") << std::string("0") << false << false;
    // Ticking needs a clear yes, while disabling needs a clear no. A text that is neither gives an
    // unticked box whose dependents can still be used, a mix that clicking does not produce.
    QTest::newRow("neither") << std::string("maybe") << false << true;
  }
  // The boxes that enable other controls, and the controls they enable.
  void boxesStartFromTheirSettings() {
    QFETCH(std::string, value);
    QFETCH(bool, ticked);
    QFETCH(bool, dependentsEnabled);
    Environment env(
        Lines({"[Jotpin/2]", "  SendStatus=" + value, "  Beep=" + value, "  AutoReply=" + value,
               "  History=" + value, "  WaitForPeers=" + value}));
    Notebook nb;
    // The dependents follow the box. The controls that stay enabled are checked beside them, to
    // catch a switch that disables too much.
    struct Switch {
      ULONG page;
      ULONG box;
      std::vector<ULONG> dependents;
      std::vector<ULONG> alwaysEnabled;
    };
    const std::vector<Switch> switches = {
        {ID_O_DEBUG,
         DebugPage::kStatus,
         {DebugPage::kLines, DebugPage::kLinesLabel},
         {DebugPage::kLogNotes, DebugPage::kLogDebug}},
        // Before the history's box, which leaves it as it found it.
        {ID_O_DEBUG,
         DebugPage::kWaitForPeers,
         {DebugPage::kWaitHours, DebugPage::kWaitHoursLabel},
         {DebugPage::kLogNotes}},
        {ID_O_DEBUG,
         DebugPage::kHistory,
         {DebugPage::kHistoryDays, DebugPage::kHistoryDaysLabel, DebugPage::kWaitForPeers},
         {DebugPage::kLogNotes, DebugPage::kStatus}},
        {ID_O_CONFIG,
         SetupPage::kBeep,
         {SetupPage::kFrequency, SetupPage::kDuration, SetupPage::kFrequencyLabel,
          SetupPage::kDurationLabel},
         {SetupPage::kBeepGroup, SetupPage::kBeep}},
        {ID_O_AUTO,
         AutoReplyPage::kEnable,
         {AutoReplyPage::kVersion, AutoReplyPage::kTime, AutoReplyPage::kName,
          AutoReplyPage::kOptions, AutoReplyPage::kText},
         {AutoReplyPage::kTextLabel}},
    };
    for (const Switch& s : switches) {
      QCOMPARE(nb.control<QCheckBox>(s.page, s.box)->isChecked(), ticked);
      // This is the state as the page was filled, which for "maybe" does not match the tick. From
      // the first click on, the tick alone decides.
      for (ULONG id : s.dependents) QCOMPARE(Enabled(nb, s.page, id), dependentsEnabled);
      for (ULONG id : s.alwaysEnabled) QVERIFY(Enabled(nb, s.page, id));
      // Clicking the box enables or disables its dependents by its new state.
      for (int i = 0; i < 2; ++i) {
        nb.click(s.page, s.box);
        // The state is read back, not assumed to have flipped: with the history off, the box for
        // waiting is disabled and a click leaves it as it was.
        const bool now = nb.control<QCheckBox>(s.page, s.box)->isChecked();
        for (ULONG id : s.dependents) QCOMPARE(Enabled(nb, s.page, id), now);
        for (ULONG id : s.alwaysEnabled) QVERIFY(Enabled(nb, s.page, id));
      }
    }
  }

  // "Start at login" is the desktop's autostart entry, not a setting: the box shows whether the
  // entry exists, the closing after a click writes or removes it, the profile never hears of it.
  void loginStartBoxIsTheAutostartEntry() {
    // The page reaches the autostart entry through these two functions, so they are set before a
    // notebook is opened.
    SetLoginStartHooks({LoginStartEnabled, SetLoginStart});
    Environment env(Lines({"[Jotpin/2]", "  MyName=Ann"}));
    const QString entry = AutostartEntryPath();  // in the test's own configuration folder
    // An entry left by an earlier run would make the first round start with a ticked box.
    QFile::remove(entry);
    const auto box = [](const Notebook& nb) {
      return nb.control<QCheckBox>(ID_O_CONFIG, SetupPage::kLoginStart);
    };
    // The order matters: the first round creates the entry that the second one finds and removes.
    // Each round therefore starts from the opposite of what it wants.
    for (const bool wanted : {true, false}) {
      Notebook nb;
      QVERIFY(box(nb) != nullptr && box(nb)->isEnabled());
      QCOMPARE(box(nb)->isChecked(), !wanted);
      nb.click(ID_O_CONFIG, SetupPage::kLoginStart);
      QCOMPARE(QFileInfo::exists(entry), !wanted);  // the closing changes it
      nb.done();
      QCOMPARE(QFileInfo::exists(entry), wanted);
      if (wanted) {
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The line breaks on both sides make this match a complete line, not just part of a longer
        // one.
        QVERIFY(file.readAll().contains(
            "\nExec=" + DesktopExecLine({QCoreApplication::applicationFilePath()}).toUtf8() +
            "\n"));
        // Opened and closed untouched, the box leaves the entry alone.
        Notebook untouched;
        QVERIFY(box(untouched)->isChecked());
        untouched.done();
        QVERIFY(QFileInfo::exists(entry));
      }
    }
    // Leaving out the first letter finds the word whether or not it is written with a capital.
    QVERIFY(!QString::fromStdString(env.profile()).contains(QStringLiteral("ogin")));
    // Without a way to the entry the box cannot be clicked.
    SetLoginStartHooks({});
    // Opened after the hooks were emptied, so this notebook is filled without them.
    Notebook nb;
    QVERIFY(!box(nb)->isEnabled());
    QVERIFY(!box(nb)->isChecked());
  }

  void userPageStoresATypedName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::string>("stored");
    QTest::newRow("name") << QStringLiteral("Ann Lee") << std::string("Ann Lee");
    // The field itself stops at 32 characters, so the last 8 of the 40 typed never get in.
    QTest::newRow("cut at 32") << QString(40, QLatin1Char('x')) << std::string(32, 'x');
    QTest::newRow("UTF-8") << QStringLiteral("Zoë") << std::string("Zo\xC3\xAB");
    QTest::newRow("cleared") << QString() << std::string();
  }
  void userPageStoresATypedName() {
    QFETCH(QString, typed);
    QFETCH(std::string, stored);
    Environment env(Lines({"[Jotpin/2]", "  MyName=Bob"}));
    {
      Notebook nb;
      auto* name = nb.control<QLineEdit>(ID_O_USER, UserPage::kName);
      QCOMPARE(name->text(), QStringLiteral("Bob"));
      QCOMPARE(name->maxLength(), 32);
      // The old name has to go first, or the new one would be added to "Bob". For the "cleared"
      // row this is the whole change.
      name->selectAll();
      QTest::keyClick(name, Qt::Key_Delete);
      // Keys for plain letters, the input method's commit for the others.
      if (typed.toLatin1() == typed.toUtf8())
        QTest::keyClicks(name, typed);
      else
        name->insert(typed);
      nb.done();
    }
    // The buffer holds the empty name although the profile drops the key.
    QCOMPARE(gMyName.get(), stored);
    // An empty value removes the key.
    QCOMPARE(env.value("MyName"), stored.empty() ? std::string("<missing>") : stored);
  }

  void userPageShowsTheHostName() {
    Environment env;
    Notebook nb;
    const std::string host = LocalHostName();
    const QString shown = nb.control<QLabel>(ID_O_USER, UserPage::kHost)->text();
    QVERIFY(!shown.isEmpty());
    // A machine may give no host name. The label must then still show something, but the test
    // cannot say what.
    if (!host.empty()) QCOMPARE(shown, QString::fromStdString(host));
  }

  // Each stored text has a leading zero, so a page that compared texts would see a change where
  // the number is the same. The stored numbers lie below the upper limit, which lets a step up
  // really move the value.
  void spinValuesAreComparedAsNumbers_data() {
    QTest::addColumn<ULONG>("page");
    QTest::addColumn<ULONG>("id");
    QTest::addColumn<std::string>("key");
    QTest::addColumn<std::string>("stored");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::newRow("SendLines") << ID_O_DEBUG << DebugPage::kLines << std::string("SendLines")
                               << std::string("0200") << 1 << 1000;
    QTest::newRow("Frequency") << ID_O_CONFIG << SetupPage::kFrequency << std::string("Frequency")
                               << std::string("02000") << 10 << 5000;
    QTest::newRow("Duration") << ID_O_CONFIG << SetupPage::kDuration << std::string("Duration")
                              << std::string("0500") << 10 << 1000;
    QTest::newRow("HistoryDays") << ID_O_DEBUG << DebugPage::kHistoryDays
                                 << std::string("HistoryDays") << std::string("030") << 0 << 36500;
    QTest::newRow("ClearAuto") << ID_O_CONFIG << SetupPage::kClearAuto << std::string("ClearAuto")
                               << std::string("030") << 0 << 120;
    QTest::newRow("MaxNoteWindows")
        << ID_O_THREADS << ThreadsPage::kMaxWindows << std::string("MaxNoteWindows")
        << std::string("030") << 1 << 999;
  }
  void spinValuesAreComparedAsNumbers() {
    QFETCH(ULONG, page);
    QFETCH(ULONG, id);
    QFETCH(std::string, key);
    QFETCH(std::string, stored);
    QFETCH(int, low);
    QFETCH(int, high);
    const long number = TextToNumber(stored);
    GuardedText* buffer = nullptr;
    // The names and the buffers share one index, so the key's position in the table leads to its
    // buffer. A key missing from the table ends the test at the check below.
    for (int k = 0; k < S_KEY_COUNT; ++k)
      if (key == sININames[k]) buffer = SettingBuffer(k);
    QVERIFY(buffer != nullptr);
    {
      // Spun up and back: the same number, nothing stored.
      Environment env(Lines({"[Jotpin/2]", "  " + key + "=" + stored}));
      Notebook nb;
      auto* spin = nb.control<QSpinBox>(page, id);
      QCOMPARE(spin->minimum(), low);
      QCOMPARE(spin->maximum(), high);
      QCOMPARE(spin->value(), static_cast<int>(number));
      // At the upper limit the step up would do nothing and the step down would leave a different
      // number. Away from it the pair returns to the start, and the text must keep its leading
      // zero.
      spin->stepUp();
      spin->stepDown();
      nb.done();
      QCOMPARE(env.value(key), stored);
      QCOMPARE(buffer->get(), stored);
    }
    {
      // Another number is stored in its plain form.
      Environment env(Lines({"[Jotpin/2]", "  " + key + "=" + stored}));
      // The new Environment has written and loaded the first text again, so this half does not
      // depend on the one before.
      Notebook nb;
      nb.control<QSpinBox>(page, id)->stepUp();
      nb.done();
      // The new number is written in plain digits, without the leading zero of the old text.
      QCOMPARE(env.value(key), std::to_string(number + 1));
      QCOMPARE(buffer->get(), std::to_string(number + 1));
    }
  }

  // The hours a note may wait: shown as whole hours, stored only when spun, so a fraction
  // written in the profile stays as it is; nothing of it applies while the history is off.
  void waitHoursKeepAFractionUntilSpun_data() {
    QTest::addColumn<std::string>("written");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("steps");  // up, then as many down
    QTest::addColumn<std::string>("stored");
    // 0.001 hours shows as 0. Storing what is shown would lose the fraction, so without a step the
    // text is kept.
    QTest::newRow("fraction untouched") << std::string("0.001") << 0 << 0 << std::string("0.001");
    // One step up and one down end at the 1 shown before, but the field was spun, so "1" replaces
    // "1.5". This differs from the spin boxes tested above, which keep their text if the number is
    // the same.
    QTest::newRow("fraction spun") << std::string("1.5") << 1 << 1 << std::string("1");
    QTest::newRow("whole spun") << std::string("024") << 24 << 2 << std::string("24");
    // The field can show no more than 8760, yet the larger number stays in the profile as long as
    // nobody spins it.
    QTest::newRow("above the range") << std::string("100000") << 8760 << 0 << std::string("100000");
  }
  void waitHoursKeepAFractionUntilSpun() {
    QFETCH(std::string, written);
    QFETCH(int, shown);
    QFETCH(int, steps);
    QFETCH(std::string, stored);
    Environment env(Lines({"[Jotpin/2]", "  WaitHours=" + written}));
    {
      Notebook nb;
      auto* spin = nb.control<QSpinBox>(ID_O_DEBUG, DebugPage::kWaitHours);
      QCOMPARE(spin->minimum(), 0);
      QCOMPARE(spin->maximum(), 8760);
      QCOMPARE(spin->value(), shown);
      QVERIFY(spin->isEnabled());
      for (int i = 0; i < steps; ++i) spin->stepUp();
      for (int i = 0; i < steps; ++i) spin->stepDown();
      nb.done();
    }
    QCOMPARE(env.value("WaitHours"), stored);
    QCOMPARE(gWaitHours.get(), stored);
  }

  void waitingNeedsTheHistory() {
    Environment env(Lines({"[Jotpin/2]", "  History=No", "  WaitForPeers=Yes"}));
    Notebook nb;
    // The tick shows the stored setting even while the box is disabled.
    QVERIFY(nb.control<QCheckBox>(ID_O_DEBUG, DebugPage::kWaitForPeers)->isChecked());
    for (ULONG id : {DebugPage::kWaitForPeers, DebugPage::kWaitHours, DebugPage::kWaitHoursLabel})
      QVERIFY(!Enabled(nb, ID_O_DEBUG, id));
    // Switching the history on frees the hours as well, because the waiting box is already ticked.
    nb.click(ID_O_DEBUG, DebugPage::kHistory);
    for (ULONG id : {DebugPage::kWaitForPeers, DebugPage::kWaitHours, DebugPage::kWaitHoursLabel})
      QVERIFY(Enabled(nb, ID_O_DEBUG, id));
    nb.done();
    QCOMPARE(env.value("History"), std::string("Yes"));
    // The waiting setting came through the time with the history off unchanged.
    QCOMPARE(env.value("WaitForPeers"), std::string("Yes"));
  }

  void typedSpinTextIsTakenAtClose() {
    Environment env;
    {
      Notebook nb;
      auto* spin = nb.control<QSpinBox>(ID_O_CONFIG, SetupPage::kDuration);
      spin->setFocus();
      spin->selectAll();
      // No Return follows, and done() presses the button through click(), which does not move the
      // focus. The text must be taken without either. On its way to 750 the field holds 7, which
      // is below its minimum of 10.
      QTest::keyClicks(spin, QStringLiteral("750"));
      nb.done();
    }
    QCOMPARE(env.value("Duration"), std::string("750"));
    QCOMPARE(gDur.get(), std::string("750"));
  }

  void miniIconAsksTheRestoredMainWindowToRelayout_data() {
    QTest::addColumn<bool>("minimised");
    QTest::newRow("restored") << false;
    QTest::newRow("minimised") << true;
  }
  void miniIconAsksTheRestoredMainWindowToRelayout() {
    QFETCH(bool, minimised);
    Environment env(Lines({"[Jotpin/2]", "  DebugLog=Yes"}));
    auto* main = new Dialog(ID_MAIN, MainStandIn);
    main->initialize(true);
    gHwndFrame = main->hwnd();
    if (minimised) main->setWindowState(Qt::WindowMinimized);
    // The counter is global and would otherwise carry the count of the first row into the second.
    gRestores = 0;
    {
      Notebook nb;
      nb.click(ID_O_CONFIG, SetupPage::kMiniIcon);
      nb.done();
      QCOMPARE(gRestores, 0);  // posted, not sent
    }
    // The request waits in the queue until here. A minimised window must get none even now, and
    // the log line below has to agree with that.
    QCoreApplication::processEvents();
    QCOMPARE(gRestores, minimised ? 0 : 1);
    QCOMPARE(env.value("JotpinIcon"), std::string("Yes"));
    QCOMPARE(gJotpinIcon.get(), std::string("Yes"));
    const auto lines = env.debugLines();
    const bool logged = std::find(lines.begin(), lines.end(), "O_CONFIG - RESTORE") != lines.end();
    QCOMPARE(logged, !minimised);
    WinSendMsg(main->hwnd(), WM_CLOSE, 0, 0);
    gHwndFrame = 0;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void autoTextIsStoredWithItsMarksAndComesBack() {
    Environment env(kAutoReplyOn);
    {
      Notebook nb;
      auto* text = nb.control<QPlainTextEdit>(ID_O_AUTO, AutoReplyPage::kText);
      QTest::keyClicks(text, QStringLiteral("Out"));
      QTest::keyClick(text, Qt::Key_Return);
      QTest::keyClicks(text, QStringLiteral("today"));
      nb.done();
    }
    // A profile value takes one line, so the break is written as two marks, "~" for CR and "^" for
    // LF. The buffer keeps the real CR LF.
    QCOMPARE(env.value("AutoText"), std::string("Out~^today"));
    QCOMPARE(gAutoText.get(), std::string("Out\r\ntoday"));
    // The next start of the program reads it back with real line breaks.
    gAutoText.set("");
    LoadSettings();
    QCOMPARE(gAutoText.get(), std::string("Out\r\ntoday"));
    Notebook nb;
    auto* text = nb.control<QPlainTextEdit>(ID_O_AUTO, AutoReplyPage::kText);
    // The editor gives a line break as a single LF, whatever the buffer holds.
    QCOMPARE(text->toPlainText(), QStringLiteral("Out\ntoday"));
    QCOMPARE(text->blockCount(), 2);
  }

  void autoTextMarksTypedComeBackAsLineBreaks() {
    Environment env(kAutoReplyOn);
    {
      Notebook nb;
      QTest::keyClicks(nb.control<QPlainTextEdit>(ID_O_AUTO, AutoReplyPage::kText),
                       QStringLiteral("a~b^c"));
      nb.done();
    }
    // Typed marks are stored as they are and cannot be told from those that stand for a line
    // break. The next load turns "~" into CR and "^" into LF, each on its own, so the one line
    // becomes "a", "b" and "c" with different breaks between them.
    QCOMPARE(env.value("AutoText"), std::string("a~b^c"));
    LoadSettings();
    QCOMPARE(gAutoText.get(), std::string("a\rb\nc"));
  }

  void emptiedAutoTextIsRemoved() {
    Environment env(Lines({"[Jotpin/2]", "  AutoReply=Yes", "  AutoText=Away"}));
    QCOMPARE(gAutoText.get(), std::string("Away"));
    {
      Notebook nb;
      auto* text = nb.control<QPlainTextEdit>(ID_O_AUTO, AutoReplyPage::kText);
      text->selectAll();
      QTest::keyClick(text, Qt::Key_Delete);
      nb.done();
    }
    // An emptied text removes its key, just as an emptied name does.
    QVERIFY(!env.has("AutoText"));
    QCOMPARE(gAutoText.get(), std::string());
  }

  // The field takes no more than the buffer holds, in whole characters of any size and with
  // each line break as CR LF: what is typed is answered, stored and read back whole.
  void autoTextFieldTakesWhatTheBufferHolds() {
    // One character for the reader, but two QChar units in a QString and 4 bytes in UTF-8.
    const QString smile = QString::fromUcs4(U"\U0001F600");
    // The limit is 254 bytes of UTF-8. That holds 254 letters of one byte or 127 of two, but only
    // 84 of three, since 84 * 3 = 252 and one more would need 255. The last row counts each break
    // as CR LF: 63 * 4 = 252, and "ab" fills the remaining 2.
    const struct {
      QString typed;
      QString kept;
    } cases[] = {
        {QString(300, QLatin1Char('a')), QString(254, QLatin1Char('a'))},
        {QString(300, QChar(0x00E9)), QString(127, QChar(0x00E9))},  // 2 bytes each
        {QString(300, QChar(0x20AC)), QString(84, QChar(0x20AC))},   // 3 bytes each
        {smile.repeated(100), smile.repeated(63)},                   // 4 bytes each
        {QStringLiteral("ab\n").repeated(100), QStringLiteral("ab\n").repeated(63) + "ab"},
    };
    for (const auto& c : cases) {
      Environment env(kAutoReplyOn);
      {
        Notebook nb;
        auto* text = nb.control<QPlainTextEdit>(ID_O_AUTO, AutoReplyPage::kText);
        text->insertPlainText(c.typed);
        QCOMPARE(text->toPlainText(), c.kept);
        // The first character is taken whole: two units for the smile, as half of the pair would
        // be no character at all, and one unit for the others.
        text->insertPlainText(c.typed.left(c.typed.startsWith(smile) ? 2 : 1));
        QCOMPARE(text->toPlainText(), c.kept);  // full: one character more is dropped again
        nb.done();
      }
      QString readOut = c.kept;
      // The editor's text is brought to the buffer's form first, because the size limit applies
      // with both bytes of each break.
      readOut.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
      const std::string kept = readOut.toStdString();
      QVERIFY(kept.size() <= gAutoText.capacity() - 1);
      QCOMPARE(gAutoText.get(), kept);
      QCOMPARE(env.value("AutoText"), EncodeAutoText(kept));
      // Reading back shows that the marks in the profile did not make the text too long to load
      // whole.
      LoadSettings();
      QCOMPARE(gAutoText.get(), kept);
    }
  }

  void threadCountIsStoredWhenSpunEvenBack() {
    Environment env(Lines({"[Jotpin/2]", "  Threads=4"}));
    {
      Notebook nb;
      auto* spin = nb.control<QSpinBox>(ID_O_THREADS, ThreadsPage::kThreads);
      QCOMPARE(spin->minimum(), 1);
      QCOMPARE(spin->maximum(), 64);
      // The number can be changed by stepping but not by typing, unlike the duration field, which
      // takes typed digits.
      QVERIFY(spin->findChild<QLineEdit*>()->isReadOnly());
      // Up to 5 and back to 4, so the file and the buffer must both end at 4.
      spin->stepUp();
      spin->stepDown();
      nb.done();
    }
    QCOMPARE(env.value("Threads"), std::string("4"));
    QCOMPARE(gThreads.get(), std::string("4"));
  }

  void threadCountStaysWithinItsRange() {
    Environment env(Lines({"[Jotpin/2]", "  Threads=64"}));
    {
      Notebook nb;
      auto* spin = nb.control<QSpinBox>(ID_O_THREADS, ThreadsPage::kThreads);
      spin->stepUp();
      QCOMPARE(spin->value(), 64);
      // Seventy steps down from 64 would reach -6 without a limit. The count stops at 1, and that
      // is what the profile gets.
      for (int i = 0; i < 70; ++i) spin->stepDown();
      nb.done();
    }
    QCOMPARE(env.value("Threads"), std::string("1"));
  }
};

JOTPIN_QTEST_MAIN(TestOptionPages)
#include "test_option_pages.moc"
