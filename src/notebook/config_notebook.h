#pragma once
// The configuration notebook: a page list beside the six option pages, kept in step in both
// directions; closing it closes the pages in page order, each storing what the user changed.
#include "windows/dialog.h"

constexpr ULONG ID_CONFIG_LIST = 1000;      // the page list
constexpr ULONG ID_CONFIG_NOTEBOOK = 1001;  // the pages
constexpr ULONG ID_CONFIG_CAPTION = 1002;   // "Click to Select"
constexpr ULONG ID_CONFIG_DONE = 1003;      // "Done"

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

MRESULT CONFIGDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
