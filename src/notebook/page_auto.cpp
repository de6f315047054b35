#include "windows/window_table.h"

// Not built yet: no window opens.
HWND OpenO_AUTO(HWND, void*) { return 0; }
