#include "platform/window_handles.h"

#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace {

// Deliveries hold the lock shared, so unregistering (exclusive) waits for the ones in flight.
// Lock and registry are never destroyed: network threads still post while the process exits.
std::shared_mutex& RegistryLock() {
  static auto* lock = new std::shared_mutex;
  return *lock;
}

std::unordered_map<HWND, MessageTarget*>& Registry() {
  static auto* targets = new std::unordered_map<HWND, MessageTarget*>;
  return *targets;
}

std::atomic<HWND> sNextHandle{1};

}  // namespace

HWND WinRegisterTarget(MessageTarget* target) {
  HWND hwnd = sNextHandle.fetch_add(1);
  std::unique_lock lock(RegistryLock());
  Registry()[hwnd] = target;
  return hwnd;
}

void WinUnregisterTarget(HWND hwnd) {
  std::unique_lock lock(RegistryLock());
  Registry().erase(hwnd);
}

bool WinIsWindow(HWND hwnd) {
  std::shared_lock lock(RegistryLock());
  return Registry().count(hwnd) != 0;
}

bool WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  std::shared_lock lock(RegistryLock());
  auto it = Registry().find(hwnd);
  if (it == Registry().end()) return false;
  it->second->deliver(msg, mp1, mp2);
  return true;
}
