#pragma once
// Work that comes from another thread (a name lookup's answer) for a window that may have been
// closed meanwhile.
#include <functional>

#include "platform/window_handles.h"

// Runs work on the window thread while hwnd names an open window: at once when called there,
// else queued to the window thread; dropped when the window has gone by then.
void RunForWindow(HWND hwnd, std::function<void()> work);
