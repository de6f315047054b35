#pragma once
// Texts of controls and windows by identifier, as wire bytes; showing and enabling controls.
#include <cstddef>
#include <string>
#include <string_view>

#include "windows/pm.h"

// Control texts by identifier, as wire bytes cut to the caller's capacity (including the zero).
std::string WinQueryDlgItemText(HWND hwndDlg, ULONG id, std::size_t capacity);
void WinSetDlgItemText(HWND hwndDlg, ULONG id, std::string_view text);
void WinSetWindowText(HWND hwnd, std::string_view text);

// Shows peer text in a label or a group box caption as PeerLineText forms it (its accessible
// name as PeerSpokenText forms it);
// WinQueryDlgItemText still gives back the bytes as they came.
void WinSetDlgItemPeerText(HWND hwndDlg, ULONG id, std::string_view bytes);
void ShowDlgItem(HWND hwndDlg, ULONG id, bool show);
void EnableDlgItem(HWND hwndDlg, ULONG id, bool enable);
