#include "windows/window_table.h"

// Not built yet: no window opens.
HWND OpenMain(HWND, void*) { return 0; }
