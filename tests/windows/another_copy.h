#pragma once
// Another copy of the program on the same profile, for the windows that show the address book:
// its own names page opened, edited and closed while the window under test stays open.
#include <QtTest>
#include <array>
#include <string>
#include <vector>

#include "foundation/settings.h"
#include "foundation/startup.h"
#include "windows/address_book.h"
#include "windows/dialog.h"
#include "windows/name_list.h"
#include "windows/services.h"

namespace another_copy {

inline DialogResult NoProcedure(Dialog*, ULONG, MPARAM, MPARAM) {
  return kDefaultHandling;
}

// Loads the book, drops the entries whose display names are in `remove`, adds `add` and saves,
// by the names page's own calls, on a list and pool of its own.
inline void Edits(const std::vector<std::array<std::string, 3>>& add,
                  const std::vector<std::string>& remove = {}) {
  constexpr ULONG kOwnList = 1;
  auto* dlg = new Dialog(301, NoProcedure);
  auto* list = new NameList(dlg);
  dlg->addControl(kOwnList, list);
  dlg->initialize(false);
  AddressBookList book;
  QVERIFY(book.open(list) == 0);
  const bool lastNameFirst = CheckYes(gLastNameFirst.get());
  LoadNameList(book);
  for (const std::string& name : remove)
    for (PNAMEENTRY r : std::vector<PNAMEENTRY>(list->records()))
      if (name == r->Record.pszIcon) RemoveName(book, r);
  for (const auto& [name, host, port] : add) AddName(book, name, host, port);
  QCOMPARE(SaveNameList(book, lastNameFirst), 0);
  book.close();
  WinDestroyWindow(dlg->hwnd());
}

}  // namespace another_copy
