#pragma once
// The configuration notebook: a page list beside the six option pages, kept in step in both
// directions; closing it closes the pages in page order, each storing what the user changed.
#include "windows/pm.h"
#include "windows/window_table.h"

class Dialog;

// The notebook and its pages; each Open and procedure is in its page's file.
HWND OpenCONFIG();                   // config_notebook.cpp
HWND OpenO_USER(HWND hwndOwner);     // page_user.cpp
HWND OpenO_DEBUG(HWND hwndOwner);    // page_debug.cpp
HWND OpenO_CONFIG(HWND hwndOwner);   // page_setup.cpp
HWND OpenO_NAMES(HWND hwndOwner);    // page_names.cpp
HWND OpenO_AUTO(HWND hwndOwner);     // page_auto.cpp
HWND OpenO_THREADS(HWND hwndOwner);  // page_threads.cpp

DialogResult CONFIGDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
DialogResult O_USERDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
DialogResult O_DEBUGDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
DialogResult O_CONFIGDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
DialogResult O_NAMESDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
DialogResult O_AUTODlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
DialogResult O_THREADSDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2);

namespace ConfigNotebook {
constexpr ULONG kId = ID_CONFIG;

constexpr ULONG kList = 1000;      // the page list
constexpr ULONG kNotebook = 1001;  // the pages
constexpr ULONG kCaption = 1002;   // "Click to Select"
constexpr ULONG kDone = 1003;      // "Done"
}  // namespace ConfigNotebook

constexpr int kConfigPages = 6;

constexpr LONG gOptions = kConfigPages;  // entries in the page list: 6

// Slot k's page id in notebook `notebook` (the k-th page inserted; 0: none, or no such notebook).
ULONG NotebookPageId(HWND notebook, int slot);
// Whether notebook `notebook` is closing (its page turns are then ignored).
bool NotebookClosing(HWND notebook);
