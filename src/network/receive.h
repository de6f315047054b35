#pragma once
// The receive service: one thread that listens on the program's port and hands each note to the
// main window as UM_NOTE.
#include <atomic>

#include "platform/types.h"
#include "platform/window_handles.h"

// Creates the idle-list mutex, sets up the receive slot and starts RecvThread. 0 on success.
USHORT RecvInit(ULONG socketPort, HWND hwnd);
void RecvThread(ULONG ix);

// How long the service waits for the first byte of a note (then it closes without an answer),
// and for each further byte of a note announced longer than its first segment. Milliseconds.
extern std::atomic<ULONG> gRecvFirstByteTimeoutMs;  // 10000
extern std::atomic<ULONG> gRecvNextByteTimeoutMs;   // 5000
