#pragma once
// Hand-offs off the window thread: a window gives a batch of send requests to the hand-off
// thread, which passes them to the sender pool in order (waiting for idle sender threads as
// long as that takes) and reports each result back by posted message, so the window keeps
// painting and taking clicks while a note goes to hundreds of people.
#include <functional>
#include <string>
#include <vector>

#include "network/send.h"
#include "platform/types.h"
#include "platform/window_handles.h"

// mp1 the entry's index in its batch, mp2 the entry's SendTo result (0 handed on).
constexpr ULONG UM_HANDOFF = WM_USER + 7;
// mp1 the number of entries in the batch, mp2 how many of them were not handed on.
constexpr ULONG UM_HANDOFF_DONE = WM_USER + 8;

struct HandOffEntry {
  std::vector<ULONG> ports;  // tried in turn until one hand-off succeeds
  std::string hosts;         // as SendTo takes them: ";"-separated
  Recipient to;              // comes back with the requests' status events
  // Both run on the hand-off thread, in entry order: before the first try, and after the last
  // with its result and the hosts whose hand-off failed.
  std::function<void()> beforeHandOff;
  std::function<void(ULONG rc, const HandOffResult& result)> afterHandOff;
};

// Queues the batch behind any batch still being handed on; returns at once. The note text is
// shared by every entry.
void HandOff(HWND hwnd, std::string note, std::vector<HandOffEntry> entries);

// Blocks until every batch queued so far has been handed on (for tests and shutdown).
void WaitForHandOffs();
