#include "windows/window_table.h"

// Not built yet: no window opens.
HWND OpenO_DEBUG(HWND, void*) { return 0; }
