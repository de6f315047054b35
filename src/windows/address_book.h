#pragma once
// The address book: the names section of the profile file and the list operations on the list
// control that shows it (the send window and the names page). All of it runs on the window
// thread; the list each operation acts on, and the pool its texts live in, are the window's own.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/names.h"  // CvtLastFirst, CvtFirstLast, ReadNameEntries
#include "foundation/pool.h"
#include "platform/types.h"
#include "platform/window_handles.h"

struct POINTL {
  LONG x;
  LONG y;
};

// The list control's base record. preccNextRecord links the records in list order (null after
// the last); the list keeps it up to date on every insert, removal and sort.
struct MINIRECORDCORE {
  ULONG cb;
  ULONG flRecordAttr;  // CRA_* flags; CRA_SELECTED follows the selection on screen
  POINTL ptlIcon;
  MINIRECORDCORE* preccNextRecord;
  char* pszIcon;   // display name
  ULONG hptrIcon;  // 0: none
};

constexpr ULONG CRA_SELECTED = 0x00000001;

struct SEND_IP_CONTAINER_REC {
  MINIRECORDCORE Record;
  char* pszHost;
  char* pszPort;  // the port shown and used: "6711" while "Default6711" is on
  // The port the profile holds for the entry, kept while "Default6711" is on so that turning it
  // off brings the entry's own port back; null: the same as pszPort.
  char* pszStoredPort;
};
using O_NAMES_NAMES_CONTAINER_REC = SEND_IP_CONTAINER_REC;
using MRC = SEND_IP_CONTAINER_REC;
using PNAMEENTRY = SEND_IP_CONTAINER_REC*;

// The names section; it takes no port suffix, so every instance shares one address book.
// (gNamesSection, "Jotpin/2_Names", is declared in foundation/settings.h.)
// (kMaxNames, kNameTextSize and kPortTextSize come with foundation/names.h.)
constexpr std::size_t kDisplayNameSize = 255;  // display name: at most 254 bytes

// The text of a record whose storage could not be had from its list's pool: empty, never null,
// and not a block of the pool (FreeSubMem refuses it, which callers may ignore).
extern char gNoText[1];

class NameList;

// A window's list of the address book: its list control and the string pool (g1Meg) that holds
// the texts of its records. Each window that shows the book has its own, in its state, so two
// such windows open at once never act on or free each other's records.
class AddressBookList {
 public:
  AddressBookList() = default;
  AddressBookList(const AddressBookList&) = delete;
  AddressBookList& operator=(const AddressBookList&) = delete;
  ~AddressBookList();  // releases the pool, should the window go without closing its list

  // Takes list control `list` and creates the pool of `poolSize` bytes; when that fails, writes
  // "Error allocating memory RC=%d" to the debug log and goes on without one. Returns the code.
  APIRET open(NameList* list, std::size_t poolSize = k1MegSize);
  // Removes all records from the list and releases the pool with every text in it.
  void close();

  NameList* list() const { return list_; }
  SubMemBase pool() const { return pool_; }

 private:
  NameList* list_ = nullptr;
  SubMemBase pool_ = nullptr;
};

// Appends a record with copies of the display name (CvtLastFirst of Name when "LastNameFirst"
// is yes), Host and Port, taken from the book's pool; the stored port is Port too. Null when the
// book has no list.
PNAMEENTRY AddName(AddressBookList& book, std::string_view name, std::string_view host,
                   std::string_view port);
// Removes a record from the book's list and gives its texts back to the pool.
void RemoveName(AddressBookList& book, PNAMEENTRY record);
// Puts `text` into a record's text `field`, with new storage from the book's pool when its
// length changed; a text for which the pool has no room stays empty (gNoText).
void SetRecordText(AddressBookList& book, char*& field, std::string_view text);
// Gives a record's text `field` back to the book's pool and sets it to null.
void DropRecordText(AddressBookList& book, char*& field);
// Sorts the book's list by display name (pfnCompare) and selects the first record, when
// "SortNameList" is yes. Returns 0 when it sorted, 1 otherwise.
ULONG SortNames(AddressBookList& book);
// The first record of the book's list, in list order, whose host equals `host` byte for byte
// and whose port equals `port`: two copies of the program on one machine listen on two ports.
PNAMEENTRY CheckHost(const AddressBookList& book, std::string_view host, std::string_view port);
// The port the profile keeps for a record (its stored port, else the one it uses).
const char* StoredPort(PNAMEENTRY record);

// Byte-wise comparison of the display names, as strcmp; pStorage is ignored.
SHORT pfnCompare(PNAMEENTRY p1, PNAMEENTRY p2, void* pStorage);

// The text of entry field (QLineEdit) `id` of dialog `hwnd`, at most 511 bytes (the 512-byte
// buffer's worth), when the user changed it since it was last asked (asking clears the flag);
// else none. Text set by the program does not count as a change.
std::optional<std::string> TextChanged(HWND hwnd, ULONG id);

// Where a reply to a note from `name` at `host` goes first: the port of the one entry of the
// names section for that host and name, else of the one entry for that host alone; 0 when
// there is no such entry or more than one. An entry is for a host when one of its ";"-separated
// hosts equals `host` or `dotted` (letter case aside).
ULONG ReplyPortFor(std::string_view host, std::string_view dotted, std::string_view name);
// The name (first name first) of the entry ReplyPortFor takes its port from; empty when none.
std::string ReplyNameFor(std::string_view host, std::string_view dotted, std::string_view name);

// Hands the hosts of the names section to the receive service's known hosts ("OnlyKnownHosts").
// Called at start-up and whenever the book is saved; names are resolved off this thread.
void PublishAddressBookHosts();
// Loads the names section into the book's list (which must be empty), then SortNames.
// Every entry keeps its "Port%04d" as its stored port; while "Default6711" is on it uses 6711.
// Reads the profile file once. Returns the number of entries loaded.
int LoadNameList(AddressBookList& book);
// Another copy of the program saved the book: the list takes in what it changed and keeps its own
// edits not yet saved (MergeNameEntries). Records whose entries stay keep their selection; a
// record that goes and is *held sets *held to null. Reads the file once; does nothing when the
// names section is as the list last loaded or saved it, or the list was never loaded. Returns
// the number of entries then listed, 0 when nothing changed.
int ReloadNameList(AddressBookList& book, PNAMEENTRY* held = nullptr);
// Rewrites the names section from the book's list, each entry with its stored port (also while
// "Default6711" is on, whose readers ignore the ports). When the list was loaded from the file
// and another copy saved the book since, the list's edits (entries added, changed, deleted) are
// applied to the book the file holds now, read under the profile's lock; else the list is
// written in list order. lastNameFirstWhenBuilt:
// whether "LastNameFirst" was yes while the list was built (display names are then turned back
// with CvtFirstLast). A record whose stored name would be empty is written with the name " ",
// so the next load does not stop there. Writes the file once, atomically; 0 or the profile's
// error code. Writes nothing and returns 1 when the book has no pool (the list then holds no
// texts, and saving it would wipe the stored address book).
LONG SaveNameList(AddressBookList& book, bool lastNameFirstWhenBuilt);

// The stored name written for a record whose name would otherwise be empty.
constexpr const char* kEmptyNameStored = " ";
