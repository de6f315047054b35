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

// The words of a failure's reason (network/messages.h), as the tools and the send window's
// tooltips put them after the status text: "refused", "timed out after 15 s"; empty for none.
std::string FailureReasonText(ULONG reason);
// The status text of mp1's code, then ": " and the reason when mp1 carries one.
ULONG SetTextErrorWithReason(MPARAM mp1, ULONG mp2, std::string& buf);
