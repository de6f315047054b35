/*
 * Merges three lists by counting: each name, host and stored port triple is tallied per list,
 * Wanted turns the tallies into a target number, and passes over `mine` and then `theirs` emit
 * entries until the target is met. Counting, unlike a set, keeps intended duplicates.
 */
#include "foundation/name_merge.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

namespace {

using Key = std::tuple<std::string, std::string, std::string>;

// The effective port stays out, since it depends on a setting and not on the entry alone.
Key KeyOf(const NameEntry& e) {
  return {e.name, e.host, e.storedPort};
}

struct Counts {
  int loaded = 0;
  int theirs = 0;
  int mine = 0;
  int wanted = 0;  // how many the merged book holds
  int placed = 0;
};

// Both sides added: the larger addition (the same entry added on both is one entry). Both
// deleted: the larger deletion. Otherwise each side's change applies.
int Wanted(const Counts& c) {
  // With loaded 1, mine 3 and theirs 2, both added, so 1 + max(2, 1) = 3. With loaded 1, mine 0
  // and theirs 2, the changes cancel to 1.
  const int mineDelta = c.mine - c.loaded;
  const int theirDelta = c.theirs - c.loaded;
  int wanted = c.loaded + mineDelta + theirDelta;
  if (mineDelta > 0 && theirDelta > 0) wanted = c.loaded + std::max(mineDelta, theirDelta);
  if (mineDelta < 0 && theirDelta < 0) wanted = c.loaded + std::min(mineDelta, theirDelta);
  return std::max(wanted, 0);
}

}  // namespace

bool SameNameEntry(const NameEntry& a, const NameEntry& b) {
  return a.name == b.name && a.host == b.host && a.storedPort == b.storedPort;
}

bool SameNameEntries(const std::vector<NameEntry>& a, const std::vector<NameEntry>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameNameEntry);
}

std::vector<NameEntry> MergeNameEntries(const std::vector<NameEntry>& loaded,
                                        const std::vector<NameEntry>& theirs,
                                        const std::vector<NameEntry>& mine) {
  // The comparison is ordered, so a list that was merely rearranged goes on to the counting.
  if (SameNameEntries(theirs, loaded)) return mine;
  if (SameNameEntries(mine, loaded)) return theirs;
  std::map<Key, Counts> counts;
  for (const NameEntry& e : loaded) ++counts[KeyOf(e)].loaded;
  for (const NameEntry& e : theirs) ++counts[KeyOf(e)].theirs;
  for (const NameEntry& e : mine) ++counts[KeyOf(e)].mine;
  for (auto& [key, c] : counts) c.wanted = Wanted(c);
  std::vector<NameEntry> merged;
  auto place = [&](const NameEntry& e) {
    Counts& c = counts[KeyOf(e)];
    // Copies from `mine` are placed first, so `theirs` fills just the remainder.
    if (c.placed >= c.wanted) return;
    ++c.placed;
    merged.push_back(e);
  };
  for (const NameEntry& e : mine) place(e);
  for (const NameEntry& e : theirs) place(e);
  return merged;
}
