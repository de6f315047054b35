/*
 * Counts notes per address and reports the refusals once a window is over. A window ends only when
 * endedWindows erases it, so that call has to come regularly for a refused address to be admitted
 * again.
 */
#include "network/flood_guard.h"

std::atomic<ULONG> gFloodWindowMs{60000};

bool FloodGuard::admit(ULONG addr, long limit, Clock::time_point now) {
  if (limit <= 0) return true;
  Window& w = windows_[addr];
  // Both counts are zero only in an entry just created by the lookup above, so the window starts
  // with the address's first note.
  if (w.taken == 0 && w.refused == 0) w.start = now;
  if (w.taken < limit) {
    ++w.taken;
    return true;
  }
  ++w.refused;
  return false;
}

std::vector<FloodGuard::Refusals> FloodGuard::endedWindows(Clock::time_point now) {
  std::vector<Refusals> ended;
  const auto length = std::chrono::milliseconds(gFloodWindowMs.load());
  for (auto it = windows_.begin(); it != windows_.end();) {
    if (it->second.start + length > now) {
      ++it;
      continue;
    }
    if (it->second.refused > 0) ended.push_back({it->first, it->second.refused});
    it = windows_.erase(it);
  }
  return ended;
}
