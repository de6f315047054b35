#pragma once
// Another copy of the program on the same profile, for the windows that show the address book:
// its own names page opened, edited and closed while the window under test stays open.
#include <QtTest>
#include <array>
#include <string>
#include <vector>

#include "foundation/pool.h"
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
// by the names page's own calls. The list `listId` of window `window` is the current list again
// afterwards, and the string pool the window's own.
inline void Edits(const std::vector<std::array<std::string, 3>>& add,
                  const std::vector<std::string>& remove = {}, HWND window = 0, ULONG listId = 0) {
  constexpr ULONG kOwnList = 1;
  SubMemBase windowPool = g1Meg;
  g1Meg = nullptr;
  auto* dlg = new Dialog(301, NoProcedure);
  auto* list = new NameList(dlg);
  dlg->addControl(kOwnList, list);
  dlg->initialize(false);
  QVERIFY(AllocInitSubMem(&g1Meg, k1MegSize) == 0);
  SetHwndID(dlg->hwnd(), kOwnList);
  const bool lastNameFirst = CheckYes(gLastNameFirst.get());
  LoadNameList();
  for (const std::string& name : remove)
    for (PNAMEENTRY r : std::vector<PNAMEENTRY>(list->records()))
      if (name == r->Record.pszIcon) list->removeRecord(r);
  for (const auto& [name, host, port] : add) AddName(name, host, port);
  QCOMPARE(SaveNameList(lastNameFirst), 0);
  list->removeAll();
  FreeAllSubMem(g1Meg);
  g1Meg = windowPool;
  WinDestroyWindow(dlg->hwnd());
  if (window != 0) SetHwndID(window, listId);
}

}  // namespace another_copy
