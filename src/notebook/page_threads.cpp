#include "windows/window_table.h"

// Not built yet: no window opens.
HWND OpenO_THREADS(HWND, void*) { return 0; }
