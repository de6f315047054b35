// The address book: loading and saving the names section, the list operations on a window's
// list, the name conversions, and the list control itself.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <tuple>

#include "foundation/log.h"
#include "foundation/pool.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "notebook/page_names.h"
#include "support/qt_test_main.h"
#include "support/support.h"
#include "windows/address_book.h"
#include "windows/dialog.h"
#include "windows/name_list.h"
#include "windows/services.h"

namespace {

// The names page's list and name field.
constexpr ULONG kListId = NamesPage::kList;
constexpr ULONG kFieldId = NamesPage::kName;

// One WM_CONTROL message as the dialog procedure received it: mp1 carries the control id in its
// low half and the notification code in its high half, mp2 the record.
struct Control {
  USHORT id;
  USHORT code;
  PNAMEENTRY record;
};
// Filled by ListProc and emptied by init() before each test. A test that looks at last() clears it
// between steps, so that an earlier message can't pass for the one it waits for.
QList<Control> gControls;

// Records what the list tells its owner and answers 0; all other messages get the default
// handling, which the dialog needs to work as a window.
DialogResult ListProc(Dialog*, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_CONTROL) return kDefaultHandling;
  gControls.append({SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), reinterpret_cast<PNAMEENTRY>(mp2)});
  return 0;
}

// A profile from lines, with the CR LF line ends the writer uses.
std::string Profile(std::initializer_list<std::string> lines) {
  // An empty item becomes a bare CR LF, the blank line that stands between two sections in these
  // profiles.
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// Pads the number to four digits, as the profile keys have it: Key("Name", 7) gives "Name0007" and
// Key("Host", 1499) gives "Host1499".
std::string Key(const char* prefix, int n) {
  char key[32];
  std::snprintf(key, sizeof key, "%s%04d", prefix, n);
  return key;
}

// Holds copies of a record's texts, so entries compare by content and stay valid after the record
// or its pool is gone.
struct Entry {
  std::string name;
  std::string host;
  std::string port;
  bool operator==(const Entry&) const = default;
};

// Reads what the list shows, in list order: the display name, which may be "Smith, John" for a
// stored "John Smith", and the port in use, which is 6711 for each entry while gP6711 is "Yes".
std::vector<Entry> ListEntries(const NameList* list) {
  std::vector<Entry> out;
  for (PNAMEENTRY r : list->records()) out.push_back({r->Record.pszIcon, r->pszHost, r->pszPort});
  return out;
}

// The load and the save, one key at a time through GetStringN and PutStringN: what the batch
// must give.
std::vector<Entry> ReferenceLoad() {
  std::vector<Entry> out;
  // The port starts as 6711 outside the loop. With gP6711 at "Yes" no port is read below, so that
  // value holds for each entry; otherwise GetStringN replaces it in each round.
  std::string name, host, port = "6711";
  for (int n = 1; n <= kMaxNames; ++n) {
    // A result other than 0 means there is no such name, and the first gap ends the load whatever
    // NameCount says.
    if (GetStringN(Key("Name", n), "", name, kNameTextSize) != 0) break;
    GetStringN(Key("Host", n), "", host, kNameTextSize);
    if (CheckNo(gP6711.get())) GetStringN(Key("Port", n), "6711", port, kPortTextSize);
    out.push_back({name, host, port});
  }
  return out;
}

// Takes display names, as ListEntries gives them, and turns them back into stored ones.
// `lastNameFirst` has to be the mode in which those names were built, or they are stored in the
// wrong order.
void ReferenceSave(const std::vector<Entry>& entries, bool lastNameFirst) {
  PutStringN("", "");
  int n = 0;
  for (const Entry& e : entries) {
    ++n;
    std::string stored;
    if (lastNameFirst)
      CvtFirstLast(e.name, stored);
    else
      stored = e.name;
    // An empty name is stored as one blank, so the entry reads back as " " and the load goes on to
    // the entries behind it.
    if (stored.empty()) stored = " ";
    PutStringN(Key("Name", n), stored);
    PutStringN(Key("Host", n), e.host);
    PutStringN(Key("Port", n), e.port);
  }
  PutStringN("NameCount", std::to_string(n));
}

// A dialog holding the list and an entry field, as the names page does, and its address book
// (the pool of `poolSize` bytes; 0: the pool could not be made).
class ListWindow {
 public:
  // Control ids must be attached before initialize(), and the book is opened last because it works
  // on the finished list. With a poolSize of 0 the window still opens; saveWithoutPoolKeepsTheFile
  // relies on that.
  explicit ListWindow(std::size_t poolSize = k1MegSize) {
    dlg_ = new Dialog(300, ListProc);
    list_ = new NameList(dlg_);
    list_->resize(300, 150);
    dlg_->addControl(kListId, list_);
    dlg_->addControl(kFieldId, new QLineEdit(dlg_));
    dlg_->initialize(false);
    book_.open(list_, poolSize);
  }
  // The book is closed first, while the list it was opened on still exists; the list is a child of
  // the dialog and goes with it.
  ~ListWindow() {
    book_.close();
    WinDestroyWindow(dlg_->hwnd());
  }
  Dialog* dlg() const { return dlg_; }
  NameList* list() const { return list_; }
  AddressBookList& book() { return book_; }

 private:
  Dialog* dlg_;
  NameList* list_;
  AddressBookList book_;
};

}  // namespace

// Qt Test calls init() before each test function and each data row, so every test starts with a
// folder of its own, no profile in it and the same settings. Tests write the profile first and
// then load it through a ListWindow.
class TestAddressBook : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  // Path of the test's usual profile. init() names it without creating it, so the file exists from
  // the first write or save on.
  std::string ini_;

  // Points the process-wide profile setting at a file; loads, saves and the one-by-one calls all
  // follow it from then on.
  void useFile(const std::string& path) { gINIFile.set(path); }

 private slots:
  // The settings are globals that outlive a test, so each one that a test here changes is put
  // back. Replacing dir_ also deletes the previous test's folder.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // The slash at the end is needed: file names such as JOTPIN2.DBG are appended to this text as
    // it stands.
    gDataPath.set(dir_->path().toStdString() + "/");
    ini_ = dir_->filePath("Jotpin2.INI").toStdString();
    useFile(ini_);
    gAppName.set("Jotpin/2");
    gDebugLog.set("No");
    gSortNameList.set("No");
    gLastNameFirst.set("No");
    gP6711.set("No");
    gControls.clear();
  }

  void loadStopsAtFirstMissingName() {
    WriteFileBytes(ini_, Profile({"[Jotpin/2_Names]", "  Name0001=Ann", "  Host0001=a",
                                  "  Name0003=Cy", "  Host0003=c", "  NameCount=3", ""}));
    ListWindow w;
    // Name0002 is missing, so the load ends after Ann. Cy is not reached, although the file has
    // the entry and NameCount says 3.
    QCOMPARE(LoadNameList(w.book()), 1);
    QCOMPARE(ListEntries(w.list()), (std::vector<Entry>{{"Ann", "a", "6711"}}));
  }

  void loadedRecordsAreLinkedInFileOrder() {
    WriteFileBytes(ini_, Profile({"[Jotpin/2_Names]", "  Name0001=Ann", "  Name0002=Bo",
                                  "  Name0003=Cy", "  NameCount=3", ""}));
    ListWindow w;
    QCOMPARE(LoadNameList(w.book()), 3);
    // Added after the load, so the link from Cy to Dee joins a loaded record to one made singly.
    PNAMEENTRY added = AddName(w.book(), "Dee", "d", "1");
    const auto& recs = w.list()->records();
    QCOMPARE(recs.size(), std::size_t{4});
    QCOMPARE(w.list()->model()->rowCount(), 4);
    // Each record must point to its neighbour in the list's own order; CheckHost logs these links
    // as it searches.
    for (std::size_t i = 0; i + 1 < recs.size(); ++i)
      QCOMPARE(recs[i]->Record.preccNextRecord, &recs[i + 1]->Record);
    QCOMPARE(recs[3], added);
    QCOMPARE(added->Record.preccNextRecord, nullptr);
    QCOMPARE(w.list()->model()->index(2, NameList::kNameColumn).data().toString(), QString("Cy"));
  }

  // The file offers 1600 entries and claims as many, but the load stops at kMaxNames. Entries are
  // numbered from 1 and records from 0, so the last record, 1498, holds N1499.
  void loadTakesAtMost1499Entries() {
    std::string text = "[Jotpin/2_Names]\r\n";
    for (int n = 1; n <= 1600; ++n)
      text += "  " + Key("Name", n) + "=N" + std::to_string(n) + "\r\n  " + Key("Host", n) + "=h" +
              std::to_string(n) + "\r\n";
    text += "  NameCount=1600\r\n\r\n";
    WriteFileBytes(ini_, text);
    ListWindow w;
    QCOMPARE(LoadNameList(w.book()), kMaxNames);
    QCOMPARE(w.list()->count(), kMaxNames);
    QCOMPARE(std::string(w.list()->record(kMaxNames - 1)->Record.pszIcon), std::string("N1499"));
  }

  void loadWithoutFileOrSectionIsEmpty() {
    ListWindow w;
    // init() has made the folder but no profile, so this load meets a missing file; the next one
    // meets a file without the names section.
    QCOMPARE(LoadNameList(w.book()), 0);
    WriteFileBytes(ini_, Profile({"[Jotpin/2]", "  MyName=Pat", ""}));
    QCOMPARE(LoadNameList(w.book()), 0);
    QCOMPARE(w.list()->count(), 0);
  }

  void portsAndDefault6711() {
    const std::string file = Profile({"[Jotpin/2_Names]", "  Name0001=Ann", "  Host0001=a",
                                      "  Port0001=123456789", "  Name0002=Bo", "  Host0002=b",
                                      "  Name0003=Cy", "  Port0003=99", "  NameCount=3", ""});
    WriteFileBytes(ini_, file);
    {
      // A nine-digit port reads as its first seven digits, a missing port as "6711" and a
      // missing host as "".
      ListWindow w;
      LoadNameList(w.book());
      QCOMPARE(
          ListEntries(w.list()),
          (std::vector<Entry>{{"Ann", "a", "1234567"}, {"Bo", "b", "6711"}, {"Cy", "", "99"}}));
    }
    gP6711.set("Yes");
    {
      // Every entry shows and uses 6711, but keeps its own port and writes it back.
      ListWindow w;
      LoadNameList(w.book());
      for (const Entry& e : ListEntries(w.list())) QCOMPARE(e.port, std::string("6711"));
      // The save writes the entries' own ports and not the 6711 on show. Ann's is already cut to
      // seven digits by the load, so 123456789 in the file becomes 1234567.
      QCOMPARE(SaveNameList(w.book(), false), 0);
      const std::string saved = ReadFileBytes(ini_);
      QVERIFY2(saved.find("  Name0001=Ann\r\n  Host0001=a\r\n  Port0001=1234567\r\n") !=
                   std::string::npos,
               saved.c_str());
      QVERIFY(saved.find("  Host0002=b\r\n  Port0002=6711\r\n") != std::string::npos);
      // Cy's empty host leaves no Host0003 line at all: the port follows the name directly. Bo,
      // who had no port line, gets one with the default 6711.
      QVERIFY(saved.find("  Name0003=Cy\r\n  Port0003=99\r\n  NameCount=3\r\n") !=
              std::string::npos);
    }
    gP6711.set("No");
    {
      // Turned off again: the entries' own ports are back.
      ListWindow w;
      // This reads the file that was saved while the setting was on, so it proves that the save
      // did not flatten the ports to 6711.
      LoadNameList(w.book());
      QCOMPARE(
          ListEntries(w.list()),
          (std::vector<Entry>{{"Ann", "a", "1234567"}, {"Bo", "b", "6711"}, {"Cy", "", "99"}}));
    }
  }

  // Two copies of the program on one machine listen on two ports: a duplicate is the same host
  // on the same port.
  void duplicateIsTheSameHostOnTheSamePort() {
    ListWindow w;
    PNAMEENTRY first = AddName(w.book(), "One", "alpha", "6711");
    // Same host as the first entry on another port: AddName itself takes both, and CheckHost tells
    // them apart by the port.
    PNAMEENTRY second = AddName(w.book(), "Two", "alpha", "6712");
    QCOMPARE(CheckHost(w.book(), "alpha", "6711"), first);
    QCOMPARE(CheckHost(w.book(), "alpha", "6712"), second);
    QCOMPARE(CheckHost(w.book(), "alpha", "6713"), nullptr);
    QCOMPARE(CheckHost(w.book(), "beta", "6711"), nullptr);
  }

  // A reply goes first to the port of the one entry for the sender's host and name, else of
  // the one entry for the host alone.
  void replyPortFromTheAddressBook() {
    gP6711.set("No");
    WriteFileBytes(
        ini_, Profile({"[Jotpin/2_Names]", "  Name0001=Ann", "  Host0001=127.0.0.1",
                       "  Port0001=6712", "  Name0002=Bob", "  Host0002=10.0.0.2; alpha",
                       "  Port0002=6713", "  Name0003=Cy", "  Host0003=10.0.0.3", "  Port0003=6714",
                       "  Name0004=Dee", "  Host0004=10.0.0.3", "  Port0004=6715", "  Name0005=Eve",
                       "  Host0005=beta", "  Port0005=x", "  NameCount=5", ""}));
    // The last column is the port expected, and 0 stands for no answer: host unknown, two entries
    // for the host that the name can't decide between, or a port that isn't a number.
    const struct {
      const char* host;
      const char* dotted;
      const char* name;
      ULONG port;
    } cases[] = {
        {"127.0.0.1", "127.0.0.1", "Zed", 6712},   // the host's one entry, whatever the name
        {"ALPHA", "10.9.9.9", "x", 6713},          // one host of a list, letter case aside
        {"gamma.example", "10.0.0.2", "x", 6713},  // by the dotted address
        {"10.0.0.3", "10.0.0.3", "dee", 6715},     // two for the host, one by name
        {"10.0.0.3", "10.0.0.3", "Zed", 0},        // two for the host, none by name
        {"beta", "", "Eve", 0},                    // a port without digits
        {"nowhere", "", "Ann", 0},
    };
    // No list window is open in this test: ReplyPortFor works from the profile on disk.
    for (const auto& c : cases) QCOMPARE(ReplyPortFor(c.host, c.dotted, c.name), c.port);
    gP6711.set("Yes");  // every port is then 6711
    QCOMPARE(ReplyPortFor("127.0.0.1", "", "Ann"), ULONG{6711});
  }

  void checkHostIsExactAndCaseSensitive() {
    // CheckHost writes its search to the debug log when this is on; the second half of the test
    // reads those lines.
    gDebugLog.set("Yes");
    ListWindow w;
    PNAMEENTRY upper = AddName(w.book(), "One", "Alpha", "6711");
    PNAMEENTRY both = AddName(w.book(), "Two", "alpha;beta", "6711");
    PNAMEENTRY lower = AddName(w.book(), "Three", "alpha", "6711");
    struct Case {
      const char* host;
      PNAMEENTRY want;
    };
    const Case cases[] = {{"alpha", lower},  {"Alpha", upper},  {"alpha;beta", both},
                          {"beta", nullptr}, {"alph", nullptr}, {"", nullptr}};
    // Here "beta" finds nothing although "alpha;beta" is in the list: CheckHost compares the whole
    // host text. ReplyPortFor, in contrast, takes such a list apart and ignores letter case.
    for (const Case& c : cases) QCOMPARE(CheckHost(w.book(), c.host, "6711"), c.want);
    const std::string log = ReadFileBytes(gDataPath.get() + "JOTPIN2.DBG");
    QVERIFY(log.find("Checking Host for duplicate [alpha ") != std::string::npos);
    QVERIFY(log.find("pRecord [") != std::string::npos);
    QVERIFY(log.find("Alpha] Next->") != std::string::npos);

    // The exact lines of one search that finds nothing: the wanted host left-aligned in 100
    // characters, each record's host right-aligned in 100 and cut there, and the next record.
    const std::string longHost(120, 'z');
    PNAMEENTRY last = AddName(w.book(), "Four", longHost, "6711");
    // Remembers how long the log is now, so that the substring taken below holds the lines of the
    // next search alone.
    const std::size_t from = ReadFileBytes(gDataPath.get() + "JOTPIN2.DBG").size();
    QCOMPARE(CheckHost(w.book(), "beta", "6711"), nullptr);
    const std::string lines = ReadFileBytes(gDataPath.get() + "JOTPIN2.DBG").substr(from);
    // The log prints a record's address as 32-bit hex, so the upper half of a 64-bit pointer is
    // dropped: 0x7f0012345678 appears as 12345678. The last record has no successor and prints 0.
    auto next = [](PNAMEENTRY r) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%x",
                    static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(r)));
      return std::string(hex);
    };
    // The padding brings each host to 100 characters: 96 + 4 for "beta", 95 + 5 for "Alpha", 90 +
    // 10 for "alpha;beta". The 120 z's are cut to 100.
    const std::string expected[] = {
        "Checking Host for duplicate [beta" + std::string(96, ' ') + "]\r\n",
        "pRecord [" + std::string(95, ' ') + "Alpha] Next->" + next(both) + "\r\n",
        "pRecord [" + std::string(90, ' ') + "alpha;beta] Next->" + next(lower) + "\r\n",
        "pRecord [" + std::string(95, ' ') + "alpha] Next->" + next(last) + "\r\n",
        "pRecord [" + std::string(100, 'z') + "] Next->0\r\n",
    };
    std::size_t at = 0;
    for (const std::string& line : expected) {
      const std::size_t found = lines.find(line, at);
      QVERIFY2(found != std::string::npos, line.c_str());
      // Moving past the line just found makes the order count: a line that comes too early in the
      // log is not found again.
      at = found + line.size();
    }
    // One heading and four records make five lines, so the search logged nothing else.
    QCOMPARE(static_cast<int>(std::count(lines.begin(), lines.end(), '\n')), 5);
  }

  // LastFirst splits at the last blank and joins the parts with a comma and a blank; FirstLast
  // splits at the last comma and joins them with a blank. A text without the separator comes back
  // unchanged.
  void nameConversions_data() {
    QTest::addColumn<QString>("fn");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("lf two words") << "LastFirst"
                                  << "John Smith"
                                  << "Smith, John";
    QTest::newRow("lf three words") << "LastFirst"
                                    << "Mary Ann Smith"
                                    << "Smith, Mary Ann";
    QTest::newRow("lf one word") << "LastFirst"
                                 << "Madonna"
                                 << "Madonna";
    // The last blank is the final character, so the last name is empty and the result is "" + ", "
    // + "John".
    QTest::newRow("lf trailing blank") << "LastFirst"
                                       << "John "
                                       << ", John";
    QTest::newRow("lf empty") << "LastFirst"
                              << ""
                              << "";
    QTest::newRow("fl plain") << "FirstLast"
                              << "Smith, John"
                              << "John Smith";
    QTest::newRow("fl three words") << "FirstLast"
                                    << "Smith, Mary Ann"
                                    << "Mary Ann Smith";
    // FirstLast takes the first name from the second character after the comma, without checking
    // that the one between is a blank.
    QTest::newRow("fl no blank") << "FirstLast"
                                 << "Smith,John"
                                 << "ohn Smith";
    QTest::newRow("fl one word") << "FirstLast"
                                 << "Madonna"
                                 << "Madonna";
    // Nothing follows the comma, so the first name is empty and the joining blank leads the
    // result.
    QTest::newRow("fl trailing comma") << "FirstLast"
                                       << "Smith,"
                                       << " Smith";
    QTest::newRow("fl leading comma") << "FirstLast"
                                      << ", John"
                                      << "John ";
    // Split at the last of two commas: "c" moves to the front and "a, b" stays together.
    QTest::newRow("fl last comma") << "FirstLast"
                                   << "a, b, c"
                                   << "c a, b";
  }
  void nameConversions() {
    QFETCH(QString, fn);
    QFETCH(QString, in);
    QFETCH(QString, out);
    // Filled beforehand to show that the result replaces the old content and isn't appended to it,
    // also when the input is empty.
    std::string result = "stale";
    if (fn == "LastFirst")
      CvtLastFirst(in.toStdString(), result);
    else
      CvtFirstLast(in.toStdString(), result);
    QCOMPARE(QString::fromStdString(result), out);
    // Converting a text in place gives the same.
    std::string inPlace = in.toStdString();
    // Source and target are the same string here, so the conversion must not overwrite its target
    // before it has finished reading the source.
    if (fn == "LastFirst")
      CvtLastFirst(inPlace, inPlace);
    else
      CvtFirstLast(inPlace, inPlace);
    QCOMPARE(QString::fromStdString(inPlace), out);
  }

  void sortByteOrderSelectsFirst() {
    WriteFileBytes(ini_, Profile({"[Jotpin/2_Names]", "  Name0001=adam", "  Name0002=Zed",
                                  "  Name0003=Bob", "  NameCount=3", ""}));
    {
      ListWindow w;
      LoadNameList(w.book());  // SortNameList is No: file order, nothing selected
      QCOMPARE(std::string(w.list()->record(0)->Record.pszIcon), std::string("adam"));
      QVERIFY(w.list()->selectedRecords().empty());
    }
    gSortNameList.set("Yes");
    ListWindow w;
    LoadNameList(w.book());
    std::vector<std::string> order;
    for (const Entry& e : ListEntries(w.list())) order.push_back(e.name);
    // Bytes are compared, so capitals come before small letters: B is 0x42, Z is 0x5A and a is
    // 0x61. A dictionary order would put adam first.
    QCOMPARE(order, (std::vector<std::string>{"Bob", "Zed", "adam"}));
    const auto selected = w.list()->selectedRecords();
    QCOMPARE(selected.size(), std::size_t{1});
    QCOMPARE(std::string(selected[0]->Record.pszIcon), std::string("Bob"));
    // The selection is kept twice, in the list control and as a flag in the record; both must
    // agree.
    QVERIFY(selected[0]->Record.flRecordAttr & CRA_SELECTED);
    // The record links follow the sorted order.
    const auto recs = w.list()->records();
    QCOMPARE(recs[0]->Record.preccNextRecord, &recs[1]->Record);
    QCOMPARE(recs[1]->Record.preccNextRecord, &recs[2]->Record);
    QCOMPARE(recs[2]->Record.preccNextRecord, nullptr);
  }

  void lastNameFirstRoundTrip() {
    gLastNameFirst.set("Yes");
    WriteFileBytes(ini_, Profile({"[Jotpin/2_Names]", "  Name0001=John Smith", "  Name0002=Madonna",
                                  "  NameCount=2", ""}));
    ListWindow w;
    LoadNameList(w.book());
    QCOMPARE(ListEntries(w.list())[0].name, std::string("Smith, John"));
    // The second argument says how the list's names were built, not what the setting is now. With
    // true, "Smith, John" is turned back into "John Smith" for the file, and "Madonna", having no
    // comma, stays as it is.
    QCOMPARE(SaveNameList(w.book(), true), 0);
    const std::string saved = ReadFileBytes(ini_);
    QVERIFY(saved.find("  Name0001=John Smith\r\n") != std::string::npos);
    QVERIFY(saved.find("  Name0002=Madonna\r\n") != std::string::npos);
    // Saved in the mode the list was not built in, the display names are stored as they are.
    QCOMPARE(SaveNameList(w.book(), false), 0);
    QVERIFY(ReadFileBytes(ini_).find("  Name0001=Smith, John\r\n") != std::string::npos);
  }

  void saveAfterDeletingEntryTwo() {
    WriteFileBytes(ini_, Profile({"[Jotpin/2]", "  MyName=Pat", "", "[Jotpin/2_Names]",
                                  "  Name0001=A", "  Host0001=ha", "  Port0001=1", "  Name0002=B",
                                  "  Host0002=hb", "  Port0002=2", "  Name0003=C", "  Host0003=hc",
                                  "  Port0003=3", "  NameCount=3", "", "[Other]", "  k=v", ""}));
    ListWindow w;
    LoadNameList(w.book());
    // Removes the entry from the list alone; the profile keeps it until the save.
    w.list()->removeRecord(w.list()->record(1));
    QCOMPARE(SaveNameList(w.book(), false), 0);
    // The names section is taken out and written anew at the end, which is why [Other] now
    // precedes it. C moves up from number 3 to 2, and no key of the old third entry may remain.
    QCOMPARE(ReadFileBytes(ini_),
             Profile({"[Jotpin/2]", "  MyName=Pat", "", "[Other]", "  k=v", "", "[Jotpin/2_Names]",
                      "  Name0001=A", "  Host0001=ha", "  Port0001=1", "  Name0002=C",
                      "  Host0002=hc", "  Port0002=3", "  NameCount=2", ""}));
  }

  void blankLineInsideSection() {
    WriteFileBytes(ini_,
                   Profile({"[Jotpin/2_Names]", "  Name0001=A", "  Host0001=ha", "", "  Name0002=B",
                            "  Host0002=hb", "  NameCount=2", "", "[Z]", "  z=1", ""}));
    ListWindow w;
    QCOMPARE(LoadNameList(w.book()), 2);  // the reader passes over the blank line
    // The list holds A and B from both sides of the blank line, so the new section at the end has
    // both, with the default port 6711 written out for each.
    QCOMPARE(SaveNameList(w.book(), false), 0);
    // The removal stops at the blank line: the lines after it stay, without their header.
    QCOMPARE(ReadFileBytes(ini_),
             Profile({"  Name0002=B", "  Host0002=hb", "  NameCount=2", "", "[Z]", "  z=1", "",
                      "[Jotpin/2_Names]", "  Name0001=A", "  Host0001=ha", "  Port0001=6711",
                      "  Name0002=B", "  Host0002=hb", "  Port0002=6711", "  NameCount=2", ""}));
  }

  void emptyDisplayNameDoesNotEndTheList() {
    ListWindow w;
    AddName(w.book(), "A", "ha", "1");
    AddName(w.book(), "", "hb", "2");
    AddName(w.book(), "C", "hc", "3");
    QCOMPARE(SaveNameList(w.book(), false), 0);
    QVERIFY(ReadFileBytes(ini_).find("  Name0002= \r\n") != std::string::npos);
    // Emptied so that the three entries compared below can have come from the file alone.
    w.list()->removeAll();
    QCOMPARE(LoadNameList(w.book()), 3);
    QCOMPARE(ListEntries(w.list()),
             (std::vector<Entry>{{"A", "ha", "1"}, {" ", "hb", "2"}, {"C", "hc", "3"}}));
  }

  void saveWithoutPoolKeepsTheFile() {
    const std::string file = Profile({"[Jotpin/2_Names]", "  Name0001=A", "  NameCount=1", ""});
    WriteFileBytes(ini_, file);
    ListWindow w(/*poolSize=*/0);  // the pool could not be made
    // The entry is counted and gets a record, but without a pool there is no room for its text, so
    // the name on show is empty.
    QCOMPARE(LoadNameList(w.book()), 1);
    QCOMPARE(std::string(w.list()->record(0)->Record.pszIcon), std::string(""));
    // Saving from this list would put a blank where the file has "A". The save gives 1 and leaves
    // the file byte for byte as it was.
    QCOMPARE(SaveNameList(w.book(), false), 1);
    QCOMPARE(ReadFileBytes(ini_), file);
  }

  void addNameCopiesIntoThePool() {
    gLastNameFirst.set("Yes");
    ListWindow w;
    PNAMEENTRY r = AddName(w.book(), "John Smith", "host", "6711");
    QCOMPARE(r->Record.cb, static_cast<ULONG>(sizeof(MINIRECORDCORE)));
    QCOMPARE(r->Record.hptrIcon, 0u);
    QCOMPARE(std::string(r->Record.pszIcon), std::string("Smith, John"));
    // Each text is a block of exactly its length plus the zero.
    for (char* text : {r->Record.pszIcon, r->pszHost, r->pszPort})
      QCOMPARE(FreeSubMem(w.book().pool(), text, std::strlen(text) + 1), 0u);
    // The three blocks were just given back to the pool, so the record must stop pointing at them
    // before the book is closed.
    r->Record.pszIcon = r->pszHost = r->pszPort = gNoText;

    // The display name holds at most 254 bytes, cut between characters.
    gLastNameFirst.set("No");
    std::string longName(253, 'x');
    longName += "\xC3\xA9\xC3\xA9";  // two 2-byte characters: 257 bytes
    PNAMEENTRY cut = AddName(w.book(), longName, "h", "1");
    // 253 bytes plus the first two-byte character would make 255, one over the limit. That
    // character is dropped whole, so 253 remain and not 254 with half a character at the end.
    QCOMPARE(std::strlen(cut->Record.pszIcon), std::size_t{253});

    // A pool without room leaves the text empty.
    w.book().close();
    // The list is reused with a pool of 16 bytes. "Short" needs 6 with its zero and fits; the host
    // needs 101 and doesn't, yet AddName still returns a record.
    QCOMPARE(w.book().open(w.list(), 16), 0u);
    PNAMEENTRY small = AddName(w.book(), "Short", std::string(100, 'h'), "1");
    QCOMPARE(std::string(small->Record.pszIcon), std::string("Short"));
    QCOMPARE(small->pszHost, gNoText);
  }

  // Load and save through the batch give exactly what the one-by-one calls give, over varied
  // address books and surroundings.
  void batchMatchesOneByOne() {
    // A fixed seed gives the same address books in every run, so a failing round can be repeated.
    std::mt19937 rng(4711);
    // Gives 0 to n - 1. `n` must be above 0, which is why the entries are checked for being empty
    // before one is picked.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Besides plain words these hold what the name conversions split at, blank and comma, and what
    // has a meaning in a profile: "=", ";" and "[".
    const std::vector<std::string> pieces = {"Ann", "Lee", " ", ",", ", ", "M\xC3\xBCller",
                                             "x",   "",    "=", ";", "[",  "Smith,John"};
    auto text = [&](int maxPieces) {
      std::string s;
      for (int i = pick(maxPieces + 1); i > 0; --i) s += pieces[pick(pieces.size())];
      if (pick(20) == 0) s += std::string(600, 'L');  // longer than the read buffers
      return s;
    };
    // What the file holds before the save: nothing, another section, a names section broken by a
    // blank line, one with its header in small letters, and two sections of the same name.
    const std::vector<std::string> surroundings[] = {
        {},
        {"[Jotpin/2]", "  MyName=Pat", ""},
        {"[Jotpin/2_Names]", "  Name0001=Old", "", "  Name0002=Stray", "[Other]", "  a=b"},
        {"; comment", "[jotpin/2_names]", "  name0001=lower", "  NameCount=1"},
        {"[Jotpin/2_Names]", "  Name0001=First", "", "[Jotpin/2_Names]", "  Name0001=Dup", ""},
    };
    for (int round = 0; round < 40; ++round) {
      gLastNameFirst.set(pick(2) ? "Yes" : "No");
      gP6711.set(pick(2) ? "Yes" : "No");
      const auto& around = surroundings[pick(std::size(surroundings))];
      std::string before;
      // About one line in four ends in a bare LF, so both ways of saving also meet files with
      // mixed line ends.
      for (const auto& l : around) before += l + (pick(4) ? "\r\n" : "\n");
      std::vector<Entry> entries;
      for (int i = pick(12); i > 0; --i)
        entries.push_back({text(3), text(2), std::to_string(pick(100000000))});
      if (pick(3) == 0 && !entries.empty()) entries[pick(entries.size())].name.clear();

      const std::string batchFile = dir_->filePath("batch.INI").toStdString();
      const std::string refFile = dir_->filePath("ref.INI").toStdString();
      // Files of the previous round must go: when nothing surrounds the section, about half the
      // rounds start with an empty file and the others with none.
      std::remove(batchFile.c_str());
      std::remove(refFile.c_str());
      if (!around.empty() || pick(2)) {
        WriteFileBytes(batchFile, before);
        WriteFileBytes(refFile, before);
      }

      ListWindow w;
      const bool lnf = CheckYes(gLastNameFirst.get());
      for (const Entry& e : entries) AddName(w.book(), e.name, e.host, e.port);
      // The reference saves what the list shows and not the raw entries, because AddName may have
      // turned a name round or cut it.
      std::vector<Entry> shown = ListEntries(w.list());
      useFile(batchFile);
      QCOMPARE(SaveNameList(w.book(), lnf), 0);
      useFile(refFile);
      ReferenceSave(shown, lnf);
      // Compared byte for byte, so key order, line ends and everything around the section count as
      // well.
      QCOMPARE(ReadFileBytes(batchFile), ReadFileBytes(refFile));

      // Loading the saved file: the same entries as the one-by-one reads.
      w.list()->removeAll();
      useFile(batchFile);
      LoadNameList(w.book());
      std::vector<Entry> expected;
      // ReferenceLoad reads the batch file too, since the profile setting still points there. It
      // gives stored names, so they are turned round and cut here in the same order as for
      // display: first the conversion, then the limit of 254 bytes.
      for (Entry e : ReferenceLoad()) {
        std::string display = e.name;
        if (lnf) CvtLastFirst(e.name, display);
        e.name = CutUtf8(display, kDisplayNameSize - 1);
        expected.push_back(e);
      }
      QCOMPARE(ListEntries(w.list()), expected);
      // A save never ends the list early (a second, hand-made section of the same name may
      // add entries of its own).
      QVERIFY(expected.size() >= entries.size());
      // Back to the test's usual profile, so that nothing later in the round works on the files
      // just compared.
      useFile(ini_);
    }
  }

  void textChangedReportsUserEdits() {
    ListWindow w;
    auto* field = w.dlg()->control<QLineEdit>(kFieldId);
    field->setText("set by the program");
    // QLineEdit marks a text as modified when a person types, not when setText is called, so there
    // is nothing to report yet.
    QCOMPARE(TextChanged(w.dlg()->hwnd(), kFieldId), std::nullopt);
    QTest::keyClicks(field, "abc");
    const std::optional<std::string> text = TextChanged(w.dlg()->hwnd(), kFieldId);
    QVERIFY(text.has_value());
    QCOMPARE(*text, std::string("set by the programabc"));
    QCOMPARE(TextChanged(w.dlg()->hwnd(), kFieldId), std::nullopt);  // asking cleared the flag
    // setText clears the modified mark, so one key has to be typed for the long text to be
    // reported. Of its 601 characters the answer holds the first 511.
    field->setText(QString(600, QLatin1Char('y')));
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, "z");
    QCOMPARE(TextChanged(w.dlg()->hwnd(), kFieldId)->size(), std::size_t{511});
  }

  void listReportsEnterAndSelection() {
    ListWindow w;
    AddName(w.book(), "A", "ha", "1");
    PNAMEENTRY b = AddName(w.book(), "B", "hb", "2");
    w.list()->setRecordSelected(b, true);
    QVERIFY(!gControls.isEmpty());
    QCOMPARE(gControls.last().code, CN_EMPHASIS);
    QCOMPARE(gControls.last().id, static_cast<USHORT>(kListId));
    // Selecting the record has already sent messages; without this a leftover one could be taken
    // for the answer to the Return key.
    gControls.clear();
    // Return acts on the current row, so row 1, which is B, is made current first.
    w.list()->setCurrentIndex(w.list()->model()->index(1, NameList::kNameColumn));
    QTest::keyClick(w.list(), Qt::Key_Return);
    QVERIFY(!gControls.isEmpty());
    QCOMPARE(gControls.last().code, CN_ENTER);
    QCOMPARE(gControls.last().record, b);
  }

  void selectedFlagFollowsTheSelection() {
    ListWindow w;
    std::vector<PNAMEENTRY> recs;
    for (const char* name : {"A", "B", "C", "D", "E"})
      recs.push_back(AddName(w.book(), name, name, "1"));
    // Lists the positions in `recs` whose record carries the selected flag. They equal the list's
    // rows as long as `recs` is kept in step with the list.
    auto flagged = [&] {
      std::vector<int> out;
      for (std::size_t i = 0; i < recs.size(); ++i)
        if (recs[i]->Record.flRecordAttr & CRA_SELECTED) out.push_back(static_cast<int>(i));
      return out;
    };
    for (int row : {0, 2, 3})
      w.list()->setRecordSelected(recs[static_cast<std::size_t>(row)], true);
    QCOMPARE(flagged(), (std::vector<int>{0, 2, 3}));
    w.list()->setRecordSelected(recs[2], false);
    QCOMPARE(flagged(), (std::vector<int>{0, 3}));
    w.list()->removeRecord(recs[0]);
    // The removed record's pointer must go from `recs` as well, as flagged() reads through each of
    // them.
    recs.erase(recs.begin());
    QCOMPARE(flagged(), (std::vector<int>{2}));  // D, one row up now
    w.list()->clearSelection();
    // Clearing the selection through Qt's own call, not through setRecordSelected, must also reach
    // the flags in the records.
    QVERIFY(flagged().empty());
  }

  void splitBarIsTheNameColumnEdge() {
    ListWindow w;
    w.list()->setUpColumns(100, 60);
    w.list()->setSplitBarPosition(120);
    QCOMPARE(w.list()->splitBarPosition(), 120);
    // Moving the split bar changes the name column alone: the host column keeps the 100 given to
    // setUpColumns.
    QCOMPARE(w.list()->header()->sectionSize(NameList::kHostColumn), 100);
    QVERIFY(w.list()->isColumnHidden(NameList::kIconColumn));
    // A setting of -1 stands for no position of its own, and the second argument is then a
    // percentage of the list's width: 40 gives 120 for a list 300 wide. Any other value, such as
    // 77 below, is taken as it is.
    QCOMPARE(w.list()->splitBarFromSetting(-1, 40), w.list()->width() * 40 / 100);
    QCOMPARE(w.list()->splitBarFromSetting(77, 40), 77);
    QCOMPARE(w.list()->model()->headerData(1, Qt::Horizontal).toString(), QString("Name"));
  }
};

JOTPIN_QTEST_MAIN(TestAddressBook)

#include "test_address_book.moc"
