#include "windows/window_table.h"

// Not built yet: no window opens.
HWND OpenJOTPIN(HWND, void*) { return 0; }
