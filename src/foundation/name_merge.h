#pragma once
// Two copies of the program share one address book: a copy's edits are applied to the book as
// the file holds it now, so what the other copy wrote meanwhile stays.
#include <vector>

#include "foundation/names.h"

// Whether two entries are one entry of the book: the same name, host and stored port.
bool SameNameEntry(const NameEntry& a, const NameEntry& b);
bool SameNameEntries(const std::vector<NameEntry>& a, const std::vector<NameEntry>& b);

// The book once this copy's edits (from `loaded`, the book as this copy read it, to `mine`) are
// applied to `theirs`, the book as the file holds it now. An entry is known by its texts, so a
// changed entry is the old one gone and the new one added. Entries added by both are kept once,
// deleted by either are gone; nothing only one side added is lost. Order: `mine` as it stands,
// then what only `theirs` added, in its order; `theirs` unchanged gives `mine`, `mine` unchanged
// gives `theirs`.
std::vector<NameEntry> MergeNameEntries(const std::vector<NameEntry>& loaded,
                                        const std::vector<NameEntry>& theirs,
                                        const std::vector<NameEntry>& mine);
