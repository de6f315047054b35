/*
 * Holds the one hooks pointer in an atomic, without owning it, so the pointed-to hooks must
 * outlive their use.
 */
#include "network/history_hooks.h"

#include <atomic>

namespace {
std::atomic<const NoteHistoryHooks*> sHooks{nullptr};
}  // namespace

void SetNoteHistoryHooks(const NoteHistoryHooks* hooks) {
  sHooks.store(hooks);
}

const NoteHistoryHooks* NoteHistory() {
  return sHooks.load();
}
