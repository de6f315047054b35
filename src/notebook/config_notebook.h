#pragma once
// The configuration notebook: a page list beside the six option pages, kept in step in both
// directions; closing it closes the pages in page order, each storing what the user changed.
#include "windows/pm.h"
#include "windows/window_table.h"

namespace ConfigNotebook {
constexpr ULONG kId = ID_CONFIG;

constexpr ULONG kList = 1000;      // the page list
constexpr ULONG kNotebook = 1001;  // the pages
constexpr ULONG kCaption = 1002;   // "Click to Select"
constexpr ULONG kDone = 1003;      // "Done"
}  // namespace ConfigNotebook

constexpr int kConfigPages = 6;

extern LONG gOptions;                // entries in the page list: 6
extern ULONG gPageId[kConfigPages];  // slot k: id of the k-th page inserted (0: none)
extern USHORT gConfigTerm;           // 1 while the notebook closes: page turns are ignored

// What the notebook reports with BKN_PAGESELECTED (mp2 points at it).
struct PAGESELECTNOTIFY {
  HWND hwndBook;
  ULONG ulPageIdCur;
  ULONG ulPageIdNew;
};
