// The people found nearby in the windows, with a real avahi-daemon in a private network
// namespace and real copies of the program as the people: the send window's "Nearby" list and a
// note sent from it, presence beside the address book's entries, "Add from nearby" on the Names
// page, and this copy's announcement following its settings.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <filesystem>

#include "desktop/nearby.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "network/messages.h"
#include "network/sender.h"
#include "notebook/notebook_fixture.h"
#include "notebook/page_names.h"
#include "support/private_avahi.h"
#include "support/program.h"
#include "support/qt_test_main.h"
#include "windows/dialog.h"
#include "windows/handoff_support.h"
#include "windows/name_list.h"
#include "windows/send_window.h"
#include "windows/services.h"

namespace {

constexpr int kBound = 60000;  // ms: generous, waited on the event itself
// A name with an "&" (no mnemonic) and a right-to-left override (shown by its code, not obeyed).
const std::string kTrickyName = "Bo & Chan\xE2\x80\xAE";

// A copy of the program announcing itself under `name`.
struct Peer {
  Program program;
  unsigned short port = FreeLoopbackPort();
  bool start(const std::string& name, bool away) {
    // The namespace's own system bus, named after this Program was made.
    program.setEnv("DBUS_SYSTEM_BUS_ADDRESS",
                   qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS").toStdString());
    const std::string ini = program.file("peer.ini");
    WriteFileBytes(ini, nb::Lines({"[Jotpin/2_" + std::to_string(port) + "]", "MyName=" + name,
                                   "DebugLog=Yes", "LogJotpin=Yes", "ReverseLookup=No",
                                   std::string("AutoReply=") + (away ? "Yes" : "No")}));
    if (!program.start({"-i", ini, "-p", std::to_string(port)})) return false;
    return program.waitForListening(port);
  }
  std::string noteLog() { return ReadFileBytes(program.file("JOTPIN2.LOG")); }
};

// Where screenshots go, when asked for.
void Shot(QWidget* w, const char* name) {
  const QByteArray dir = qgetenv("JOTPIN_SHOT_DIR");
  if (dir.isEmpty() || w == nullptr) return;
  std::filesystem::create_directories(dir.toStdString());
  w->grab().save(QString::fromUtf8(dir) + QLatin1Char('/') + QLatin1String(name));
}

QString NameShown(NameList* list, int row) {
  return list->model()->index(row, NameList::kNameColumn).data().toString();
}
QString PresenceOf(NameList* list, int row) {
  return list->model()
      ->index(row, NameList::kNameColumn)
      .data(Qt::AccessibleDescriptionRole)
      .toString();
}

}  // namespace

class TestNearby : public QObject {
  Q_OBJECT

  PrivateAvahi avahi_;
  bool skip_ = false;
  QString skipWhy_;
  std::unique_ptr<nb::Environment> env_;
  std::unique_ptr<Mailbox> main_;
  Peer bo_;  // in no entry: listed under "Nearby"
  Peer cy_;  // in the book, here
  Peer di_;  // in the book, away
  unsigned short ownPort_ = FreeLoopbackPort();
  unsigned short absentPort_ = FreeLoopbackPort();

  bool everyoneFound() const {
    Nearby* n = Nearby::instance();
    if (n == nullptr || !n->available()) return false;
    int found = 0;
    for (const NearbyPerson& p : n->people())
      found += p.port == bo_.port || p.port == cy_.port || p.port == di_.port;
    return found == 3;
  }

  // This copy's debug log and the daemon's output, for a failure to be read.
  void tellLogs() const {
    qWarning("debug log:\n%s\navahi-daemon:\n%s", ReadFileBytes(env_->file("JOTPIN2.DBG")).c_str(),
             avahi_.daemonOutput().c_str());
  }

  // jotpin2-send --nearby, run until its listing holds (or lacks) `part`.
  std::string nearbyUntil(const std::string& part, bool present) {
    return nearbyUntil(
        [&](const std::string& out) { return (out.find(part) != std::string::npos) == present; });
  }
  // The same until `done` holds for the listing (a withdrawn name may linger a moment).
  std::string nearbyUntil(const std::function<bool(const std::string&)>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBound);
    std::string out;
    do {
      Program tool("JOTPIN2_SEND_BIN", "jotpin2-send");
      if (!tool.start({"--nearby", "-t", "20"})) return {};
      tool.waitForExit(std::chrono::seconds(60));
      out = tool.standardOutput();
      if (done(out)) return out;
      QTest::qWait(100);
    } while (std::chrono::steady_clock::now() < deadline);
    tellLogs();
    return out;
  }

 private slots:
  void initTestCase() {
    const std::string why = avahi_.enter();
    if (!why.empty()) QSKIP(("discovery tests skipped: " + why).c_str());
    QCOMPARE(QString::fromStdString(avahi_.startBus()), QString());
    QCOMPARE(QString::fromStdString(avahi_.startDaemon()), QString());
    const std::string bin = qEnvironmentVariable("JOTPIN2_BIN").toStdString();
    setenv("JOTPIN2_SEND_BIN", (std::filesystem::path(bin).parent_path() / "jotpin2-send").c_str(),
           0);

    QVERIFY(bo_.start(kTrickyName, false));
    QVERIFY(cy_.start("Cy Dee", false));
    QVERIFY(di_.start("Di Away", true));

    env_ = std::make_unique<nb::Environment>(nb::Lines({"[Jotpin/2]",
                                                        "  MyName=Pat Tester",
                                                        "  DebugLog=Yes",
                                                        "  LogJotpin=Yes",
                                                        "  ReverseLookup=No",
                                                        "  LastNameFirst=No",
                                                        "  SortNameList=No",
                                                        "  Default6711=No",
                                                        "",
                                                        "[Jotpin/2_Names]",
                                                        "  Name0001=Cy Dee",
                                                        "  Host0001=127.0.0.1",
                                                        "  Port0001=" + std::to_string(cy_.port),
                                                        "  Name0002=Di Away",
                                                        "  Host0002=127.0.0.1",
                                                        "  Port0002=" + std::to_string(di_.port),
                                                        "  Name0003=Not Announcing",
                                                        "  Host0003=127.0.0.1",
                                                        "  Port0003=" + std::to_string(absentPort_),
                                                        "  NameCount=3"}));
    gSocket.store(ownPort_);
    main_ = std::make_unique<Mailbox>();
    QCOMPARE(SockInit(0, main_->hwnd()), USHORT{0});

    StartDiscovery();
    const bool found = QTest::qWaitFor([this] { return everyoneFound(); }, kBound);
    if (!found) tellLogs();
    QVERIFY(found);
  }

  void sendWindowListsThePeopleNearbyAndShowsPresence() {
    Dialog* d = DialogFromHwnd(OpenSEND());
    QVERIFY(d != nullptr);
    NameList* book = d->control<NameList>(SendWindow::kList);
    NameList* nearby = d->control<NameList>(SendWindow::kNearbyList);
    QVERIFY(nearby->isVisibleTo(d));
    QVERIFY(d->control<QLabel>(SendWindow::kLabelNearby)->isVisibleTo(d));
    // Only the person in no entry is under "Nearby", shown as peer text.
    QCOMPARE(nearby->count(), 1);
    QCOMPARE(NameShown(nearby, 0), PeerLineText(kTrickyName));
    QVERIFY(NameShown(nearby, 0).contains(QStringLiteral("<U+202E>")));
    QCOMPARE(nearby->model()->index(0, NameList::kHostColumn).data().toString(),
             PeerLineText("127.0.0.1"));
    // Presence beside the entries: here, away, and nothing for one that does not announce.
    QCOMPARE(PresenceOf(book, 0), QStringLiteral("here"));
    QCOMPARE(PresenceOf(book, 1), QStringLiteral("away"));
    QCOMPARE(PresenceOf(book, 2), QString());
    QVERIFY(!book->model()->index(0, NameList::kNameColumn).data(Qt::DecorationRole).isNull());
    QVERIFY(book->model()->index(2, NameList::kNameColumn).data(Qt::DecorationRole).isNull());
    d->resize(560, 420);
    Shot(d, "send-window-nearby.png");

    // A note to the person nearby goes the same way as to an entry.
    book->clearSelection();
    nearby->setRecordSelected(nearby->record(0), true);
    d->control<MultiLineEdit>(SendWindow::kText)->setPlainText("found you nearby");
    QTest::mouseClick(d->control<QPushButton>(SendWindow::kSend), Qt::LeftButton);
    SettleHandOffs();
    QVERIFY(QTest::qWaitFor(
        [this] { return bo_.noteLog().find("found you nearby") != std::string::npos; }, kBound));
    QVERIFY(bo_.noteLog().find("Pat Tester") != std::string::npos);

    // Without discovery the list and the presence go; they come back with it.
    gDiscover.set("No");
    UpdateDiscovery();
    QVERIFY(QTest::qWaitFor([nearby, d] { return !nearby->isVisibleTo(d); }, kBound));
    QCOMPARE(PresenceOf(book, 0), QString());
    gDiscover.set("Yes");
    UpdateDiscovery();
    QVERIFY(QTest::qWaitFor([nearby, d] { return nearby->isVisibleTo(d); }, kBound));
    QVERIFY(QTest::qWaitFor([book] { return PresenceOf(book, 1) == "away"; }, kBound));

    WinPostMsg(d->hwnd(), WM_CLOSE, 0, 0);
    const HWND h = d->hwnd();
    QVERIFY(QTest::qWaitFor([h] { return DialogFromHwnd(h) == nullptr; }, 10000));
  }

  void namesPageAddsAPersonFoundNearby() {
    nb::Notebook notebook;
    Dialog* page = notebook.page(NamesPage::kId);
    QVERIFY(page != nullptr);
    auto* add = page->control<QPushButton>(NamesPage::kAddNearby);
    QVERIFY(add->isVisibleTo(page));
    NameList* list = page->control<NameList>(NamesPage::kList);
    QCOMPARE(list->count(), 3);
    QTRY_COMPARE(PresenceOf(list, 1), QStringLiteral("away"));

    QStringList offered;
    QTimer::singleShot(0, [&] {
      QVERIFY(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, kBound));
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY(menu != nullptr);
      Shot(notebook.frame(), "add-from-nearby.png");
      Shot(menu, "add-from-nearby-menu.png");
      QAction* pick = nullptr;
      for (QAction* a : menu->actions()) {
        offered << a->text();
        if (a->text().contains(QStringLiteral("Bo &&"))) pick = a;
      }
      if (pick == nullptr) {
        menu->close();
        return;
      }
      // Picked as a person picks it: the entry made current, then Enter.
      menu->setActiveAction(pick);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    add->click();
    // Only the person in no entry was offered; the "&" stays a letter.
    QCOMPARE(offered.size(), 1);
    QVERIFY(offered[0].contains(QStringLiteral("<U+202E>")));
    QCOMPARE(list->count(), 4);
    QCOMPARE(QString::fromUtf8(list->record(3)->Record.pszIcon),
             QString::fromStdString(kTrickyName));
    QCOMPARE(QString::fromUtf8(list->record(3)->pszHost), QStringLiteral("127.0.0.1"));
    QCOMPARE(QString::fromUtf8(list->record(3)->pszPort), QString::number(bo_.port));
    QVERIFY(!page->control<QCheckBox>(NamesPage::kPort6711)->isChecked());
    // Now in the book, the person shows as here beside the entry.
    QTRY_COMPARE(PresenceOf(list, 3), QStringLiteral("here"));
    notebook.done();
    // Stored by the usual rules.
    QVERIFY(env_->profile().find("Port0004=" + std::to_string(bo_.port)) != std::string::npos);
  }

  void theAnnouncementFollowsNameAndAutoReply() {
    const std::string here = "Pat Tester\t127.0.0.1\t" + std::to_string(ownPort_) + "\there";
    QVERIFY2(nearbyUntil(here, true).find(here) != std::string::npos, here.c_str());
    gAutoReply.set("Yes");
    UpdateDiscovery();
    const std::string away = "Pat Tester\t127.0.0.1\t" + std::to_string(ownPort_) + "\taway";
    QVERIFY2(nearbyUntil(away, true).find(away) != std::string::npos, away.c_str());
    gMyName.set("Pat Renamed");
    UpdateDiscovery();
    const std::string renamed = "Pat Renamed\t127.0.0.1\t" + std::to_string(ownPort_) + "\taway";
    const std::string out = nearbyUntil([&](const std::string& listing) {
      return listing.find(renamed) != std::string::npos &&
             listing.find("Pat Tester") == std::string::npos;
    });
    QVERIFY2(out.find(renamed) != std::string::npos, out.c_str());
    QVERIFY2(out.find("Pat Tester") == std::string::npos, out.c_str());
    gAnnounce.set("No");
    UpdateDiscovery();
    QVERIFY(nearbyUntil("Pat Renamed", false).find("Pat Renamed") == std::string::npos);
    gAnnounce.set("Yes");
    gAutoReply.set("No");
    gMyName.set("Pat Tester");
  }

  void cleanupTestCase() { StopDiscovery(); }
};

JOTPIN_QTEST_MAIN(TestNearby)
#include "test_nearby.moc"
