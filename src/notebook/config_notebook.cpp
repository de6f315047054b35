#include "windows/window_table.h"

// Not built yet: no window opens.
HWND OpenCONFIG(HWND, void*) { return 0; }
