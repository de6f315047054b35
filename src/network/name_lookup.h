#pragma once
// Reverse lookups of peer addresses for the windows, off the caller's thread: each lookup has a
// bound (then the dotted form stands for the name) and answers are kept a while in a cache of
// recent addresses, so a name server that does not answer costs one bound per address at most.
#include <atomic>
#include <functional>
#include <string>

#include "platform/types.h"

// The official name of an address, or "" when it has none; may block for as long as it likes.
using AddressResolver = std::function<std::string(ULONG addr)>;
// Replaces the resolver (LookupAddress by default) and forgets the cache.
void SetAddressResolver(AddressResolver resolver);

// How long a caller waits for a name at most, in milliseconds.
extern std::atomic<ULONG> gNameLookupBoundMs;  // 3000

// Calls done exactly once with the host text of addr: its name when "ReverseLookup" is yes and
// the name comes within the bound, else the dotted form. Without a lookup to wait for (setting
// No, or an answer in the cache), done runs before this returns, on the caller's thread;
// otherwise later, on a thread of this module.
void LookUpHostName(ULONG addr, std::function<void(const std::string& host)> done);

// Calls every lookup's done that still waits, at once, with the dotted form, on the caller's
// thread, and waits (bounded) for the answers other threads are handing out: at the end of a
// run no answer, and no note-log record that waits for one, is lost.
void FinishHostNameLookups();
