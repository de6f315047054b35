#include "windows/window_table.h"

// Not built yet: no window opens.
HWND OpenREPLY(HWND, void*) { return 0; }
