/*
 * Loads the numbered entries of the profile into a list and converts names between their two
 * forms. Reading goes through one batch, so an entry's texts come from the same read, and both
 * converters accept a view into their own output string.
 */
#include "foundation/names.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "foundation/profile.h"
#include "foundation/settings.h"
#include "foundation/startup.h"

namespace {

// Whether `text` lies inside `buffer`'s characters (the conversions then work on a copy).
bool Overlaps(std::string_view text, const std::string& buffer) {
  // std::less orders unrelated pointers, which a plain < does not promise. The + 1 counts the
  // position of the terminating zero as inside.
  const std::less<const char*> before;
  return !before(text.data(), buffer.data()) &&
         before(text.data(), buffer.data() + buffer.size() + 1);
}

}  // namespace

NumberedKey::NumberedKey(std::string_view prefix, int n) {
  // Twelve of the 24 bytes are kept for digits, so a longer prefix is cut to 12.
  const std::size_t p = std::min(prefix.size(), sizeof text_ - 12);
  std::memcpy(text_, prefix.data(), p);
  char digits[12];
  int count = 0;
  // Negative numbers become 0.
  unsigned value = n < 0 ? 0u : static_cast<unsigned>(n);
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  std::size_t len = p;
  // Digits were collected lowest first: 42 is held as "24", gets two zeros of padding and is then
  // read backwards, giving "0042". Numbers above 9999 simply grow longer.
  for (int pad = count; pad < 4; ++pad) text_[len++] = '0';
  while (count > 0) text_[len++] = digits[--count];
  size_ = len;
}

std::vector<NameEntry> ReadNameEntries() {
  // One read of the file, without waiting for a writer's lock (the windows read it); every get
  // gives what GetStringN would give.
  ProfileBatch batch(gINIFile.get(), ProfileBatch::ReadOnly{});
  return ReadNameEntriesFrom(batch);
}

std::vector<NameEntry> ReadNameEntriesFrom(ProfileBatch& batch) {
  const bool readPorts = CheckNo(gP6711.get());
  std::vector<NameEntry> entries;
  for (int n = 1; n <= kMaxNames; ++n) {
    NameEntry e;
    // A gap in the numbering ends the list, even if later numbers exist.
    if (batch.get(gNamesSection, NumberedKey("Name", n), "", e.name, kNameTextSize) != 0) break;
    batch.get(gNamesSection, NumberedKey("Host", n), "", e.host, kNameTextSize);
    batch.get(gNamesSection, NumberedKey("Port", n), "6711", e.storedPort, kPortTextSize);
    e.port = readPorts ? e.storedPort : "6711";
    entries.push_back(std::move(e));
  }
  return entries;
}

void CvtLastFirst(std::string_view name, std::string& cvtName) {
  // Writing to cvtName would destroy the text that `name` still points at. The copy does not
  // overlap, so the recursion goes one level deep.
  if (Overlaps(name, cvtName)) {
    const std::string copy(name);
    CvtLastFirst(copy, cvtName);
    return;
  }
  const std::size_t blank = name.rfind(' ');
  if (blank == std::string_view::npos) {
    cvtName.assign(name);
    return;
  }
  cvtName.clear();
  cvtName.append(name.substr(blank + 1)).append(", ").append(name.substr(0, blank));
}

void CvtFirstLast(std::string_view name, std::string& cvtName) {
  if (Overlaps(name, cvtName)) {
    const std::string copy(name);
    CvtFirstLast(copy, cvtName);
    return;
  }
  // For "Smith, John" the comma is at 5 and the first name starts at 7. For "Smith," 7 is past the
  // size of 6, where substr would throw, so the first name is empty.
  const std::size_t comma = name.rfind(',');
  if (comma == std::string_view::npos) {
    cvtName.assign(name);
    return;
  }
  // The comma and the blank that CvtLastFirst puts after it.
  const std::string_view first =
      comma + 2 <= name.size() ? name.substr(comma + 2) : std::string_view();
  cvtName.clear();
  cvtName.append(first).append(" ").append(name.substr(0, comma));
}
