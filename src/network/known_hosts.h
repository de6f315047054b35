#pragma once
// The peer addresses of the address book, for "OnlyKnownHosts". The window layer hands over the
// hosts whenever it reads or writes the book; dotted addresses count at once, host names once a
// thread of this module has resolved them (never on the caller's thread).
#include <chrono>
#include <string>
#include <vector>

#include "platform/types.h"

void SetKnownHosts(const std::vector<std::string>& hosts);
// Whether addr is the address of an entry (any thread).
bool IsKnownHost(ULONG addr);
// Waits (bounded) until the names of the last SetKnownHosts are resolved; true when they are.
bool WaitKnownHostsResolved(std::chrono::milliseconds bound);
