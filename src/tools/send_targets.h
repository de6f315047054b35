#pragma once
// The targets of jotpin2-send: "host", "host:port" or the name of an address-book entry.
#include <string>
#include <vector>

#include "foundation/names.h"
#include "platform/types.h"

struct SendTarget {
  std::string label;  // what the result line calls it
  std::string name;   // the entry's display name; the host for a host target
  std::string host;
  ULONG port = 6711;
};

struct TargetList {
  std::vector<SendTarget> targets;
  std::string error;  // the first argument that names nothing, and why; empty when all did
};

// Each argument in turn: an entry of the address book whose name matches without regard to case,
// in first-last or last-first form (labelled with its display name, last-first when
// `lastNameFirst`); else a host with an optional ":port"; a word that neither names an entry
// nor resolves as a host is an error that lists the close matches among the names.
TargetList ResolveTargets(const std::vector<std::string>& args, const std::vector<NameEntry>& book,
                          bool lastNameFirst);

// Names of the book close to `query` (same letters in another case, one containing the other,
// or a few letters apart), at most `limit`, in book order.
std::vector<std::string> CloseNames(const std::string& query, const std::vector<NameEntry>& book,
                                    std::size_t limit = 5);
