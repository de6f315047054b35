#pragma once
// Hand-offs off the window thread: a window gives a batch of send requests to the hand-off
// thread, which passes them to the sender pool in order (waiting for idle sender threads as
// long as that takes) and reports each result back by posted message, so the window keeps
// painting and taking clicks while a note goes to hundreds of people.
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/window_handles.h"

// mp1 the entry's index in its batch, mp2 the entry's SendTo result (0 handed on).
constexpr ULONG UM_HANDOFF = WM_USER + 7;
// mp1 the number of entries in the batch, mp2 the last entry's SendTo result (0 for none).
constexpr ULONG UM_HANDOFF_DONE = WM_USER + 8;

struct HandOffEntry {
  std::vector<ULONG> ports;  // tried in turn until one hand-off succeeds
  std::string hosts;         // as SendTo takes them: ";"-separated
  // Runs on the hand-off thread right after the entry's last try, before the next entry.
  std::function<void(ULONG rc)> afterHandOff;
};

// Queues the batch behind any batch still being handed on; returns at once. The note text is
// shared by every entry.
void HandOff(HWND hwnd, std::string note, std::vector<HandOffEntry> entries);

// Blocks until every batch queued so far has been handed on (for tests and shutdown).
void WaitForHandOffs();
