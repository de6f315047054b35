// Loading and saving an address book of 1499 entries, against one read and copy of the same
// profile file. Prints the times (best of several runs) and the ratios.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "foundation/pool.h"
#include "foundation/profile.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "notebook/page_names.h"
#include "support/support.h"
#include "windows/address_book.h"
#include "windows/dialog.h"
#include "windows/name_list.h"

namespace {

// Builds one profile text in memory, writes it to a temporary directory, and times loads, saves
// and their parts against that file. main hands each step as a callable to Best, which runs an
// untimed preparation before each timed run and keeps the smallest time. Order matters: the
// settings and the dialog with its list come before the address book is opened, the file is
// written before anything reads it, and the save works on the entries the last load left. The exit
// code is 0 only when every name was loaded and the last save returned 0.
constexpr int kRuns = 7;

DialogResult BenchProc(Dialog*, ULONG, MPARAM, MPARAM) {
  return kDefaultHandling;
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Keeps the minimum, because interruptions by other work can only add time. prepare runs outside
// the clock, so resetting the list is not charged to the load. 1e9 seconds is just a start value
// that a real run stays below.
double Best(const std::function<void()>& prepare, const std::function<void()>& work) {
  double best = 1e9;
  for (int i = 0; i < kRuns; ++i) {
    prepare();
    best = std::min(best, Seconds(work));
  }
  return best;
}

// Pads the number to four digits: ("Name", 7) gives Name0007 and ("Host", 1499) gives Host1499.
std::string Key(const char* prefix, int n) {
  char key[32];
  std::snprintf(key, sizeof key, "%s%04d", prefix, n);
  return key;
}

// A profile as the program writes it: the settings section, then 1499 names.
std::string BookFile() {
  std::string out = "[Jotpin/2]\r\n";
  for (int k = 1; k < S_KEY_COUNT; ++k) out += std::string("  ") + sININames[k] + "=Yes\r\n";
  out += "\r\n[Jotpin/2_Names]\r\n";
  for (int n = 1; n <= kMaxNames; ++n) {
    // The remainder makes family names repeat: entries 1, 98 and 195 all end in Family1, while the
    // number after Person stays unique.
    out += "  " + Key("Name", n) + "=Person" + std::to_string(n) + " Family" +
           std::to_string(n % 97) + "\r\n";
    out += "  " + Key("Host", n) + "=host" + std::to_string(n) + ".example.org\r\n";
    out += "  " + Key("Port", n) + "=" + std::to_string(6000 + n) + "\r\n";
  }
  out += "  NameCount=" + std::to_string(kMaxNames) + "\r\n\r\n";
  return out;
}

// The baseline for the ratios. A short write aborts the program, since a partial copy would make
// the baseline too fast and every ratio built on it wrong.
void ReadAndCopy(const std::string& from, const std::string& to, bool sync) {
  const std::string data = ReadFileBytes(from);
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::abort();
  if (::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) std::abort();
  // With sync the time includes waiting for the data to reach the storage device; without it,
  // write may return while the data is still in the system's cache.
  if (sync) ::fsync(fd);
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication is constructed, because Qt chooses its platform plugin there. A
  // value already in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TempDir dir;
  const std::string ini = dir.file("Jotpin2.INI");
  const std::string copy = dir.file("copy.INI");
  const std::string book = BookFile();
  gDataPath.set(dir.path().string() + "/");
  gINIFile.set(ini);
  gSortNameList.set("Yes");
  gLastNameFirst.set("Yes");
  gP6711.set("No");

  auto* dlg = new Dialog(300, BenchProc);
  auto* list = new NameList(dlg);
  dlg->addControl(NamesPage::kList, list);
  dlg->initialize(false);
  AddressBookList addressBook;
  // Used as the prepare step, so each timed run starts from a newly opened address book on the
  // same list control.
  auto freshList = [&] {
    addressBook.close();
    addressBook.open(list);
  };

  WriteFileBytes(ini, book);
  const double copyPlain = Best([] {}, [&] { ReadAndCopy(ini, copy, false); });
  const double copySynced = Best([] {}, [&] { ReadAndCopy(ini, copy, true); });

  int loaded = 0;
  const double load = Best(freshList, [&] { loaded = LoadNameList(addressBook); });
  // The list stays loaded from the last run; each save rewrites the same section.
  LONG saveCode = 0;
  const double save = Best([] {}, [&] { saveCode = SaveNameList(addressBook, true); });

  // Where the load's time goes: the reads alone, and the list built by AddName one entry at a
  // time (LoadNameList inserts its records in one go, so its share is smaller).
  const double readsOnly =
      Best([] {},
           [&] {
             // Built inside the timed work, so the cost of setting up the batch counts in each
             // run.
             ProfileBatch batch(ini);
             std::string name, host, port;
             for (int n = 1; n <= kMaxNames; ++n) {
               if (batch.get(gNamesSection, Key("Name", n), "", name, kNameTextSize) != 0) break;
               batch.get(gNamesSection, Key("Host", n), "", host, kNameTextSize);
               batch.get(gNamesSection, Key("Port", n), "6711", port, kPortTextSize);
             }
           });
  const double listOnly = Best(freshList, [&] {
    for (int n = 1; n <= kMaxNames; ++n)
      AddName(addressBook, "Person Family", "host.example.org", "6711");
    SortNames(addressBook);
  });

  // The same load through the one-by-one reads, for comparison (one run: it scans the file
  // once per key).
  const bool reference = !(argc > 1 && std::string(argv[1]) == "--batch-only");
  freshList();
  const double oneByOneLoad = !reference ? 0.0 : Seconds([&] {
    std::string name, host, port;
    for (int n = 1; n <= kMaxNames; ++n) {
      if (GetStringN(Key("Name", n), "", name, kNameTextSize) != 0) break;
      GetStringN(Key("Host", n), "", host, kNameTextSize);
      GetStringN(Key("Port", n), "6711", port, kPortTextSize);
      AddName(addressBook, name, host, port);
    }
    SortNames(addressBook);
  });

  std::printf("address book of %d entries, profile file %zu bytes (best of %d runs)\n", loaded,
              book.size(), kRuns);
  std::printf("  read and copy once          %9.3f ms\n", copyPlain * 1e3);
  std::printf("  read and copy once + fsync  %9.3f ms\n", copySynced * 1e3);
  std::printf("  LoadNameList                %9.3f ms   %6.2f x copy   %6.2f x copy+fsync\n",
              load * 1e3, load / copyPlain, load / copySynced);
  std::printf("  SaveNameList (rc %ld)         %9.3f ms   %6.2f x copy   %6.2f x copy+fsync\n",
              static_cast<long>(saveCode), save * 1e3, save / copyPlain, save / copySynced);
  std::printf("    of which profile reads    %9.3f ms\n", readsOnly * 1e3);
  std::printf("  AddName x%d, then sort     %9.3f ms\n", kMaxNames, listOnly * 1e3);
  if (reference)
    std::printf("  load one key at a time      %9.3f ms   %6.2f x copy\n", oneByOneLoad * 1e3,
                oneByOneLoad / copyPlain);

  // The address book lets go of the list before the dialog that holds it is destroyed.
  addressBook.close();
  WinDestroyWindow(dlg->hwnd());
  return (loaded == kMaxNames && saveCode == 0) ? 0 : 1;
}
