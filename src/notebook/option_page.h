#pragma once
// What the six option pages of the configuration notebook do alike: their creation as hidden
// children of the notebook, the "Closing ..." line, and the check boxes and spin buttons that
// show settings, each one row of the page's table:
//   opening   every box and spin button shows its setting; no change is noted yet
//   a click   notes the change (and runs the row's own reaction)
//   closing   each box the user clicked stores "Yes" or "No" into its buffer and under its key,
//             in table order; then each spin button stores its number
// A page's procedure keeps only what is its own. Adding a check box to a page is its control
// (identifier in the page's header, the widget in its Open function) and one row.
#include <functional>
#include <span>

#include "foundation/guarded_text.h"
#include "windows/dialog.h"
#include "windows/window_table.h"

// The order in which a box's value goes into its buffer and its key (it matters where other code
// reads the buffer while the file is written).
enum class StoreOrder { kBufferFirst, kFileFirst };

// A check box and the "Yes"/"No" setting it shows.
struct CheckOption {
  ULONG control;
  int setting;  // SettingIndex: the buffer and the key
  StoreOrder order = StoreOrder::kBufferFirst;
  void (*clicked)(HWND page) = nullptr;  // the page's own reaction to a click
  void (*stored)(HWND page) = nullptr;   // what follows storing the box
};

// A spin button and the number setting it shows.
struct SpinOption {
  ULONG control;
  int setting;  // SettingIndex: the buffer and the key
  int low;
  int high;
  // Stored whenever it was spun, even as the same number; otherwise only a number that differs
  // from the buffer's (an equal number in any written form stores nothing).
  bool storeWhenSpun = false;
};

struct OptionTable {
  std::span<const CheckOption> checks;
  std::span<const SpinOption> spins;
};

// What makes a page: its template identifier, its name in the "Closing <name>" debug line, its
// procedure and its table.
struct OptionPageKind {
  ULONG id;
  const char* name;
  DialogProc proc;
  OptionTable options;
};

// Creates the page as a hidden child of the owner window, builds its controls with `build`, runs
// WM_INITDLG and returns the page's handle.
HWND OpenOptionPage(const OptionPageKind& page, HWND hwndOwner,
                    const std::function<void(Dialog*)>& build);

// "Yes" or "No".
const char* YesNo(bool on);

void SetCheck(HWND hwndDlg, ULONG id, bool checked);
bool QueryCheck(HWND hwndDlg, ULONG id);

// Range and current value of a spin button, without notifying the page.
void SetSpin(HWND hwndDlg, ULONG id, int low, int high, long value);
// The spin button's value after taking in what was typed into its field.
long QuerySpin(HWND hwndDlg, ULONG id);
// The number as "%d" into the buffer, then under the key.
void StoreNumber(long value, GuardedText& buffer, int key);
