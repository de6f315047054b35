#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "network/hostnames.h"
#include "network/name_lookup.h"
#include "notebook/config_notebook.h"
#include "notebook/option_page.h"
#include "notebook/page_names.h"
#include "windows/address_book.h"
#include "windows/address_book_watch.h"
#include "windows/name_list.h"
#include "windows/people_nearby.h"
#include "windows/services.h"
#include "windows/window_thread.h"

using namespace NamesPage;

namespace {

constexpr int kNameLimit = 64;
constexpr int kHostLimit = 256;
constexpr int kPortLimit = 32;
constexpr int kSplitBar = 79;
constexpr int kSplitDefaultPercent = 40;
constexpr int kHostColumnWidth = 100;
constexpr int kPortColumnWidth = 60;
constexpr ULONG kBoxStyle = MB_OK | MB_INFORMATION | MB_MOVEABLE;

// The page's own state, made when the page opens and gone with it.
struct NamesPageState {
  USHORT namesChange = 0;       // the list differs from the profile's names section
  PNAMEENTRY record = nullptr;  // the entry last opened into the fields, for Modify
  // Whether "LastNameFirst" was on while the list was built: it decides how the names are
  // turned back when the list is saved, whatever the box says by then.
  bool builtLastNameFirst = false;
  AddressBookList book;  // the page's list and its texts
};
NamesPageState& StateOf(Dialog* page) {
  return page->state<NamesPageState>();
}

NameList* ListOf(HWND hwnd) {
  Dialog* dlg = DialogFromHwnd(hwnd);
  return dlg ? dlg->control<NameList>(kList) : nullptr;
}

void EnablePort(HWND hwnd, bool enable) {
  EnableDlgItem(hwnd, kPort, enable);
  EnableDlgItem(hwnd, kPortLabel, enable);
}

void ClearFields(HWND hwnd) {
  for (ULONG id : {kName, kHost, kPort}) WinSetDlgItemText(hwnd, id, "");
}

// A dotted host becomes the name the resolver gives it (when "ReverseLookup" is yes), looked up
// off the window thread: the entry holds the dotted form until the name comes, and takes it then
// if it is still in the list with that host. Saved before then, it keeps the dotted form.
void LookUpEnteredHost(HWND hwnd, PNAMEENTRY record) {
  const std::string dotted = record->pszHost != nullptr ? record->pszHost : "";
  const ULONG ip = DottedToAddress(dotted.c_str());
  if (ip == INADDR_ALL_ONES) return;
  LookUpHostName(ip, [hwnd, record, dotted](const std::string& host) {
    RunForWindow(hwnd, [hwnd, record, dotted, host] {
      Dialog* page = DialogFromHwnd(hwnd);
      NameList* list = ListOf(hwnd);
      if (page == nullptr || list == nullptr || list->rowOf(record) < 0) return;
      if (record->pszHost == nullptr || dotted != record->pszHost || host == dotted) return;
      SetRecordText(StateOf(page).book, record->pszHost, CutUtf8(host, kNameTextSize - 1));
      list->recordChanged(record);
      StateOf(page).namesChange = 1;
    });
  });
}

// An entry without a name would end the stored list early, so none is accepted.
bool RefuseEmptyName(HWND hwnd, const std::string& name) {
  if (!name.empty()) return false;
  WinMessageBox(
      hwnd, QCoreApplication::translate("NamesPage", "Enter a name before you add it to the list."),
      QCoreApplication::translate("NamesPage", "No name"), kBoxStyle);
  return true;
}

void FillFromRecord(HWND hwnd, PNAMEENTRY record) {
  std::string name = record->Record.pszIcon ? record->Record.pszIcon : "";
  if (CheckYes(gLastNameFirst.get())) {
    std::string firstLast;
    CvtFirstLast(name, firstLast);
    name = firstLast;
  }
  WinSetDlgItemText(hwnd, kName, name);
  WinSetDlgItemText(hwnd, kHost, record->pszHost ? record->pszHost : "");
  WinSetDlgItemText(hwnd, kPort, record->pszPort ? record->pszPort : "");
}

// The entry just added or changed becomes the whole selection, so the next Delete removes it
// and nothing else.
void SelectOnly(HWND hwnd, PNAMEENTRY record) {
  NameList* list = ListOf(hwnd);
  if (list == nullptr || record == nullptr) return;
  for (PNAMEENTRY selected : list->selectedRecords())
    if (selected != record) list->setRecordSelected(selected, false);
  list->setRecordSelected(record, true);
}

void AddEntry(Dialog* page) {
  const HWND hwnd = page->hwnd();
  NamesPageState& state = StateOf(page);
  const std::string name = WinQueryDlgItemText(hwnd, kName, kNameTextSize);
  std::string host = WinQueryDlgItemText(hwnd, kHost, kNameTextSize);
  const std::string port =
      QueryCheck(hwnd, kPort6711) ? "6711" : WinQueryDlgItemText(hwnd, kPort, kPortTextSize);
  if (RefuseEmptyName(hwnd, name)) return;
  if (CheckHost(state.book, host, port) != nullptr) {
    WinMessageBox(hwnd,
                  QCoreApplication::translate("NamesPage",
                                              "This host is already in the list.  Modify the name "
                                              "to change Name or Port"),
                  QCoreApplication::translate("NamesPage", "Host already in list"), kBoxStyle);
    return;
  }
  state.namesChange = 1;
  PNAMEENTRY record = AddName(state.book, name, host, port);
  SortNames(state.book);
  SelectOnly(hwnd, record);
  ClearFields(hwnd);
  if (record != nullptr) LookUpEnteredHost(hwnd, record);
}

// The port's leading decimal digits; none gives 0.
ULONG LeadingDigits(const char* text) {
  ULONG port = 0;
  for (const char* p = text; p != nullptr && *p >= '0' && *p <= '9'; ++p)
    port = port * 10 + static_cast<ULONG>(*p - '0');
  return port;
}

// The entry's fields filled from a person found (the name first-name-first, as typed here), then
// added by the rules of Add, its duplicate check among them.
void AddNearbyPerson(Dialog* page, const NearbyPeer& person) {
  const HWND hwnd = page->hwnd();
  WinSetDlgItemText(hwnd, kName, CutUtf8(person.name.toStdString(), kNameTextSize - 1));
  WinSetDlgItemText(hwnd, kHost, person.host.toStdString());
  WinSetDlgItemText(hwnd, kPort, std::to_string(person.port));
  const bool standard = person.port == 6711;
  if (QueryCheck(hwnd, kPort6711) != standard) {
    SetCheck(hwnd, kPort6711, standard);
    EnablePort(hwnd, !standard);
  }
  AddEntry(page);
}

// A menu of the people found who are in no entry yet; the one picked is added.
void AddFromNearby(Dialog* dlg) {
  PeopleNearby* found = PeopleNearby::instance();
  if (found == nullptr || !found->available()) return;
  QMenu menu(dlg);
  menu.setObjectName(QStringLiteral("nearbyMenu"));
  const QList<NearbyPeer> people = found->peers();
  NameList* list = ListOf(dlg->hwnd());
  for (int i = 0; i < people.size(); ++i) {
    const NearbyPeer& p = people[i];
    bool known = false;
    for (PNAMEENTRY r : list != nullptr ? list->records() : std::vector<PNAMEENTRY>{})
      known = known || p.matches(r->pszHost ? r->pszHost : "", LeadingDigits(r->pszPort));
    if (known) continue;
    // Peer text: isolated, and an "&" in it is a letter, not a mnemonic.
    QString text = PeerLineText(p.instance.toStdString()) + QStringLiteral("  (") +
                   PeerLineText(p.host.toStdString()) + QLatin1Char(':') + QString::number(p.port) +
                   QLatin1Char(')');
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    menu.addAction(text)->setData(i);
  }
  if (menu.isEmpty()) menu.addAction(QObject::tr("Nobody found nearby"))->setEnabled(false);
  QWidget* button = dlg->control(kAddNearby);
  const QPoint at =
      button != nullptr ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos();
  QAction* chosen = menu.exec(at);
  if (chosen == nullptr || !chosen->data().isValid()) return;
  AddNearbyPerson(dlg, people[chosen->data().toInt()]);
}

// "Add from nearby" shows while discovery is available.
void ShowAddNearby(Dialog* dlg) {
  PeopleNearby* found = PeopleNearby::instance();
  const bool on = found != nullptr && found->available();
  ShowDlgItem(dlg->hwnd(), kAddNearby, on);
  if (NameList* list = ListOf(dlg->hwnd())) {
    if (on)
      list->setPresence([found](PNAMEENTRY r) {
        return found->presence(r->pszHost ? r->pszHost : "", LeadingDigits(r->pszPort));
      });
    else
      list->setPresence({});
  }
}

void DeleteEntries(Dialog* page) {
  const HWND hwnd = page->hwnd();
  NamesPageState& state = StateOf(page);
  NameList* list = ListOf(hwnd);
  if (list == nullptr) return;
  const std::vector<PNAMEENTRY> selected = list->selectedRecords();
  // With "AreYouSure" off the selected entries go without a question.
  if (CheckYes(gSure.get()) &&
      WinMessageBox(hwnd, QCoreApplication::translate("NamesPage", "Delete Selected Names?"),
                    QCoreApplication::translate("NamesPage", "Delete Names"),
                    MB_YESNO | MB_INFORMATION | MB_MOVEABLE) != MBID_YES)
    return;
  state.namesChange = 1;
  for (PNAMEENTRY record : selected) {
    MsgLog("Deleting Record");
    if (record == state.record) state.record = nullptr;
    RemoveName(state.book, record);
  }
}

void ModifyEntry(Dialog* page) {
  const HWND hwnd = page->hwnd();
  NamesPageState& state = StateOf(page);
  NameList* list = ListOf(hwnd);
  if (state.record == nullptr || list == nullptr || list->rowOf(state.record) < 0) {
    state.record = nullptr;
    WinMessageBox(hwnd,
                  QCoreApplication::translate(
                      "NamesPage", "You must 'Double Click' a name before you can modify it."),
                  QCoreApplication::translate("NamesPage", "No record was selected"), kBoxStyle);
    return;
  }
  const std::string name = WinQueryDlgItemText(hwnd, kName, kNameTextSize);
  std::string host = WinQueryDlgItemText(hwnd, kHost, kNameTextSize);
  // With "Port 6711" on the entry keeps the port it has, and the one it stores.
  const bool keepPort = QueryCheck(hwnd, kPort6711);
  const std::string port = keepPort
                               ? std::string(state.record->pszPort ? state.record->pszPort : "")
                               : WinQueryDlgItemText(hwnd, kPort, kPortTextSize);
  if (RefuseEmptyName(hwnd, name)) return;
  const PNAMEENTRY duplicate = CheckHost(state.book, host, port);
  if (duplicate != nullptr && duplicate != state.record) {
    WinMessageBox(hwnd,
                  QCoreApplication::translate("NamesPage",
                                              "Host name is already in the list, change the host."),
                  QCoreApplication::translate("NamesPage", "Duplicate Host"), kBoxStyle);
    return;
  }
  std::string display = name;
  if (CheckYes(gLastNameFirst.get())) CvtLastFirst(name, display);
  display = CutUtf8(display, kDisplayNameSize - 1);
  SetRecordText(state.book, state.record->Record.pszIcon, display);
  SetRecordText(state.book, state.record->pszHost, host);
  if (!keepPort) {
    SetRecordText(state.book, state.record->pszPort, port);
    DropRecordText(state.book, state.record->pszStoredPort);  // stored as used
  }
  list->recordChanged(state.record);
  SelectOnly(hwnd, state.record);
  ClearFields(hwnd);
  LookUpEnteredHost(hwnd, state.record);
  state.record = nullptr;
  state.namesChange = 1;
}

void Port6711Clicked(HWND hwnd) {
  EnablePort(hwnd, !QueryCheck(hwnd, kPort6711));
}

// Dotted hosts added from now on are looked up by the box's state, before it is stored.
void ReverseClicked(HWND hwnd) {
  gReverseLookup.set(YesNo(QueryCheck(hwnd, kReverse)));
}

// The receive service looks at the setting for every connection: effective at once.
void OnlyKnownHostsClicked(HWND hwnd) {
  gOnlyKnownHosts.set(YesNo(QueryCheck(hwnd, kOnlyKnownHosts)));
}

// In the order they are stored.
const CheckOption kChecks[] = {
    {.control = kSort, .setting = S_SORTNAMELIST},
    {.control = kLastFirst, .setting = S_LASTNAMEFIRST},
    {.control = kReverse, .setting = S_REVERSELOOKUP, .clicked = ReverseClicked},
    {.control = kPort6711, .setting = S_DEFAULT6711, .clicked = Port6711Clicked},
    {.control = kOnlyKnownHosts, .setting = S_ONLYKNOWNHOSTS, .clicked = OnlyKnownHostsClicked},
};

// The page at its template size, so the list's width is known before it is first shown.
void LayOutAtTemplateSize(Dialog* dlg) {
  const QFontMetrics fm(dlg->font());
  dlg->resize(210 * fm.averageCharWidth() / 4, 107 * fm.height() / 8);
  if (dlg->layout() != nullptr) dlg->layout()->activate();
}

void InitPage(Dialog* dlg) {
  const HWND hwnd = dlg->hwnd();
  NameList* list = ListOf(hwnd);
  list->setUpColumns(kHostColumnWidth, kPortColumnWidth);
  list->setSplitBarPosition(kSplitBar);
  NamesPageState& state = StateOf(dlg);
  state.book.open(list);
  state.builtLastNameFirst = CheckYes(gLastNameFirst.get());
  LoadNameList(state.book);
  // Another copy's save shows at once; this page's own edits stay until it saves them.
  QObject::connect(&AddressBookWatch::instance(), &AddressBookWatch::changed, dlg, [dlg] {
    NamesPageState& s = StateOf(dlg);
    ReloadNameList(s.book, &s.record);
  });
  LayOutAtTemplateSize(dlg);
  list->setSplitBarPosition(
      list->splitBarFromSetting(TextToNumber(gSplitPercentC.get()), kSplitDefaultPercent));
  if (CheckYes(gP6711.get())) EnablePort(hwnd, false);
  if (PeopleNearby* found = PeopleNearby::instance())
    QObject::connect(found, &PeopleNearby::peopleChanged, dlg, [dlg] { ShowAddNearby(dlg); });
  ShowAddNearby(dlg);
}

void ClosePage(Dialog* dlg) {
  const HWND hwnd = dlg->hwnd();
  NamesPageState& state = StateOf(dlg);
  if (state.namesChange) SaveNameList(state.book, state.builtLastNameFirst);
  NameList* list = ListOf(hwnd);
  StoreNumber(list->splitBarPosition(), gSplitPercentC, S_SPLITPERCENTCONFIG);
  state.record = nullptr;
  state.book.close();
}

}  // namespace

DialogResult O_NAMESDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const HWND hwnd = dlg->hwnd();
  switch (msg) {
    case WM_INITDLG:
      InitPage(dlg);
      return 0;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kList && SHORT2FROMMP(mp1) == CN_ENTER && mp2 != 0) {
        StateOf(dlg).record = reinterpret_cast<PNAMEENTRY>(mp2);
        FillFromRecord(hwnd, StateOf(dlg).record);
      }
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kAdd:
          AddEntry(dlg);
          break;
        case kDelete:
          DeleteEntries(dlg);
          break;
        case kModify:
          ModifyEntry(dlg);
          break;
        case kAddNearby:
          AddFromNearby(dlg);
          break;
        default:
          break;
      }
      return 0;
    case WM_CLOSE:
      ClosePage(dlg);
      break;  // then closed
  }
  return kDefaultHandling;
}

const OptionPageKind kPage = {kId, "O_NAMES", O_NAMESDlgProc, {kChecks, {}}};

HWND OpenO_NAMES(HWND hwndOwner) {
  return OpenOptionPage(kPage, hwndOwner, [](Dialog* dlg) {
    auto box = [&](ULONG id, const char* text, int points) {
      auto* b = new QCheckBox(QCoreApplication::translate("NamesPage", text), dlg);
      b->setFont(DesktopFont(points));
      dlg->addControl(id, b);
      return b;
    };
    auto label = [&](ULONG id, const char* text) {
      auto* l = new QLabel(QCoreApplication::translate("NamesPage", text), dlg);
      dlg->addControl(id, l);
      return l;
    };
    auto entry = [&](ULONG id, int limit) {
      auto* e = new QLineEdit(dlg);
      e->setMaxLength(limit);
      dlg->addControl(id, e);
      return e;
    };
    auto button = [&](ULONG id, const char* text) {
      auto* b = new QPushButton(QCoreApplication::translate("NamesPage", text), dlg);
      b->setFont(DesktopFont(8));
      b->setAutoDefault(false);
      dlg->addControl(id, b);
      return b;
    };

    auto* options = new QGridLayout;
    options->setVerticalSpacing(0);
    options->addWidget(box(kSort, QT_TRANSLATE_NOOP("NamesPage", "Sort"), 8), 0, 0);
    options->addWidget(
        box(kReverse, QT_TRANSLATE_NOOP("NamesPage", "Reverse Lookup: IP ->Host"), 8), 0, 1);
    options->addWidget(box(kLastFirst, QT_TRANSLATE_NOOP("NamesPage", "Last name first"), 9), 1, 0);
    options->addWidget(box(kPort6711, QT_TRANSLATE_NOOP("NamesPage", "Port 6711"), 8), 1, 1);
    options->addWidget(box(kOnlyKnownHosts,
                           QT_TRANSLATE_NOOP("NamesPage", "Only notes from hosts in this list"), 8),
                       2, 0, 1, 2);
    options->setColumnStretch(2, 1);

    auto* fields = new QGridLayout;
    fields->setVerticalSpacing(3);
    QLineEdit* name = entry(kName, kNameLimit);
    QLineEdit* host = entry(kHost, kHostLimit);
    QLineEdit* port = entry(kPort, kPortLimit);
    label(kNameLabel, QT_TRANSLATE_NOOP("NamesPage", "Name"))->setBuddy(name);
    label(kHostLabel, QT_TRANSLATE_NOOP("NamesPage", "Host"))->setBuddy(host);
    label(kPortLabel, QT_TRANSLATE_NOOP("NamesPage", "Port"))->setBuddy(port);
    fields->addWidget(dlg->control(kNameLabel), 0, 0);
    fields->addWidget(name, 0, 1, 1, 5);
    fields->addWidget(dlg->control(kHostLabel), 1, 0);
    fields->addWidget(host, 1, 1, 1, 5);
    fields->addWidget(dlg->control(kPortLabel), 2, 0);
    port->setFixedWidth(port->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
    fields->addWidget(port, 2, 1);
    QPushButton* add = button(kAdd, QT_TRANSLATE_NOOP("NamesPage", "Add"));
    add->setDefault(true);
    fields->addWidget(add, 2, 3);
    fields->addWidget(button(kDelete, QT_TRANSLATE_NOOP("NamesPage", "Delete")), 2, 4);
    fields->addWidget(button(kModify, QT_TRANSLATE_NOOP("NamesPage", "Modify")), 2, 5);
    QPushButton* addNearby = button(kAddNearby, QT_TRANSLATE_NOOP("NamesPage", "Add from nearby"));
    addNearby->hide();
    fields->addWidget(addNearby, 3, 3, 1, 3);
    fields->setColumnStretch(2, 1);

    auto* list = new NameList(dlg);
    list->setFont(DesktopFont(8));
    list->setAccessibleName(QCoreApplication::translate("NamesPage", "Address book"));
    dlg->addControl(kList, list);

    auto* layout = new QVBoxLayout(dlg);
    layout->addLayout(options);
    layout->addLayout(fields);
    layout->addWidget(list, 1);
  });
}
