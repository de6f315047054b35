#include "windows/window_table.h"

// Not built yet: no window opens.
HWND OpenO_NAMES(HWND, void*) { return 0; }
