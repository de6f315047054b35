#include "windows/window_table.h"

// Not built yet: no window opens.
HWND OpenABOUT(HWND, void*) { return 0; }
