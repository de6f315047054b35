#include "windows/window_table.h"

// Not built yet: no window opens.
HWND OpenO_CONFIG(HWND, void*) { return 0; }
