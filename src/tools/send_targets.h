#pragma once
// The targets of jotpin2-send: "host", "host:port" or the name of an address-book entry.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/names.h"
#include "platform/types.h"

struct SendTarget {
  std::string label;   // what the result line calls it
  std::string name;    // the entry's display name; the host for a host target
  std::string person;  // an entry's name first name first, as the history files it ("" name)
  std::string host;
  ULONG port = 6711;
};

// A person the discovery found: the name a target may give, and where the note goes.
struct NearbyTarget {
  std::string instance;  // the announced (unique) name
  std::string name;      // the person's own name
  std::string host;      // an address, IPv4 first
  ULONG port = 6711;
};
// Asked at most once, and only when an argument is neither an entry nor a host.
using NearbyProvider = std::function<std::vector<NearbyTarget>()>;

struct TargetList {
  std::vector<SendTarget> targets;
  std::string error;  // the first argument that names nothing, and why; empty when all did
};

// Each argument in turn: an entry of the address book whose name matches without regard to case,
// in first-last or last-first form (labelled with its display name, last-first when
// `lastNameFirst`); else a host with an optional ":port"; a word that neither names an entry
// nor resolves as a host names a person found nearby (announced or own name, without regard to
// case); anything else is an error that lists the close matches among the names.
TargetList ResolveTargets(const std::vector<std::string>& args, const std::vector<NameEntry>& book,
                          bool lastNameFirst, const NearbyProvider& nearby = {});

// Names of the book close to `query` (same letters in another case, one containing the other,
// or a few letters apart), at most `limit`, in book order.
std::vector<std::string> CloseNames(const std::string& query, const std::vector<NameEntry>& book,
                                    std::size_t limit = 5);
