#pragma once
// The receive service: one thread that listens on the program's port and hands each note to the
// main window as UM_NOTE.
#include "platform/types.h"
#include "platform/window_handles.h"

// Creates the idle-list mutex, sets up the receive slot and starts RecvThread. 0 on success.
USHORT RecvInit(ULONG socketPort, HWND hwnd);
void RecvThread(ULONG ix);
