#include "windows/address_book.h"

#include <QLineEdit>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "foundation/log.h"
#include "foundation/name_merge.h"
#include "foundation/pool.h"
#include "foundation/profile.h"
#include "foundation/profile_failure.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "network/known_hosts.h"
#include "windows/dialog.h"
#include "windows/name_list.h"
#include "windows/services.h"

char gNoText[1] = {'\0'};

namespace {

// A copy of the text in the pool (exactly its length plus the zero), or gNoText when the pool
// has no room or does not exist.
char* PoolCopy(SubMemBase pool, std::string_view text) {
  void* block = GetSubMem(pool, text.size() + 1);
  if (block == nullptr) return gNoText;
  auto* copy = static_cast<char*>(block);
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

void FreePoolText(SubMemBase pool, char* text) {
  if (text != nullptr && text != gNoText) FreeSubMem(pool, text, std::strlen(text) + 1);
}

// A record holding copies of the display name, host and port, not yet in any list.
// `scratch` is the caller's buffer for the display name, kept across calls.
PNAMEENTRY NewRecord(SubMemBase pool, std::string_view name, std::string_view host,
                     std::string_view port, std::string_view storedPort, bool lastNameFirst,
                     std::string& scratch) {
  std::string_view display = name;
  if (lastNameFirst) {
    CvtLastFirst(name, scratch);
    display = scratch;
  }
  std::string cut;
  if (display.size() > kDisplayNameSize - 1) {
    cut = CutUtf8(display, kDisplayNameSize - 1);
    display = cut;
  }
  PNAMEENTRY record = NameList::allocRecord();
  record->Record.pszIcon = PoolCopy(pool, display);
  record->pszHost = PoolCopy(pool, host);
  record->pszPort = PoolCopy(pool, port);
  if (storedPort != port) record->pszStoredPort = PoolCopy(pool, storedPort);
  return record;
}

// The name a record's display name is saved as. An empty value would drop the key and end the
// list at the next load.
std::string StoredName(std::string_view display, bool lastNameFirst) {
  std::string stored(display);
  if (lastNameFirst) CvtFirstLast(display, stored);
  if (stored.empty()) stored.append(kEmptyNameStored);
  return stored;
}

// A record as the names section keeps it.
NameEntry EntryOf(PNAMEENTRY r, bool lastNameFirst) {
  return {StoredName(r->Record.pszIcon ? r->Record.pszIcon : "", lastNameFirst),
          r->pszHost ? r->pszHost : "", r->pszPort ? r->pszPort : "", StoredPort(r)};
}

std::vector<NameEntry> EntriesOf(const NameList& list, bool lastNameFirst) {
  std::vector<NameEntry> entries;
  entries.reserve(list.records().size());
  for (PNAMEENTRY r : list.records()) entries.push_back(EntryOf(r, lastNameFirst));
  return entries;
}

// The entries read from the file as they are once made records and saved again (the display
// name is cut, and turned round and back with "LastNameFirst"), so that an entry nobody changed
// compares equal to its record.
std::vector<NameEntry> AsRecordsSaveThem(std::vector<NameEntry> entries, bool lastNameFirst) {
  std::string display;
  for (NameEntry& e : entries) {
    display = e.name;
    if (lastNameFirst) CvtLastFirst(e.name, display);
    e.name = StoredName(CutUtf8(display, kDisplayNameSize - 1), lastNameFirst);
  }
  return entries;
}

}  // namespace

AddressBookList::~AddressBookList() {
  if (pool_ != nullptr) FreeAllSubMem(pool_);
}

APIRET AddressBookList::open(NameList* list, std::size_t poolSize) {
  list_ = list;
  if (pool_ != nullptr) FreeAllSubMem(pool_);
  pool_ = nullptr;
  const APIRET rc = AllocInitSubMem(&pool_, poolSize);
  if (rc != 0) {
    MsgLogf("Error allocating memory RC=%d", static_cast<int>(rc));
    pool_ = nullptr;
  }
  return rc;
}

void AddressBookList::close() {
  if (list_ != nullptr) list_->removeAll();
  if (pool_ != nullptr) FreeAllSubMem(pool_);
  pool_ = nullptr;
}

PNAMEENTRY AddName(AddressBookList& book, std::string_view name, std::string_view host,
                   std::string_view port) {
  NameList* list = book.list();
  if (list == nullptr) return nullptr;
  std::string scratch;
  PNAMEENTRY record =
      NewRecord(book.pool(), name, host, port, port, CheckYes(gLastNameFirst.get()), scratch);
  list->appendRecord(record);
  return record;
}

void RemoveName(AddressBookList& book, PNAMEENTRY record) {
  FreePoolText(book.pool(), record->Record.pszIcon);
  FreePoolText(book.pool(), record->pszHost);
  FreePoolText(book.pool(), record->pszPort);
  FreePoolText(book.pool(), record->pszStoredPort);
  if (book.list() != nullptr) book.list()->removeRecord(record);
}

void SetRecordText(AddressBookList& book, char*& field, std::string_view text) {
  if (field == nullptr || std::strlen(field) != text.size()) {
    auto* block = static_cast<char*>(GetSubMem(book.pool(), text.size() + 1));
    FreePoolText(book.pool(), field);
    field = block != nullptr ? block : gNoText;
  }
  if (field == gNoText) return;
  std::memcpy(field, text.data(), text.size());
  field[text.size()] = '\0';
}

SHORT pfnCompare(PNAMEENTRY p1, PNAMEENTRY p2, void*) {
  const int c = std::strcmp(p1->Record.pszIcon ? p1->Record.pszIcon : "",
                            p2->Record.pszIcon ? p2->Record.pszIcon : "");
  return static_cast<SHORT>(c < 0 ? -1 : (c > 0 ? 1 : 0));
}

void DropRecordText(AddressBookList& book, char*& field) {
  FreePoolText(book.pool(), field);
  field = nullptr;
}

ULONG SortNames(AddressBookList& book) {
  if (!CheckYes(gSortNameList.get())) return 1;
  NameList* list = book.list();
  if (list == nullptr) return 1;
  list->sortRecords(pfnCompare, nullptr);
  if (PNAMEENTRY first = list->firstRecord()) list->setRecordSelected(first, true);
  return 0;
}

const char* StoredPort(PNAMEENTRY record) {
  if (record->pszStoredPort != nullptr) return record->pszStoredPort;
  return record->pszPort ? record->pszPort : "";
}

PNAMEENTRY CheckHost(const AddressBookList& book, std::string_view host, std::string_view port) {
  const std::string wanted(host);
  MsgLogf("Checking Host for duplicate [%-100.100s]", wanted.c_str());
  NameList* list = book.list();
  if (list == nullptr) return nullptr;
  for (PNAMEENTRY r = list->firstRecord(); r != nullptr;) {
    const char* recordHost = r->pszHost ? r->pszHost : "";
    if (recordHost[0] == wanted.c_str()[0] && wanted == recordHost &&
        port == (r->pszPort ? r->pszPort : ""))
      return r;
    auto* next = reinterpret_cast<PNAMEENTRY>(r->Record.preccNextRecord);
    MsgLogf("pRecord [%100.100s] Next->%x", recordHost,
            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(next)));
    r = next;
  }
  return nullptr;
}

std::optional<std::string> TextChanged(HWND hwnd, ULONG id) {
  Dialog* dlg = DialogFromHwnd(hwnd);
  auto* edit = dlg ? dlg->control<QLineEdit>(id) : nullptr;
  if (edit == nullptr || !edit->isModified()) return std::nullopt;
  edit->setModified(false);
  return CutUtf8(ToWire(edit->text()), kNameTextSize - 1);
}

int LoadNameList(AddressBookList& book) {
  NameList* list = book.list();
  if (list == nullptr) return 0;
  const bool lastNameFirst = CheckYes(gLastNameFirst.get());
  std::string scratch;
  std::vector<PNAMEENTRY> records;
  std::vector<NameEntry> entries = ReadNameEntries();
  for (const NameEntry& e : entries)
    records.push_back(
        NewRecord(book.pool(), e.name, e.host, e.port, e.storedPort, lastNameFirst, scratch));
  // Appended as AddName would, one after the other, in one insertion.
  list->appendRecords(records);
  list->setLoadedBook(AsRecordsSaveThem(std::move(entries), lastNameFirst), lastNameFirst);
  SortNames(book);
  return static_cast<int>(records.size());
}

int ReloadNameList(AddressBookList& book, PNAMEENTRY* held) {
  NameList* list = book.list();
  if (list == nullptr || !list->loadedBook()) return 0;
  const bool lastNameFirst = list->loadedLastNameFirst();
  std::vector<NameEntry> theirs = AsRecordsSaveThem(ReadNameEntries(), lastNameFirst);
  if (SameNameEntries(theirs, *list->loadedBook())) return 0;
  const std::vector<PNAMEENTRY> before = list->records();
  const std::vector<NameEntry> mine = EntriesOf(*list, lastNameFirst);
  const std::vector<NameEntry> merged = MergeNameEntries(*list->loadedBook(), theirs, mine);

  // A record stays (with its selection and marks) while the merged book still holds its entry;
  // the others go and the entries no record holds come as new records.
  std::vector<bool> kept(before.size(), false);
  std::vector<PNAMEENTRY> added;
  std::unordered_map<PNAMEENTRY, int> order;
  std::string scratch;
  for (const NameEntry& e : merged) {
    PNAMEENTRY record = nullptr;
    for (std::size_t i = 0; i < before.size() && record == nullptr; ++i)
      if (!kept[i] && SameNameEntry(mine[i], e)) {
        kept[i] = true;
        record = before[i];
      }
    if (record == nullptr) {
      record = NewRecord(book.pool(), e.name, e.host, e.port, e.storedPort, lastNameFirst, scratch);
      added.push_back(record);
    }
    order[record] = static_cast<int>(order.size());
  }
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (kept[i]) continue;
    PNAMEENTRY gone = before[i];
    if (held != nullptr && *held == gone) *held = nullptr;
    RemoveName(book, gone);
  }
  list->appendRecords(added);
  list->sortRecords(
      [](PNAMEENTRY a, PNAMEENTRY b, void* ranks) -> SHORT {
        const auto& rank = *static_cast<std::unordered_map<PNAMEENTRY, int>*>(ranks);
        return static_cast<SHORT>(rank.at(a) < rank.at(b) ? -1 : (rank.at(a) > rank.at(b)));
      },
      &order);
  if (CheckYes(gSortNameList.get())) list->sortRecords(pfnCompare, nullptr);
  list->setLoadedBook(std::move(theirs), lastNameFirst);
  return static_cast<int>(merged.size());
}

namespace {

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool EntryIsForHost(std::string_view hosts, std::string_view host, std::string_view dotted) {
  std::size_t pos = 0;
  while (pos <= hosts.size()) {
    std::size_t end = hosts.find(';', pos);
    if (end == std::string_view::npos) end = hosts.size();
    std::string_view one = hosts.substr(pos, end - pos);
    while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
    while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
    if (!one.empty() && (SameText(one, host) || (!dotted.empty() && SameText(one, dotted))))
      return true;
    pos = end + 1;
  }
  return false;
}

// The one entry for the host and name, else the one entry for the host alone.
std::optional<NameEntry> ReplyEntryFor(std::string_view host, std::string_view dotted,
                                       std::string_view name) {
  int byHost = 0;
  int byHostAndName = 0;
  std::optional<NameEntry> hostEntry;
  std::optional<NameEntry> hostAndNameEntry;
  for (NameEntry& e : ReadNameEntries()) {
    if (!EntryIsForHost(e.host, host, dotted)) continue;
    ++byHost;
    if (SameText(e.name, name)) {
      ++byHostAndName;
      hostAndNameEntry = e;
    }
    hostEntry = std::move(e);
  }
  if (byHostAndName == 1) return hostAndNameEntry;
  if (byHost == 1) return hostEntry;
  return std::nullopt;
}

}  // namespace

ULONG ReplyPortFor(std::string_view host, std::string_view dotted, std::string_view name) {
  const std::optional<NameEntry> chosen = ReplyEntryFor(host, dotted, name);
  if (!chosen) return 0;
  const long value = TextToNumber(chosen->port);
  return value > 0 && value <= 65535 ? static_cast<ULONG>(value) : 0;
}

std::string ReplyNameFor(std::string_view host, std::string_view dotted, std::string_view name) {
  const std::optional<NameEntry> chosen = ReplyEntryFor(host, dotted, name);
  return chosen ? chosen->name : std::string();
}

void PublishAddressBookHosts() {
  std::vector<std::string> hosts;
  for (const NameEntry& e : ReadNameEntries()) {
    // An entry may name several hosts, separated by ';'.
    const std::string_view host = e.host;
    std::size_t pos = 0;
    while (pos <= host.size()) {
      std::size_t end = host.find(';', pos);
      if (end == std::string_view::npos) end = host.size();
      std::string_view one = host.substr(pos, end - pos);
      while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
      while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
      if (!one.empty()) hosts.emplace_back(one);
      pos = end + 1;
    }
  }
  SetKnownHosts(hosts);
}

LONG SaveNameList(AddressBookList& book, bool lastNameFirstWhenBuilt) {
  if (book.pool() == nullptr) return 1;
  NameList* list = book.list();
  if (list == nullptr) return 1;
  std::vector<NameEntry> entries = EntriesOf(*list, lastNameFirstWhenBuilt);
  LONG rc = 0;
  {
    // The writes apply to the lines in memory exactly as PutStringN would to the file; the file
    // is then replaced once. The batch holds the profile's lock until it goes, so the book read
    // here is the one replaced: another copy that saved since this list was loaded keeps what
    // it wrote.
    ProfileBatch batch(gINIFile.get());
    if (const auto& loaded = list->loadedBook())
      entries = MergeNameEntries(
          *loaded, AsRecordsSaveThem(ReadNameEntriesFrom(batch), lastNameFirstWhenBuilt), entries);
    LONG failure = 0;
    auto put = [&](std::string_view key, std::string_view value) {
      const std::int32_t code = batch.write(gNamesSection, key, value);
      if (code < 0 && failure == 0) failure = code;
    };
    put("", "");
    int n = 0;
    for (const NameEntry& e : entries) {
      ++n;
      put(NumberedKey("Name", n), e.name);
      put(NumberedKey("Host", n), e.host);
      put(NumberedKey("Port", n), e.storedPort);
    }
    put("NameCount", std::to_string(n));
    if (failure != 0) return CheckProfileWrite(failure, gINIFile.get());
    rc = CheckProfileWrite(batch.commit(), gINIFile.get());
  }
  if (rc == 0 && list->loadedBook())
    list->setLoadedBook(std::move(entries), lastNameFirstWhenBuilt);
  // Read back with a batch of its own: taken while the save's batch still held the lock, it
  // would wait out the lock's bound on every save.
  PublishAddressBookHosts();
  return rc;
}
