// Two copies' edits of one address book: what this copy changed since it loaded the book is
// applied to the book the other copy saved, and nothing either side added is lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/name_merge.h"

namespace {

// An entry by its name alone; host and port follow from it, but for the changed ones.
NameEntry E(const std::string& name, const std::string& host = {}) {
  return {name, host.empty() ? name + ".host" : host, "6711", "6711"};
}

std::vector<std::string> Names(const std::vector<NameEntry>& entries) {
  std::vector<std::string> out;
  for (const NameEntry& e : entries) out.push_back(e.name + "@" + e.host);
  return out;
}

TEST(MergeNameEntries, EachSidesEditsKept) {
  struct Case {
    const char* what;
    std::vector<NameEntry> loaded, theirs, mine;
    std::vector<NameEntry> merged;
  } cases[] = {
      {"the other copy saved nothing: mine as it stands",
       {E("c"), E("a")},
       {E("c"), E("a")},
       {E("a"), E("b"), E("c")},
       {E("a"), E("b"), E("c")}},
      {"I changed nothing: theirs", {E("c")}, {E("c"), E("a")}, {E("c")}, {E("c"), E("a")}},
      {"both added", {E("c")}, {E("c"), E("a")}, {E("c"), E("b")}, {E("c"), E("b"), E("a")}},
      {"they deleted, I added",
       {E("c"), E("d")},
       {E("c")},
       {E("c"), E("d"), E("b")},
       {E("c"), E("b")}},
      {"I deleted, they added",
       {E("c"), E("d")},
       {E("c"), E("d"), E("a")},
       {E("c")},
       {E("c"), E("a")}},
      {"they changed a host, I added",
       {E("c"), E("d")},
       {E("c"), E("d", "new")},
       {E("c"), E("d"), E("b")},
       {E("c"), E("b"), E("d", "new")}},
      {"both changed one entry: both kept",
       {E("d")},
       {E("d", "theirs")},
       {E("d", "mine")},
       {E("d", "mine"), E("d", "theirs")}},
      {"both added the same entry: once",
       {E("c")},
       {E("c"), E("a")},
       {E("a"), E("c"), E("b")},
       {E("a"), E("c"), E("b")}},
      {"both deleted the same entry",
       {E("c"), E("d")},
       {E("c")},
       {E("c"), E("b")},
       {E("c"), E("b")}},
      {"a second copy of one entry added by me",
       {E("c")},
       {E("c"), E("a")},
       {E("c"), E("c")},
       {E("c"), E("c"), E("a")}},
      {"they emptied the book, I added", {E("c")}, {}, {E("c"), E("b")}, {E("b")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Names(MergeNameEntries(c.loaded, c.theirs, c.mine)), Names(c.merged));
  }
}

}  // namespace
