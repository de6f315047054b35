/*
 * Keeps the address book as records in a dialog's list control and carries them to and from
 * numbered keys in the INI file. SetHwndID picks the dialog and control first; the functions that
 * work on the list look it up through that choice at each call and give up when it is not there.
 * Loading passes each entry through AddName and then sorts; saving walks the records in their
 * current order and numbers them afresh. Record texts are copies in the g1Meg pool.
 */
#include "notebook/address_book.h"

#include <QLineEdit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "foundation/log.h"
#include "foundation/pool.h"
#include "foundation/profile.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "notebook/name_list.h"
#include "windows/dialog.h"
#include "windows/services.h"

// Shared by all records whose text found no room in the pool, so it must never be written through
// or freed as a pool block.
char gNoText[1] = {'\0'};

namespace {

// One target for the whole file: another SetHwndID call redirects all the list functions at once.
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

// "Name%04d" and its kin.
std::string NumberedKey(const char* prefix, int n) {
  // 7 gives "Name0007"; 12345 has more than four digits and goes in unpadded.
  const std::string digits = std::to_string(n);
  std::string key(prefix);
  if (digits.size() < 4) key.append(4 - digits.size(), '0');
  return key + digits;
}

}  // namespace

void SetHwndID(HWND hwnd, ULONG id) {
  sHwnd = hwnd;
  sID = id;
}

PNAMEENTRY AddName(std::string_view name, std::string_view host, std::string_view port) {
  NameList* list = CurrentList();
  if (list == nullptr) return nullptr;
  std::string display;
  if (CheckYes(gLastNameFirst.get()))
    CvtLastFirst(name, display);
  else
    display.assign(name);
  // Cut after the turn, because turning adds a byte: "John Doe" has 8, "Doe, John" has 9. The 1
  // leaves room for the closing zero.
  display = CutUtf8(display, kDisplayNameSize - 1);

  PNAMEENTRY record = NameList::allocRecord();
  // A full pool does not stop the add: the record still goes into the list, with empty text, and
  // is returned as a success.
  record->Record.pszIcon = PoolCopy(display);
  record->pszHost = PoolCopy(host);
  record->pszPort = PoolCopy(port);
  list->appendRecord(record);
  return record;
}

// Plain byte order, so "Zoe" comes before "adam"; a null text counts as empty. The result is
// reduced to its sign because a large int cut down to SHORT could change sign or become 0.
SHORT pfnCompare(PNAMEENTRY p1, PNAMEENTRY p2, void*) {
  const int c = std::strcmp(p1->Record.pszIcon ? p1->Record.pszIcon : "",
                            p2->Record.pszIcon ? p2->Record.pszIcon : "");
  return static_cast<SHORT>(c < 0 ? -1 : (c > 0 ? 1 : 0));
}

ULONG SortNames() {
  // 1 means nothing was sorted, as the setting is off or there is no list; an empty list still
  // gives 0.
  if (!CheckYes(gSortNameList.get())) return 1;
  NameList* list = CurrentList();
  if (list == nullptr) return 1;
  list->sortRecords(pfnCompare, nullptr);
  if (PNAMEENTRY first = list->firstRecord()) list->setRecordSelected(first, true);
  return 0;
}

PNAMEENTRY CheckHost(std::string_view host, std::string_view) {
  const std::string wanted(host);
  MsgLogf("Checking Host for duplicate [%-100.100s]", wanted.c_str());
  NameList* list = CurrentList();
  if (list == nullptr) return nullptr;
  for (PNAMEENTRY r = list->firstRecord(); r != nullptr;) {
    const char* recordHost = r->pszHost ? r->pszHost : "";
    // The first characters are compared to spare most full comparisons. The match is exact, case
    // included, and the earliest record wins.
    if (recordHost[0] == wanted.c_str()[0] && wanted == recordHost) return r;
    auto* next = reinterpret_cast<PNAMEENTRY>(r->Record.preccNextRecord);
    MsgLogf("pRecord [%100.100s] Next->%x", recordHost,
            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(next)));
    r = next;
  }
  return nullptr;
}

void CvtLastFirst(std::string_view name, std::string& cvtName) {
  const std::string copy(name);
  // Splits at the last blank: "Mary Ann Smith" becomes "Smith, Mary Ann". A single word stays as
  // it is.
  const std::size_t blank = copy.rfind(' ');
  if (blank == std::string::npos) {
    cvtName = copy;
    return;
  }
  cvtName = copy.substr(blank + 1) + ", " + copy.substr(0, blank);
}

void CvtFirstLast(std::string_view name, std::string& cvtName) {
  const std::string copy(name);
  // The last comma is the one CvtLastFirst put in, even when the last name has its own: "Smith,Jr,
  // John" gives back "John Smith,Jr".
  const std::size_t comma = copy.rfind(',');
  if (comma == std::string::npos) {
    cvtName = copy;
    return;
  }
  const std::string last = copy.substr(0, comma);
  // The comma and the blank that CvtLastFirst puts after it.
  const std::string first = comma + 2 <= copy.size() ? copy.substr(comma + 2) : std::string();
  cvtName = first + " " + last;
}

const char* TextChanged(HWND hwnd, ULONG id) {
  Dialog* dlg = DialogFromHwnd(hwnd);
  auto* edit = dlg ? dlg->control<QLineEdit>(id) : nullptr;
  if (edit == nullptr || !edit->isModified()) return nullptr;
  // Clearing the flag makes each edit reported once; the next call returns null until the user
  // types again. The returned text lies in the shared buffer and lasts until another change is
  // reported.
  edit->setModified(false);
  const std::string text = CutUtf8(ToWire(edit->text()), sizeof sTextBuf - 1);
  std::memcpy(sTextBuf, text.data(), text.size());
  sTextBuf[text.size()] = '\0';
  return sTextBuf;
}

int LoadNameList() {
  // One read of the file; every get gives what GetStringN would give.
  ProfileBatch batch(gINIFile.get());
  const bool readPorts = CheckNo(gP6711.get());
  std::string name;
  std::string host;
  // Stays "6711" for every entry when the ports are not read from the file.
  std::string port = "6711";
  int loaded = 0;
  for (int n = 1; n <= kMaxNames; ++n) {
    // The first number without a name ends the list: with Name0001, Name0002 and Name0004 stored,
    // two entries load.
    if (batch.get(gNamesSection, NumberedKey("Name", n), "", name, kNameTextSize) != 0) break;
    batch.get(gNamesSection, NumberedKey("Host", n), "", host, kNameTextSize);
    if (readPorts) batch.get(gNamesSection, NumberedKey("Port", n), "6711", port, kPortTextSize);
    if (AddName(name, host, port) != nullptr) ++loaded;
  }
  SortNames();
  return loaded;
}

LONG SaveNameList(bool lastNameFirstWhenBuilt) {
  // Without the pool every record text would be gNoText, and saving would replace the stored names
  // with blanks.
  if (g1Meg == nullptr) return 1;
  NameList* list = CurrentList();
  if (list == nullptr) return 1;
  // The writes apply to the lines in memory exactly as PutStringN would to the file; the file
  // is then replaced once.
  ProfileBatch batch(gINIFile.get());
  LONG failure = 0;
  auto put = [&](const std::string& key, std::string_view value) {
    const std::int32_t code = batch.write(gNamesSection, key, value);
    // Only the first failure is kept. Later writes still run, but commit is then skipped.
    if (code < 0 && failure == 0) failure = code;
  };
  put("", "");
  const bool writePorts = CheckNo(gP6711.get());
  int n = 0;
  std::string stored;
  for (PNAMEENTRY r : list->records()) {
    ++n;
    const char* display = r->Record.pszIcon ? r->Record.pszIcon : "";
    // The caller tells how the records were built, since gLastNameFirst may have changed after
    // AddName turned the names.
    if (lastNameFirstWhenBuilt)
      CvtFirstLast(display, stored);
    else
      stored = display;
    // An empty value would drop the key and end the list at the next load.
    if (stored.empty()) stored = kEmptyNameStored;
    put(NumberedKey("Name", n), stored);
    put(NumberedKey("Host", n), r->pszHost ? r->pszHost : "");
    if (writePorts) put(NumberedKey("Port", n), r->pszPort ? r->pszPort : "");
  }
  // LoadNameList does not read this count; it goes by the numbered keys alone.
  put("NameCount", std::to_string(n));
  if (failure != 0) return failure;
  return batch.commit();
}
