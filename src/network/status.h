#pragma once
// Status events posted by the network threads, and their texts.
#include <string>

#include "platform/window_handles.h"

// The first two fields of both threads' private state.
struct StatusTargets {
  HWND hwndMainFrame;
  HWND hwnd;
};

// Posts msg to hwnd until the window takes it, at most `attempts` times, `pauseMs` apart. True
// when it was taken.
bool PostWithRetry(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, int attempts, ULONG pauseMs);

// Posts UM_STATUS to hwnd (50 tries, 50 ms apart), then likewise to hwndMainFrame when it is
// another window, then writes "UserStatus: %d [%d]" to the debug log. `marks` (a request's tag
// and flags, network/messages.h) go above the code in hwnd's copy only.
void UserStatus(const StatusTargets* tg, ULONG mp1, ULONG mp2, MPARAM marks = 0);

// The window text of a status event (empty for ST_CLEAR). Returns the code. Safe on any thread.
ULONG SetTextError(ULONG mp1, ULONG mp2, std::string& buf);
