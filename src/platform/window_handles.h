#pragma once
// Window handles and message posting between threads.
//
// A window is named by an opaque non-zero handle. A process-wide registry maps handles to live
// message targets; posting to a handle that names no live target is refused at once, which is
// what the retry rules of the network threads see.
#include <cstdint>

#include "platform/types.h"

using HWND = std::uintptr_t;
using MPARAM = std::uintptr_t;

constexpr ULONG WM_USER = 0x1000;

class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  // Called on the posting thread; must only queue the message and return.
  virtual void deliver(ULONG msg, MPARAM mp1, MPARAM mp2) = 0;
};

// Registers a target and returns its new handle (never 0, never reused within a run).
HWND WinRegisterTarget(MessageTarget* target);
// After this returns, no delivery to the target is running or will start.
void WinUnregisterTarget(HWND hwnd);
bool WinIsWindow(HWND hwnd);

// Queues the message and returns true, or returns false when the handle names no live target.
bool WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
