// The names page: Add, Delete and Modify with their message boxes, the double-click target,
// the reverse lookup of dotted hosts, the four options and what the page writes at closing.
#include <QCheckBox>
#include <QLineEdit>
#include <array>
#include <vector>

#include "foundation/settings.h"
#include "network/hostnames.h"
#include "network/known_hosts.h"
#include "notebook/page_names.h"
#include "notebook_fixture.h"
#include "support/qt_test_main.h"
#include "windows/address_book.h"
#include "windows/address_book_watch.h"
#include "windows/another_copy.h"
#include "windows/name_list.h"
#include "windows/note_test_support.h"
#include "windows/send_window.h"

using namespace nb;
using namespace NamesPage;

namespace {

constexpr ULONG kPage = NamesPage::kId;

const char* const kHostInList =
    "This host is already in the list.  Modify the name to change Name or Port";

// The page's boxes: OK, the information icon, movable.
constexpr ULONG kOkBox = MB_OK | MB_INFORMATION | MB_MOVEABLE;

// First names first unless the settings say otherwise.
std::string ThreeEntries(std::string settings) {
  if (settings.find("LastNameFirst") == std::string::npos)
    settings += (settings.empty() ? "" : "\r\n") + std::string("  LastNameFirst=No");
  return Lines({"[Jotpin/2]", settings, "", "[Jotpin/2_Names]", "  Name0001=Ann Lee",
                "  Host0001=alpha", "  Port0001=6711", "  Name0002=Bob Ray", "  Host0002=beta",
                "  Port0002=7000", "  Name0003=Cy Dee", "  Host0003=gamma", "  Port0003=6711",
                "  NameCount=3"});
}

struct Page {
  Notebook& nb;
  NameList* list() const { return nb.control<NameList>(kPage, kList); }
  QLineEdit* field(ULONG id) const { return nb.control<QLineEdit>(kPage, id); }
  void type(ULONG id, const QString& text) const {
    field(id)->clear();
    QTest::keyClicks(field(id), text);
  }
  void fill(const QString& name, const QString& host, const QString& port = {}) const {
    type(kName, name);
    type(kHost, host);
    if (field(kPort)->isEnabled()) type(kPort, port);
  }
  void press(ULONG id) const { nb.click(kPage, id); }
  // A double click on the row, as a person gives it.
  void doubleClick(int row) const {
    NameList* l = list();
    QCoreApplication::processEvents();  // the page just turned to is laid out
    const QRect r = l->visualRect(l->model()->index(row, NameList::kNameColumn));
    // The first click of the two, then the second that makes it a double click.
    QTest::mousePress(l->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, r.center());
  }
  QStringList column(int column) const {
    QStringList out;
    for (int row = 0; row < list()->count(); ++row)
      out << list()->model()->index(row, column).data().toString();
    return out;
  }
  void select(std::initializer_list<int> rows) const {
    list()->clearSelection();
    for (int row : rows) list()->setRecordSelected(list()->record(row), true);
  }
};

QStringList Titles() {
  QStringList out;
  for (const auto& b : MessageBoxSeam::shown()) out << b.title;
  return out;
}

std::string Lookup127() {
  const std::string name = LookupAddress(DottedToAddress("127.0.0.1"));
  return name.empty() ? std::string("127.0.0.1") : name;
}

// Another copy's names page, while this one stays open.
void AnotherCopyEdits(const std::vector<std::array<std::string, 3>>& add,
                      const std::vector<std::string>& remove = {}) {
  another_copy::Edits(add, remove);
}

// The names section as "name host port" lines, in file order.
QStringList StoredBook(const Environment& env) {
  QStringList out;
  for (int n = 1;; ++n) {
    const std::string name = env.names(std::string(NumberedKey("Name", n)));
    if (name == "<missing>") break;
    out << QString::fromStdString(name + " " + env.names(std::string(NumberedKey("Host", n))) +
                                  " " + env.names(std::string(NumberedKey("Port", n))));
  }
  return out;
}

}  // namespace

class TestPageNames : public QObject {
  Q_OBJECT

 private slots:
  void init() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  void fillsFromTheAddressBookAndSettings() {
    Environment env(ThreeEntries("  LastNameFirst=Yes"));
    Notebook nb;
    Page p{nb};
    QVERIFY(QTest::qWaitForWindowExposed(nb.frame()));
    QCOMPARE(p.column(NameList::kNameColumn),
             QStringList({"Dee, Cy", "Lee, Ann", "Ray, Bob"}));  // sorted by last name
    QCOMPARE(p.column(NameList::kPortColumn), QStringList({"6711", "6711", "6711"}));
    QVERIFY(nb.control<QCheckBox>(kPage, kSort)->isChecked());
    QVERIFY(nb.control<QCheckBox>(kPage, kLastFirst)->isChecked());
    QVERIFY(nb.control<QCheckBox>(kPage, kPort6711)->isChecked());
    QVERIFY(nb.control<QCheckBox>(kPage, kReverse)->isChecked());
    QVERIFY(!p.field(kPort)->isEnabled());
    QVERIFY(!nb.page(kPage)->control(kPortLabel)->isEnabled());
    QCOMPARE(p.field(kName)->maxLength(), 64);
    QCOMPARE(p.field(kHost)->maxLength(), 256);
    QCOMPARE(p.field(kPort)->maxLength(), 32);
    QVERIFY(nb.control<QPushButton>(kPage, kAdd)->isDefault());
    // The split bar at 40 per cent of the list's width.
    QVERIFY(p.list()->splitBarPosition() > 79);
  }

  void untouchedPageWritesOnlyTheSplitBar() {
    const std::string profile = ThreeEntries("  SplitPercentConfig=150");
    Environment env(profile);
    {
      Notebook nb;
      nb.done();
    }
    QCOMPARE(env.profile(), profile);
    QCOMPARE(gSplitPercentC.get(), std::string("150"));
  }

  void addWithADottedHostAndLastNameFirst() {
    Environment env(Lines({"[Jotpin/2]", "  LastNameFirst=Yes", "  ReverseLookup=Yes"}));
    {
      Notebook nb;
      Page p{nb};
      p.fill("Ann Lee", "127.0.0.1");
      p.press(kAdd);
      QCOMPARE(p.column(NameList::kNameColumn), QStringList({"Lee, Ann"}));
      // The name comes from the lookup, off the window thread.
      QTRY_COMPARE_WITH_TIMEOUT(p.column(NameList::kHostColumn),
                                QStringList({QString::fromStdString(Lookup127())}), 20000);
      QCOMPARE(p.column(NameList::kPortColumn), QStringList({"6711"}));
      QVERIFY(p.list()->isRecordSelected(p.list()->record(0)));
      for (ULONG id : {kName, kHost, kPort}) QVERIFY(p.field(id)->text().isEmpty());
      nb.done();
    }
    QCOMPARE(env.names("Name0001"), std::string("Ann Lee"));
    QCOMPARE(env.names("Host0001"), Lookup127());
    QCOMPARE(env.names("Port0001"), std::string("6711"));  // stored while "Port 6711" is on
    QCOMPARE(env.names("NameCount"), std::string("1"));
  }

  // Two copies on one machine, as the help page tells it: on a fresh profile "Port 6711" is
  // ticked and greys out the port; cleared, the other copy's port is typed and stored.
  void theTwoCopiesRecipeStoresTheOtherPort() {
    QFile help(QStringLiteral(":/help/two-copies.html"));
    QVERIFY(help.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(help.readAll());
    QVERIFY2(page.contains(QStringLiteral("clear the <b>Port 6711</b> box")),
             "the help page tells to clear the box");
    Environment env(Lines({"[Jotpin/2]", "  MyName=Pat"}));
    {
      Notebook nb;
      Page p{nb};
      auto* box = nb.control<QCheckBox>(kPage, kPort6711);
      QVERIFY(box->isChecked());
      QVERIFY(!p.field(kPort)->isEnabled());
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
      QVERIFY(!box->isChecked());
      QVERIFY(p.field(kPort)->isEnabled());
      p.fill("Copy B", "127.0.0.1", "6712");
      p.press(kAdd);
      QCOMPARE(p.column(NameList::kPortColumn), QStringList({"6712"}));
      QTRY_COMPARE_WITH_TIMEOUT(p.column(NameList::kHostColumn),
                                QStringList({QString::fromStdString(Lookup127())}), 20000);
      nb.done();
    }
    QCOMPARE(env.names("Host0001"), Lookup127());
    QCOMPARE(env.names("Port0001"), std::string("6712"));
  }

  // A name server that does not answer holds up no click: the entry is added with the dotted
  // host at once, the page goes on answering, and the name replaces the address when it comes.
  void aDottedHostIsLookedUpOffTheWindowThread() {
    Environment env(Lines({"[Jotpin/2]", "  ReverseLookup=Yes", "  LastNameFirst=No"}));
    notetest::HeldResolver resolver(DottedToAddress("10.1.2.3"), "peer.example");
    {
      Notebook nb;
      Page p{nb};
      p.fill("Ann Lee", "10.1.2.3");
      p.press(kAdd);
      QCOMPARE(p.column(NameList::kHostColumn), QStringList({"10.1.2.3"}));
      p.fill("Bob Ray", "beta");
      p.press(kAdd);
      QCOMPARE(p.column(NameList::kHostColumn), QStringList({"10.1.2.3", "beta"}));
      resolver.release();
      QTRY_COMPARE_WITH_TIMEOUT(p.column(NameList::kHostColumn),
                                QStringList({"peer.example", "beta"}), 20000);
      nb.done();
    }
    QCOMPARE(env.names("Host0001"), std::string("peer.example"));
    QCOMPARE(env.names("Host0002"), std::string("beta"));
  }

  void reverseLookupBoxTakesEffectAtOnce() {
    Environment env(Lines({"[Jotpin/2]", "  ReverseLookup=Yes", "  LastNameFirst=No"}));
    {
      Notebook nb;
      Page p{nb};
      p.press(kReverse);
      QCOMPARE(gReverseLookup.get(), std::string("No"));
      QCOMPARE(env.value("ReverseLookup"), std::string("Yes"));  // the file at closing
      p.fill("Ann Lee", "127.0.0.1");
      p.press(kAdd);
      QCOMPARE(p.column(NameList::kNameColumn), QStringList({"Ann Lee"}));
      QCOMPARE(p.column(NameList::kHostColumn), QStringList({"127.0.0.1"}));
      nb.done();
    }
    QCOMPARE(env.value("ReverseLookup"), std::string("No"));
  }

  // The box takes effect at once for the receive service, is stored at closing, and a saved book
  // is what the service knows.
  void onlyKnownHostsBox() {
    Environment env(Lines({"[Jotpin/2]", "  ReverseLookup=No"}));
    {
      Notebook nb;
      Page p{nb};
      QVERIFY(!nb.control<QCheckBox>(kPage, kOnlyKnownHosts)->isChecked());
      p.press(kOnlyKnownHosts);
      QCOMPARE(gOnlyKnownHosts.get(), std::string("Yes"));
      QVERIFY(!env.has("OnlyKnownHosts"));
      p.fill("Ann Lee", "127.0.0.9");
      p.press(1004);
      nb.done();
    }
    QCOMPARE(env.value("OnlyKnownHosts"), std::string("Yes"));
    QVERIFY(WaitKnownHostsResolved(std::chrono::seconds(20)));
    QVERIFY(IsKnownHost(DottedToAddress("127.0.0.9")));
    QVERIFY(!IsKnownHost(DottedToAddress("127.0.0.8")));
  }

  void addOfAHostAlreadyInTheList() {
    Environment env(ThreeEntries("  SortNameList=No"));
    const std::string before = env.profile();
    {
      Notebook nb;
      Page p{nb};
      p.fill("Dan Fox", "beta");
      MessageBoxSeam::setNextAnswer(MBID_OK);
      p.press(kAdd);
      QCOMPARE(MessageBoxSeam::shown().size(), 1);
      QCOMPARE(MessageBoxSeam::shown()[0].text, QString::fromLatin1(kHostInList));
      QCOMPARE(MessageBoxSeam::shown()[0].title, QStringLiteral("Host already in list"));
      QCOMPARE(MessageBoxSeam::shown()[0].style, kOkBox);
      QCOMPARE(p.list()->count(), 3);
      QCOMPARE(p.field(kName)->text(), QStringLiteral("Dan Fox"));
      QCOMPARE(p.field(kHost)->text(), QStringLiteral("beta"));
      // The test is case-sensitive.
      p.type(kHost, "Beta");
      p.press(kAdd);
      QCOMPARE(MessageBoxSeam::shown().size(), 1);
      QCOMPARE(p.column(NameList::kHostColumn), QStringList({"alpha", "beta", "gamma", "Beta"}));
      nb.done();
    }
    QCOMPARE(env.names("Name0004"), std::string("Dan Fox"));
    QCOMPARE(env.names("Host0004"), std::string("Beta"));
  }

  // The duplicate test looks at the host as typed; the reverse lookup comes after it.
  void duplicateTestUsesTheHostAsTyped() {
    const std::string looked = Lookup127();
    if (looked == "127.0.0.1") QSKIP("the resolver gives no name for 127.0.0.1");
    Environment env(
        Lines({"[Jotpin/2]", "  ReverseLookup=Yes", "  SortNameList=No", "  LastNameFirst=No", "",
               "[Jotpin/2_Names]", "  Name0001=Ann Lee", "  Host0001=" + looked,
               "  Name0002=Bob Ray", "  Host0002=127.0.0.1", "  NameCount=2"}));
    Notebook nb;
    Page p{nb};
    // Typed "127.0.0.1" matches Bob's host as stored, though it would look up as Ann's.
    p.fill("Cy Dee", "127.0.0.1");
    MessageBoxSeam::setNextAnswer(MBID_OK);
    p.press(kAdd);
    QCOMPARE(Titles(), QStringList({"Host already in list"}));
    QCOMPARE(p.list()->count(), 2);
    // With Bob's entry gone, the typed address matches no host and is added, looked up.
    p.list()->removeRecord(p.list()->record(1));
    p.fill("Cy Dee", "127.0.0.1");
    p.press(kAdd);
    QCOMPARE(Titles(), QStringList({"Host already in list"}));
    QTRY_COMPARE_WITH_TIMEOUT(
        p.column(NameList::kHostColumn),
        QStringList({QString::fromStdString(looked), QString::fromStdString(looked)}), 20000);
  }

  void addAndModifyRefuseAnEmptyName() {
    Environment env(ThreeEntries("  SortNameList=No"));
    const std::string before = env.profile();
    {
      Notebook nb;
      Page p{nb};
      QVERIFY(QTest::qWaitForWindowExposed(nb.frame()));
      p.fill("", "delta");
      MessageBoxSeam::setNextAnswer(MBID_OK);
      p.press(kAdd);
      p.doubleClick(1);
      p.type(kName, "");
      MessageBoxSeam::setNextAnswer(MBID_OK);
      p.press(kModify);
      QCOMPARE(Titles(), QStringList({"No name", "No name"}));
      QCOMPARE(p.list()->count(), 3);
      QCOMPARE(p.column(NameList::kNameColumn), QStringList({"Ann Lee", "Bob Ray", "Cy Dee"}));
      nb.done();
    }
    // Nothing changed, so the address book was not rewritten.
    QCOMPARE(env.names("Name0002"), std::string("Bob Ray"));
    QCOMPARE(env.names("NameCount"), std::string("3"));
  }

  void modifyTheDoubleClickedEntry() {
    Environment env(ThreeEntries("  SortNameList=No\r\n  LastNameFirst=Yes\r\n  Default6711=No"));
    {
      Notebook nb;
      Page p{nb};
      QVERIFY(QTest::qWaitForWindowExposed(nb.frame()));
      p.doubleClick(1);
      QCOMPARE(p.field(kName)->text(), QStringLiteral("Bob Ray"));
      QCOMPARE(p.field(kHost)->text(), QStringLiteral("beta"));
      QCOMPARE(p.field(kPort)->text(), QStringLiteral("7000"));
      // Its own host is no duplicate.
      p.type(kName, "Robert Ray");
      p.type(kPort, "123456789");
      p.press(kModify);
      QVERIFY(MessageBoxSeam::shown().isEmpty());
      QCOMPARE(p.column(NameList::kNameColumn),
               QStringList({"Lee, Ann", "Ray, Robert", "Dee, Cy"}));  // not re-sorted
      QCOMPARE(p.column(NameList::kPortColumn), QStringList({"6711", "1234567", "6711"}));
      for (ULONG id : {kName, kHost, kPort}) QVERIFY(p.field(id)->text().isEmpty());
      // The target is forgotten after a Modify.
      MessageBoxSeam::setNextAnswer(MBID_OK);
      p.press(kModify);
      QCOMPARE(Titles(), QStringList({"No record was selected"}));
      nb.done();
    }
    QCOMPARE(env.names("Name0002"), std::string("Robert Ray"));
    QCOMPARE(env.names("Host0002"), std::string("beta"));
    QCOMPARE(env.names("Port0002"), std::string("1234567"));
    QCOMPARE(env.names("Port0001"), std::string("6711"));
  }

  void modifyToAHostAnotherEntryHas() {
    Environment env(ThreeEntries("  SortNameList=No"));
    Notebook nb;
    Page p{nb};
    QVERIFY(QTest::qWaitForWindowExposed(nb.frame()));
    p.doubleClick(0);
    p.type(kHost, "gamma");
    MessageBoxSeam::setNextAnswer(MBID_OK);
    p.press(kModify);
    QCOMPARE(MessageBoxSeam::shown().size(), 1);
    QCOMPARE(MessageBoxSeam::shown()[0].text,
             QStringLiteral("Host name is already in the list, change the host."));
    QCOMPARE(MessageBoxSeam::shown()[0].title, QStringLiteral("Duplicate Host"));
    QCOMPARE(MessageBoxSeam::shown()[0].style, kOkBox);
    QCOMPARE(p.column(NameList::kHostColumn), QStringList({"alpha", "beta", "gamma"}));
    // The target stays, so a corrected host goes through; a dotted one is looked up.
    p.type(kHost, "127.0.0.1");
    p.press(kModify);
    QCOMPARE(MessageBoxSeam::shown().size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(std::string(p.list()->record(0)->pszHost), Lookup127(), 20000);
  }

  void modifyWithoutADoubleClick() {
    Environment env(ThreeEntries(""));
    Notebook nb;
    Page p{nb};
    p.select({0});
    p.fill("Zed", "zeta");
    MessageBoxSeam::setNextAnswer(MBID_OK);
    p.press(kModify);
    QCOMPARE(MessageBoxSeam::shown().size(), 1);
    QCOMPARE(MessageBoxSeam::shown()[0].text,
             QStringLiteral("You must 'Double Click' a name before you can modify it."));
    QCOMPARE(MessageBoxSeam::shown()[0].title, QStringLiteral("No record was selected"));
    QCOMPARE(MessageBoxSeam::shown()[0].style, kOkBox);
    QCOMPARE(p.column(NameList::kNameColumn), QStringList({"Ann Lee", "Bob Ray", "Cy Dee"}));
  }

  void deleteOfThreeEntries_data() {
    QTest::addColumn<std::string>("areYouSure");
    QTest::addColumn<ULONG>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<int>("boxes");
    QTest::newRow("asked, Yes") << std::string("Yes") << MBID_YES << true << 1;
    QTest::newRow("asked, No") << std::string("Yes") << MBID_NO << false << 1;
    QTest::newRow("not asked") << std::string("No") << ULONG(0) << true << 0;
  }
  void deleteOfThreeEntries() {
    QFETCH(std::string, areYouSure);
    QFETCH(ULONG, answer);
    QFETCH(bool, deleted);
    QFETCH(int, boxes);
    Environment env(
        ThreeEntries("  DebugLog=Yes\r\n  SortNameList=No\r\n  AreYouSure=" + areYouSure) +
        Lines({"  Name0004=Dan Fox", "  Host0004=delta"}));
    {
      Notebook nb;
      Page p{nb};
      QCOMPARE(p.list()->count(), 4);
      QVERIFY(QTest::qWaitForWindowExposed(nb.frame()));
      p.doubleClick(2);  // the target goes with its entry
      p.select({0, 1, 2});
      if (answer != 0) MessageBoxSeam::setNextAnswer(answer);
      p.press(kDelete);
      QCOMPARE(MessageBoxSeam::shown().size(), boxes);
      if (boxes == 1) {
        QCOMPARE(MessageBoxSeam::shown()[0].text, QStringLiteral("Delete Selected Names?"));
        QCOMPARE(MessageBoxSeam::shown()[0].title, QStringLiteral("Delete Names"));
        QCOMPARE(MessageBoxSeam::shown()[0].style,
                 static_cast<ULONG>(MB_YESNO | MB_INFORMATION | MB_MOVEABLE));
      }
      QCOMPARE(p.list()->count(), deleted ? 1 : 4);
      if (deleted) {
        MessageBoxSeam::setNextAnswer(MBID_OK);
        p.press(kModify);
        QCOMPARE(Titles().last(), QStringLiteral("No record was selected"));
      }
      nb.done();
    }
    const auto lines = env.debugLines();
    QCOMPARE(std::count(lines.begin(), lines.end(), "Deleting Record"), deleted ? 3 : 0);
    if (deleted) {
      QCOMPARE(env.names("Name0001"), std::string("Dan Fox"));
      QCOMPARE(env.names("Host0001"), std::string("delta"));
      QCOMPARE(env.names("Name0002"), std::string("<missing>"));
      QCOMPARE(env.names("NameCount"), std::string("1"));
    } else {
      QCOMPARE(env.names("Name0003"), std::string("Cy Dee"));
      QCOMPARE(env.names("NameCount"), std::string("3"));  // not rewritten
    }
  }

  void port6711KeepsTheStoredPorts() {
    Environment env(ThreeEntries("  Default6711=No\r\n  SortNameList=No"));
    {
      Notebook nb;
      Page p{nb};
      QVERIFY(p.field(kPort)->isEnabled());
      QCOMPARE(p.column(NameList::kPortColumn), QStringList({"6711", "7000", "6711"}));
      p.press(kPort6711);
      QVERIFY(!p.field(kPort)->isEnabled());
      p.fill("Dan Fox", "delta");
      p.press(kAdd);
      QCOMPARE(p.column(NameList::kPortColumn), QStringList({"6711", "7000", "6711", "6711"}));
      nb.done();
    }
    QCOMPARE(env.value("Default6711"), std::string("Yes"));
    QCOMPARE(env.names("NameCount"), std::string("4"));
    QCOMPARE(env.names("Port0002"), std::string("7000"));
    QCOMPARE(env.names("Port0004"), std::string("6711"));
    {
      // While on, every entry shows 6711; a Modify keeps the stored port.
      Notebook nb;
      Page p{nb};
      QVERIFY(QTest::qWaitForWindowExposed(nb.frame()));
      QCOMPARE(p.column(NameList::kPortColumn), QStringList({"6711", "6711", "6711", "6711"}));
      p.doubleClick(1);
      p.type(kName, "Robert Ray");
      p.press(kModify);
      QCOMPARE(p.column(NameList::kPortColumn), QStringList({"6711", "6711", "6711", "6711"}));
      // Turned off: the entries' own ports come back at the next load.
      p.press(kPort6711);
      nb.done();
    }
    QCOMPARE(env.value("Default6711"), std::string("No"));
    QCOMPARE(env.names("Name0002"), std::string("Robert Ray"));
    QCOMPARE(env.names("Port0002"), std::string("7000"));
    Notebook nb;
    Page p{nb};
    QCOMPARE(p.column(NameList::kPortColumn), QStringList({"6711", "7000", "6711", "6711"}));
  }

  // Two copies of the program on one machine: the same host on another port is another entry.
  void theSameHostOnAnotherPortIsNoDuplicate() {
    Environment env(ThreeEntries("  SortNameList=No\r\n  Default6711=No"));
    {
      Notebook nb;
      Page p{nb};
      p.fill("Bob Two", "beta", "7001");
      p.press(kAdd);
      QVERIFY(MessageBoxSeam::shown().isEmpty());
      p.fill("Bob Three", "beta", "7000");
      MessageBoxSeam::setNextAnswer(MBID_OK);
      p.press(kAdd);
      QCOMPARE(Titles(), QStringList({"Host already in list"}));
      QCOMPARE(p.column(NameList::kHostColumn), QStringList({"alpha", "beta", "gamma", "beta"}));
      QCOMPARE(p.column(NameList::kPortColumn), QStringList({"6711", "7000", "6711", "7001"}));
      nb.done();
    }
    QCOMPARE(env.names("Host0004"), std::string("beta"));
    QCOMPARE(env.names("Port0004"), std::string("7001"));
  }

  // After Add or Modify only that entry is selected, so the next Delete removes it alone.
  void addAndModifySelectOnlyTheirEntry() {
    Environment env(ThreeEntries(""));
    Notebook nb;
    Page p{nb};
    QVERIFY(QTest::qWaitForWindowExposed(nb.frame()));
    QCOMPARE(p.list()->selectedRecords().size(), std::size_t{1});  // the sort selects the first
    p.fill("Dan Fox", "delta");
    p.press(kAdd);
    std::vector<PNAMEENTRY> selected = p.list()->selectedRecords();
    QCOMPARE(selected.size(), std::size_t{1});
    QCOMPARE(std::string(selected[0]->Record.pszIcon), std::string("Dan Fox"));

    p.doubleClick(1);
    p.select({0, 1, 2});
    p.type(kName, "Robert Ray");
    p.press(kModify);
    selected = p.list()->selectedRecords();
    QCOMPARE(selected.size(), std::size_t{1});
    QCOMPARE(std::string(selected[0]->Record.pszIcon), std::string("Robert Ray"));
    MessageBoxSeam::setNextAnswer(MBID_YES);
    p.press(kDelete);
    QCOMPARE(p.column(NameList::kNameColumn), QStringList({"Ann Lee", "Cy Dee", "Dan Fox"}));
  }

  void optionsWithoutListChanges_data() {
    QTest::addColumn<ULONG>("box");
    QTest::addColumn<std::string>("key");
    QTest::newRow("Sort") << ULONG(kSort) << std::string("SortNameList");
    QTest::newRow("Last name first") << ULONG(kLastFirst) << std::string("LastNameFirst");
    QTest::newRow("Port 6711") << ULONG(kPort6711) << std::string("Default6711");
    QTest::newRow("Reverse Lookup") << ULONG(kReverse) << std::string("ReverseLookup");
    QTest::newRow("Only known hosts") << ULONG(kOnlyKnownHosts) << std::string("OnlyKnownHosts");
  }
  // Each box writes its setting only; the names section stays as it was, and the list on screen
  // keeps its order.
  void optionsWithoutListChanges() {
    QFETCH(ULONG, box);
    QFETCH(std::string, key);
    const std::string profile = ThreeEntries(
        "  SplitPercentConfig=150\r\n  SortNameList=Yes\r\n  LastNameFirst=Yes\r\n"
        "  Default6711=Yes\r\n  ReverseLookup=Yes\r\n  OnlyKnownHosts=Yes");
    Environment env(profile);
    {
      Notebook nb;
      Page p{nb};
      const QStringList names = p.column(NameList::kNameColumn);
      p.press(box);
      QCOMPARE(p.column(NameList::kNameColumn), names);
      nb.done();
    }
    QCOMPARE(env.value(key), std::string("No"));
    std::string expected = profile;
    const std::string line = "  " + key + "=Yes\r\n";
    expected.replace(expected.find(line), line.size(), "  " + key + "=No\r\n");
    QCOMPARE(env.profile(), expected);
  }

  // The list was built last name first; the mode changes at closing, the names are turned back
  // by the mode they were built in.
  void lastNameFirstIsNotedBeforeItIsStored() {
    Environment env(ThreeEntries("  LastNameFirst=Yes\r\n  SortNameList=No"));
    {
      Notebook nb;
      Page p{nb};
      p.press(kLastFirst);
      p.fill("Dan Fox", "delta");
      p.press(kAdd);
      QCOMPARE(p.column(NameList::kNameColumn).last(), QStringLiteral("Fox, Dan"));
      nb.done();
    }
    QCOMPARE(env.value("LastNameFirst"), std::string("No"));
    QCOMPARE(env.names("Name0001"), std::string("Ann Lee"));
    QCOMPARE(env.names("Name0004"), std::string("Dan Fox"));
    // The next load shows first names first.
    Notebook nb;
    QCOMPARE(Page{nb}.column(NameList::kNameColumn).first(), QStringLiteral("Ann Lee"));
  }

  // The send window and this page, open at once, each keep the book in a list of their own: an
  // entry added here goes into this page's list alone, and the send window's closing frees
  // nothing of this page's, which still shows its entries and saves them.
  void aSendWindowOpenMeanwhileKeepsItsOwnList() {
    Environment env(ThreeEntries("  ReverseLookup=No"));
    {
      Notebook nb;
      Page p{nb};
      const HWND send = OpenSEND();
      QVERIFY(DialogFromHwnd(send) != nullptr);
      NameList* sendList = DialogFromHwnd(send)->control<NameList>(SendWindow::kList);
      auto sendNames = [sendList] {
        QStringList out;
        for (int row = 0; row < sendList->count(); ++row)
          out << sendList->model()->index(row, NameList::kNameColumn).data().toString();
        return out;
      };
      const QStringList three = {"Ann Lee", "Bob Ray", "Cy Dee"};
      QCOMPARE(sendNames(), three);
      p.fill("Dee Fay", "delta");
      p.press(kAdd);
      QCOMPARE(p.column(NameList::kNameColumn), three + QStringList{"Dee Fay"});
      QCOMPARE(sendNames(), three);

      WinPostMsg(send, WM_CLOSE, 0, 0);
      QTRY_VERIFY(DialogFromHwnd(send) == nullptr);
      QCOMPARE(p.column(NameList::kNameColumn), three + QStringList{"Dee Fay"});
      QCOMPARE(p.column(NameList::kHostColumn), QStringList({"alpha", "beta", "gamma", "delta"}));
      p.fill("Eve Moss", "epsilon");
      p.press(kAdd);
      QCOMPARE(p.column(NameList::kNameColumn), three + QStringList({"Dee Fay", "Eve Moss"}));
      nb.done();
    }
    QCOMPARE(StoredBook(env),
             QStringList({"Ann Lee alpha 6711", "Bob Ray beta 7000", "Cy Dee gamma 6711",
                          "Dee Fay delta 6711", "Eve Moss epsilon 6711"}));
  }

  // Two copies share one address book: this page's save applies its own edits to the book the
  // other copy saved meanwhile, even when this page was not told of that save.
  void aSaveKeepsWhatAnotherCopySavedMeanwhile() {
    Environment env(Lines({"[Jotpin/2]", "  ReverseLookup=No", "  LastNameFirst=No"}));
    AnotherCopyEdits({{"Carol King", "gamma", "6711"}, {"Dan Fox", "delta", "6711"}});
    {
      Notebook nb;
      Page p{nb};
      QCOMPARE(p.column(NameList::kNameColumn), QStringList({"Carol King", "Dan Fox"}));
      // The other copy adds Alice and deletes Dan; this page, opened earlier, adds Bob.
      AnotherCopyEdits({{"Alice Ray", "alpha", "6711"}}, {"Dan Fox"});
      p.fill("Bob Lee", "beta");
      p.press(kAdd);
      nb.done();
    }
    QCOMPARE(StoredBook(env),
             QStringList({"Bob Lee beta 6711", "Carol King gamma 6711", "Alice Ray alpha 6711"}));
  }

  // With the profile watched, as the program watches it from start-up, the page shows another
  // copy's save at once; entries this page added, deleted or changed and not yet saved stay so,
  // and an entry the other copy deleted can no longer be modified.
  void anotherCopysSaveShowsAndThisPagesEditsStay() {
    Environment env(Lines({"[Jotpin/2]", "  ReverseLookup=No", "  LastNameFirst=Yes"}));
    AnotherCopyEdits({{"Carol King", "gamma", "6711"},
                      {"Dan Fox", "delta", "6711"},
                      {"Eve Moss", "epsilon", "6711"}});
    WatchAddressBook();
    {
      Notebook nb;
      Page p{nb};
      QCOMPARE(p.column(NameList::kNameColumn),
               QStringList({"Fox, Dan", "King, Carol", "Moss, Eve"}));
      p.fill("Bob Lee", "beta");
      p.press(kAdd);
      p.select({1});  // King, Carol
      MessageBoxSeam::setNextAnswer(MBID_YES);
      p.press(kDelete);
      QCOMPARE(p.column(NameList::kNameColumn), QStringList({"Fox, Dan", "Lee, Bob", "Moss, Eve"}));
      QVERIFY(QTest::qWaitForWindowExposed(nb.frame()));
      p.doubleClick(0);  // Dan, into the fields for Modify
      QCOMPARE(p.field(kName)->text(), QStringLiteral("Dan Fox"));
      // The other copy adds Alice, deletes Dan and moves Eve to another host.
      AnotherCopyEdits({{"Alice Ray", "alpha", "6711"}, {"Eve Moss", "eps2", "6711"}},
                       {"Fox, Dan", "Moss, Eve"});
      QTRY_COMPARE_WITH_TIMEOUT(p.column(NameList::kNameColumn),
                                QStringList({"Lee, Bob", "Moss, Eve", "Ray, Alice"}), 30000);
      QCOMPARE(p.column(NameList::kHostColumn), QStringList({"beta", "eps2", "alpha"}));
      MessageBoxSeam::clear();
      MessageBoxSeam::setNextAnswer(MBID_OK);
      p.press(kModify);
      QCOMPARE(Titles(), QStringList({"No record was selected"}));
      nb.done();
    }
    QCOMPARE(StoredBook(env),
             QStringList({"Bob Lee beta 6711", "Eve Moss eps2 6711", "Alice Ray alpha 6711"}));
  }

  void splitBarIsStoredWhereItStands() {
    Environment env(ThreeEntries("  SplitPercentConfig=120"));
    {
      Notebook nb;
      Page p{nb};
      QCOMPARE(p.list()->splitBarPosition(), 120);
      p.list()->setSplitBarPosition(140);
      nb.done();
    }
    QCOMPARE(env.value("SplitPercentConfig"), std::string("140"));
    QCOMPARE(gSplitPercentC.get(), std::string("140"));
  }
};

JOTPIN_QTEST_MAIN(TestPageNames)
#include "test_page_names.moc"
