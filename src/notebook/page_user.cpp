#include "windows/window_table.h"

// Not built yet: no window opens.
HWND OpenO_USER(HWND, void*) { return 0; }
