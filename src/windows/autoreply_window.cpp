#include "windows/window_table.h"

// Not built yet: no window opens.
HWND OpenAUTORPLY(HWND, void*) { return 0; }
