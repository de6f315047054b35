/*
 * Turns each word given as a target into a host and port, trying it as an address-book name, as
 * host:port, as a host that resolves and last as a person found nearby. The order matters: the
 * first reading that fits wins and the later ones are not tried. Names are compared in lower case.
 * The first word that fits nothing ends the run, and CloseNames then supplies suggestions for the
 * error text.
 */
#include "tools/send_targets.h"

#include <algorithm>
#include <cctype>

#include "network/hostnames.h"

namespace {

constexpr ULONG kDefaultPort = 6711;
constexpr std::size_t kCloseDistance = 2;

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The port's leading decimal digits, as the Send window reads an entry's port; none gives 0.
ULONG LeadingDigits(std::string_view text) {
  ULONG port = 0;
  for (const char c : text) {
    // Stops at the first other character, so "6711x" gives 6711 and "x6711" gives 0.
    if (c < '0' || c > '9') break;
    port = port * 10 + static_cast<ULONG>(c - '0');
  }
  return port;
}

// The two forms of an entry's name, lowered.
std::pair<std::string, std::string> NameForms(const NameEntry& e) {
  std::string lastFirst;
  CvtLastFirst(e.name, lastFirst);
  return {Lower(e.name), Lower(lastFirst)};
}

// Counts the single-letter insertions, removals and replacements between two texts, keeping one
// row of the table instead of all of it. For "bo" and "bob" the row starts as 0 1 2 3, becomes 1 0
// 1 2 after "b" and 2 1 0 1 after "o", so the distance is 1.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saved before it is overwritten, since the next column needs it as its diagonal.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// "host:port" with a port of 1 to 65535; false for anything else.
bool SplitHostPort(const std::string& arg, std::string& host, ULONG& port) {
  const std::size_t colon = arg.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == arg.size()) return false;
  const std::string digits = arg.substr(colon + 1);
  // Five digits at most, so stoul can't overflow; "99999" still gets through here and fails the
  // range test below. By then `port` has been written, while `host` is set only on success.
  if (digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return false;
  port = static_cast<ULONG>(std::stoul(digits));
  if (port < 1 || port > 65535) return false;
  host = arg.substr(0, colon);
  return true;
}

// The first match in book order wins. The result points into `book`.
const NameEntry* FindName(const std::string& arg, const std::vector<NameEntry>& book) {
  const std::string wanted = Lower(arg);
  for (const NameEntry& e : book) {
    const auto [firstLast, lastFirst] = NameForms(e);
    if (wanted == firstLast || wanted == lastFirst) return &e;
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> CloseNames(const std::string& query, const std::vector<NameEntry>& book,
                                    std::size_t limit) {
  const std::string wanted = Lower(query);
  std::vector<std::string> close;
  for (const NameEntry& e : book) {
    if (close.size() >= limit) break;
    const auto [firstLast, lastFirst] = NameForms(e);
    bool near = false;
    for (const std::string* form : {&firstLast, &lastFirst}) {
      // An empty query skips the containment tests, because an empty text is found in every name.
      // "jon smith" is near "John Smith" with a distance of 1.
      near = near ||
             (!wanted.empty() && (form->find(wanted) != std::string::npos ||
                                  wanted.find(*form) != std::string::npos)) ||
             EditDistance(wanted, *form) <= kCloseDistance;
    }
    if (near) close.push_back(e.name);
  }
  return close;
}

TargetList ResolveTargets(const std::vector<std::string>& args, const std::vector<NameEntry>& book,
                          bool lastNameFirst, const NearbyProvider& nearby) {
  TargetList list;
  // Optional rather than a plain vector, so that an empty answer also counts as asked.
  std::optional<std::vector<NearbyTarget>> found;
  const auto findNearby = [&](const std::string& arg) -> const NearbyTarget* {
    if (!nearby || arg.empty()) return nullptr;
    if (!found) found = nearby();
    const std::string wanted = Lower(arg);
    for (const NearbyTarget& n : *found)
      if (Lower(n.instance) == wanted || Lower(n.name) == wanted) return &n;
    return nullptr;
  };
  for (const std::string& arg : args) {
    SendTarget t;
    if (const NameEntry* e = FindName(arg, book)) {
      if (lastNameFirst) {
        CvtLastFirst(e->name, t.name);
      } else {
        t.name = e->name;
      }
      t.person = e->name;
      t.host = e->host;
      t.port = LeadingDigits(e->port);
      t.label = t.name + " (" + t.host + ":" + std::to_string(t.port) + ")";
    } else if (SplitHostPort(arg, t.host, t.port)) {
      t.name = t.host;
      t.label = t.host + ":" + std::to_string(t.port);
    } else if (arg.find_first_of(" ,:") == std::string::npos && !arg.empty() &&
               ResolveHost(arg.c_str()) != INADDR_ALL_ONES) {
      t.host = arg;
      t.port = kDefaultPort;
      t.name = t.host;
      t.label = t.host + ":" + std::to_string(t.port);
    } else if (const NearbyTarget* n = findNearby(arg)) {
      t.name = n->name;
      t.host = n->host;
      t.port = n->port;
      t.label = n->instance + " (" + t.host + ":" + std::to_string(t.port) + ")";
    } else {
      list.error = "no address-book entry or host named '" + arg + "'";
      const std::vector<std::string> close = CloseNames(arg, book);
      for (std::size_t i = 0; i < close.size(); ++i)
        list.error += (i == 0 ? "; close matches: " : ", ") + close[i];
      // Targets resolved before this one stay in the list, so `error` has to be checked first.
      return list;
    }
    list.targets.push_back(std::move(t));
  }
  return list;
}
