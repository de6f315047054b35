/*
 * Writes profile settings and an address book by driving the windowed program's own modules, so
 * the stored form is whatever those modules produce. Settings go straight to the profile named by
 * the caller. The address book takes a longer path: a dialog is built around a list control, the
 * book is opened on it, the entries are added and the list is saved. That path depends on the
 * global profile name, which is switched for the duration and put back afterwards.
 */
#include "address_book_writer.h"

#include <QApplication>

#include "foundation/pool.h"
#include "foundation/profile.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "windows/address_book.h"
#include "windows/dialog.h"
#include "windows/name_list.h"

namespace {

constexpr ULONG kWriterId = 300;
constexpr ULONG kListId = 1;

// The list control needs an application object; the tests have none of their own.
void EnsureApplication() {
  if (QApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps references to argc and argv, so they are static and outlive this call.
  static int argc = 1;
  static char name[] = "tools_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

DialogResult NoProcedure(Dialog*, ULONG, MPARAM, MPARAM) {
  return kDefaultHandling;
}

}  // namespace

void WriteSettings(const std::string& profile, const std::string& section,
                   const std::vector<std::string>& settings) {
  for (const std::string& setting : settings) {
    // Only the first '=' splits: "A=b=c" stores "b=c" under "A". Without one, the whole text is
    // the key and the value is empty.
    const std::size_t equals = setting.find('=');
    WriteIniString(section, setting.substr(0, equals),
                   equals == std::string::npos ? std::string() : setting.substr(equals + 1),
                   profile);
  }
}

bool WriteAddressBook(const std::string& profile,
                      const std::vector<std::array<std::string, 3>>& entries) {
  EnsureApplication();
  const std::string previous = gINIFile.get();
  gINIFile.set(profile);
  gLastNameFirst.set("No");
  auto* dlg = new Dialog(kWriterId, NoProcedure);
  auto* list = new NameList(dlg);
  dlg->addControl(kListId, list);
  dlg->initialize(false);
  AddressBookList book;
  // Zero means success for both open and save. A failed open skips the entries but still reaches
  // the cleanup below.
  bool saved = book.open(list) == 0;
  if (saved) {
    for (const auto& [name, host, port] : entries) AddName(book, name, host, port);
    saved = SaveNameList(book, /*lastNameFirstWhenBuilt=*/false) == 0;
    book.close();
  }
  WinDestroyWindow(dlg->hwnd());
  gINIFile.set(previous);
  return saved;
}
