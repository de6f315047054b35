#include "windows/window_table.h"

// Not built yet: no window opens.
HWND OpenSEND(HWND, void*) { return 0; }
