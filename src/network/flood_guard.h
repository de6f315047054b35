#pragma once
// The flood guard of the receive service: notes are counted per peer address in windows of a
// minute; beyond "FloodLimit" in one window the rest are refused.
#include <atomic>
#include <chrono>
#include <unordered_map>
#include <vector>

#include "platform/types.h"

// The length of one counting window, in milliseconds (read whenever a window is looked at).
extern std::atomic<ULONG> gFloodWindowMs;  // 60000

class FloodGuard {
 public:
  using Clock = std::chrono::steady_clock;
  // Counts a note from addr; false when it is beyond the limit (0: no limit) and is refused.
  bool admit(ULONG addr, long limit, Clock::time_point now);

  struct Refusals {
    ULONG addr;
    long count;
  };
  // The addresses whose window has ended with refusals, and how many; ended windows are
  // forgotten.
  std::vector<Refusals> endedWindows(Clock::time_point now);

 private:
  struct Window {
    Clock::time_point start;
    long taken = 0;
    long refused = 0;
  };
  std::unordered_map<ULONG, Window> windows_;
};
