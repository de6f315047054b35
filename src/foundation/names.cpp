#include "foundation/names.h"

#include <functional>

#include "foundation/profile.h"
#include "foundation/settings.h"
#include "foundation/startup.h"

namespace {

constexpr int kMaxNames = 1499;             // entry numbers 1 to 1499
constexpr std::size_t kNameTextSize = 512;  // name and host as read: at most 511 bytes
constexpr std::size_t kPortTextSize = 8;    // port as read: at most 7 bytes

// Whether `text` lies inside `buffer`'s characters (the conversions then work on a copy).
bool Overlaps(std::string_view text, const std::string& buffer) {
  const std::less<const char*> before;
  return !before(text.data(), buffer.data()) &&
         before(text.data(), buffer.data() + buffer.size() + 1);
}

}  // namespace

std::vector<NameEntry> ReadNameEntries() {
  ProfileBatch batch(gINIFile.get());
  const bool readPorts = CheckNo(gP6711.get());
  std::vector<NameEntry> entries;
  for (int n = 1; n <= kMaxNames; ++n) {
    const std::string number = std::to_string(n);
    NameEntry e;
    if (batch.get(gNamesSection, "Name" + number, "", e.name, kNameTextSize) != 0) break;
    batch.get(gNamesSection, "Host" + number, "", e.host, kNameTextSize);
    e.port = "6711";
    if (readPorts) batch.get(gNamesSection, "Port" + number, "6711", e.port, kPortTextSize);
    entries.push_back(std::move(e));
  }
  return entries;
}

void CvtLastFirst(std::string_view name, std::string& cvtName) {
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
