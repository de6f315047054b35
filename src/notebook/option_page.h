#pragma once
// What the six option pages of the configuration notebook do alike: their creation as hidden
// children of the notebook, their information record, and the check-box and spin-button
// transfers between controls and settings.
#include <functional>

#include "foundation/guarded_text.h"
#include "windows/dialog.h"
#include "windows/window_table.h"

// The information record of a page (its only member is the framework's pControlSize).
struct OPTIONPAGEFORMINFO {
  WINDOWPOSRECORD* pControlSize;
};

// Creates page `id` as a hidden child of the owner window, builds its controls with `build`,
// runs WM_INITDLG with pInfo and returns the page's handle.
HWND OpenOptionPage(ULONG id, DialogProc proc, HWND hwndOwner, void* pInfo,
                    const std::function<void(Dialog*)>& build);

// "Yes" or "No".
const char* YesNo(bool on);

void SetCheck(HWND hwndDlg, ULONG id, bool checked);
bool QueryCheck(HWND hwndDlg, ULONG id);
// "Yes" or "No" by the box's state, into the buffer and under the key: buffer first, or file
// first (the order matters where other code reads the buffer while the file is written).
void CopyAndStoreCheck(HWND hwndDlg, ULONG id, GuardedText& buffer, int key);
void StoreAndCopyCheck(HWND hwndDlg, ULONG id, GuardedText& buffer, int key);

// Range and current value of a spin button, without notifying the page.
void SetSpin(HWND hwndDlg, ULONG id, int low, int high, long value);
// The spin button's value after taking in what was typed into its field.
long QuerySpin(HWND hwndDlg, ULONG id);
// The number as "%d" into the buffer, then under the key.
void StoreNumber(long value, GuardedText& buffer, int key);
// Stores the spin value as "%d" in the buffer and under the key when it differs from the
// number the buffer holds; an equal number in any written form stores nothing.
void StoreSpinIfChanged(HWND hwndDlg, ULONG id, GuardedText& buffer, int key);
