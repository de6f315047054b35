#include "windows/address_book.h"

#include <QLineEdit>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "foundation/log.h"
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

HWND sHwnd = 0;
ULONG sID = 0;
char sTextBuf[kNameTextSize];

NameList* CurrentList() {
  Dialog* dlg = DialogFromHwnd(sHwnd);
  return dlg ? dlg->control<NameList>(sID) : nullptr;
}

// A copy of the text in g1Meg (exactly its length plus the zero), or gNoText when the pool
// has no room or does not exist.
char* PoolCopy(std::string_view text) {
  void* block = GetSubMem(g1Meg, text.size() + 1);
  if (block == nullptr) return gNoText;
  auto* copy = static_cast<char*>(block);
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

// A record holding copies of the display name, host and port, not yet in any list.
// `scratch` is the caller's buffer for the display name, kept across calls.
PNAMEENTRY NewRecord(std::string_view name, std::string_view host, std::string_view port,
                     std::string_view storedPort, bool lastNameFirst, std::string& scratch) {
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
  record->Record.pszIcon = PoolCopy(display);
  record->pszHost = PoolCopy(host);
  record->pszPort = PoolCopy(port);
  if (storedPort != port) record->pszStoredPort = PoolCopy(storedPort);
  return record;
}

}  // namespace

void SetHwndID(HWND hwnd, ULONG id) {
  sHwnd = hwnd;
  sID = id;
}

PNAMEENTRY AddName(std::string_view name, std::string_view host, std::string_view port) {
  NameList* list = CurrentList();
  if (list == nullptr) return nullptr;
  std::string scratch;
  PNAMEENTRY record = NewRecord(name, host, port, port, CheckYes(gLastNameFirst.get()), scratch);
  list->appendRecord(record);
  return record;
}

SHORT pfnCompare(PNAMEENTRY p1, PNAMEENTRY p2, void*) {
  const int c = std::strcmp(p1->Record.pszIcon ? p1->Record.pszIcon : "",
                            p2->Record.pszIcon ? p2->Record.pszIcon : "");
  return static_cast<SHORT>(c < 0 ? -1 : (c > 0 ? 1 : 0));
}

ULONG SortNames() {
  if (!CheckYes(gSortNameList.get())) return 1;
  NameList* list = CurrentList();
  if (list == nullptr) return 1;
  list->sortRecords(pfnCompare, nullptr);
  if (PNAMEENTRY first = list->firstRecord()) list->setRecordSelected(first, true);
  return 0;
}

const char* StoredPort(PNAMEENTRY record) {
  if (record->pszStoredPort != nullptr) return record->pszStoredPort;
  return record->pszPort ? record->pszPort : "";
}

PNAMEENTRY CheckHost(std::string_view host, std::string_view port) {
  const std::string wanted(host);
  MsgLogf("Checking Host for duplicate [%-100.100s]", wanted.c_str());
  NameList* list = CurrentList();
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

const char* TextChanged(HWND hwnd, ULONG id) {
  Dialog* dlg = DialogFromHwnd(hwnd);
  auto* edit = dlg ? dlg->control<QLineEdit>(id) : nullptr;
  if (edit == nullptr || !edit->isModified()) return nullptr;
  edit->setModified(false);
  const std::string text = CutUtf8(ToWire(edit->text()), sizeof sTextBuf - 1);
  std::memcpy(sTextBuf, text.data(), text.size());
  sTextBuf[text.size()] = '\0';
  return sTextBuf;
}

int LoadNameList() {
  NameList* list = CurrentList();
  if (list == nullptr) return 0;
  const bool lastNameFirst = CheckYes(gLastNameFirst.get());
  std::string scratch;
  std::vector<PNAMEENTRY> records;
  for (const NameEntry& e : ReadNameEntries())
    records.push_back(NewRecord(e.name, e.host, e.port, e.storedPort, lastNameFirst, scratch));
  // Appended as AddName would, one after the other, in one insertion.
  list->appendRecords(records);
  SortNames();
  return static_cast<int>(records.size());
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

LONG SaveNameList(bool lastNameFirstWhenBuilt) {
  if (g1Meg == nullptr) return 1;
  NameList* list = CurrentList();
  if (list == nullptr) return 1;
  LONG rc = 0;
  {
    // The writes apply to the lines in memory exactly as PutStringN would to the file; the file
    // is then replaced once. The batch holds the profile's lock until it goes.
    ProfileBatch batch(gINIFile.get());
    LONG failure = 0;
    auto put = [&](std::string_view key, std::string_view value) {
      const std::int32_t code = batch.write(gNamesSection, key, value);
      if (code < 0 && failure == 0) failure = code;
    };
    put("", "");
    int n = 0;
    std::string converted;
    for (PNAMEENTRY r : list->records()) {
      ++n;
      std::string_view stored = r->Record.pszIcon ? r->Record.pszIcon : "";
      if (lastNameFirstWhenBuilt) {
        CvtFirstLast(stored, converted);
        stored = converted;
      }
      // An empty value would drop the key and end the list at the next load.
      if (stored.empty()) stored = kEmptyNameStored;
      put(NumberedKey("Name", n), stored);
      put(NumberedKey("Host", n), r->pszHost ? r->pszHost : "");
      put(NumberedKey("Port", n), StoredPort(r));
    }
    put("NameCount", std::to_string(n));
    if (failure != 0) return CheckProfileWrite(failure, gINIFile.get());
    rc = CheckProfileWrite(batch.commit(), gINIFile.get());
  }
  // Read back with a batch of its own: taken while the save's batch still held the lock, it
  // would wait out the lock's bound on every save.
  PublishAddressBookHosts();
  return rc;
}
