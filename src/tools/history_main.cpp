// jotpin2-history: the notes of the history database read from the command line, as text
// blocks or one JSON object per line.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "foundation/settings.h"
#include "foundation/startup.h"
#include "history/history_db.h"
#include "tools/tool_support.h"

namespace {

constexpr const char* kProgram = "jotpin2-history";
constexpr int kExitNoMatch = 1;

void PrintUsage(std::FILE* to) {
  std::fprintf(to,
               "Usage: %s [-i PROFILE] [-p PORT] [--search WORDS] [--from NAME]\n"
               "       [--since DATE] [--in|--out] [--limit N] [--json]\n"
               "Show the notes kept in the history, newest first.\n"
               "\n"
               "  -i PROFILE      the profile file (default: the one beside the program)\n"
               "  -p PORT         only the notes of the copy on that port (default: every copy)\n"
               "  --search WORDS  notes with all these words (WORD* for a prefix)\n"
               "  --from NAME     notes from or to a person whose name holds NAME\n"
               "  --since DATE    notes from DATE on (YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS])\n"
               "  --in, --out     only notes received, or only notes sent\n"
               "  --limit N       at most N notes\n"
               "  --json          one JSON object per note and line\n"
               "  --help          show this help and exit\n"
               "  --version       show the version and exit\n"
               "\n"
               "Exit status: 0 notes found, 1 none, 2 usage error.\n",
               kProgram);
}

// What ParseOptions collects. A limit of 0 means no limit, and profile and port stay unset unless
// given, which main relies on to decide whether to filter by port.
struct Options {
  std::optional<std::string> profile;
  std::optional<std::string> port;
  HistoryFilter filter;
  long limit = 0;
  bool json = false;
};

// Callers count on this not returning: ParseOptions dereferences the parsed date right after its
// check. The :: is needed because this one-argument function hides the global one.
[[noreturn]] void UsageError(const std::string& why) {
  ::UsageError(kProgram, why);
}

// Local time "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM[:SS]" (a blank for the T too), as milliseconds.
std::optional<std::int64_t> ParseDate(const std::string& text) {
  // The whole text has to match. For "2026-12-24T18:25" the first format stops at the T and is
  // passed over, and the second consumes everything. Each try starts from a zeroed tm, so a bare
  // date means midnight and nothing is left over from a failed try.
  for (const char* format :
       {"%Y-%m-%d", "%Y-%m-%dT%H:%M", "%Y-%m-%dT%H:%M:%S", "%Y-%m-%d %H:%M", "%Y-%m-%d %H:%M:%S"}) {
    std::tm tm{};
    const char* end = strptime(text.c_str(), format, &tm);
    if (end == nullptr || *end != '\0') continue;
    // Makes mktime work out whether daylight saving applies on that date; 0 would shift summer
    // times by an hour in zones that have it.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return static_cast<std::int64_t>(t) * 1000;
  }
  return std::nullopt;
}

long ParseLimit(const std::string& text) {
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  // For "20x" strtol leaves end at the x, so the text is refused. Zero is refused too, as it
  // stands for no limit in Options.
  if (text.empty() || end == nullptr || *end != '\0' || n <= 0)
    UsageError("not a positive number: " + text);
  return n;
}

Options ParseOptions(int argc, char* argv[]) {
  Options o;
  ArgumentReader args(argc, argv, kProgram, PrintUsage);
  std::string arg;
  bool in = false, out = false;
  while (args.next(arg)) {
    // The profile and port options are tried first; what profileOption does not take falls through
    // to this program's own options.
    if (args.profileOption(arg, o.profile, o.port)) continue;
    if (arg == "--json") {
      o.json = true;
    } else if (arg == "--search") {
      o.filter.words = args.value("--search");
    } else if (arg == "--from") {
      o.filter.person = args.value("--from");
    } else if (arg == "--since") {
      const std::string date = args.value("--since");
      const std::optional<std::int64_t> since = ParseDate(date);
      if (!since) UsageError("not a date: " + date);
      o.filter.since = *since;
    } else if (arg == "--in") {
      in = true;
    } else if (arg == "--out") {
      out = true;
    } else if (arg == "--limit") {
      o.limit = ParseLimit(args.value("--limit"));
    } else {
      UsageError("unknown argument: " + arg);
    }
  }
  // Checked after the loop, so the two conflict in either order. With neither given, the filter
  // keeps its default direction.
  if (in && out) UsageError("--in and --out exclude each other");
  if (in) o.filter.direction = static_cast<int>(HistoryDirection::kIn);
  if (out) o.filter.direction = static_cast<int>(HistoryDirection::kOut);
  return o;
}

// ISO 8601 local time with the zone's offset, e.g. 2026-12-24T18:25:43+01:00.
std::string IsoTime(std::int64_t ms) {
  const std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  localtime_r(&t, &local);
  // Minutes east of UTC. An offset of -12600 seconds gives -210, printed as a minus sign, 210 / 60
  // = 3 and 210 % 60 = 30: "-03:30". The sign is chosen separately because for -30 minutes the
  // hour is 0 and would lose it.
  const long offset = local.tm_gmtoff / 60;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, offset < 0 ? '-' : '+', std::labs(offset) / 60,
                std::labs(offset) % 60);
  return text;
}

// Strings go through AppendJsonString, which has to supply the quotes, as none are written around
// them here. One object per line also depends on it escaping the line feeds of a note's text.
std::string JsonLine(const HistoryRow& r) {
  const bool in = r.direction == HistoryDirection::kIn;
  std::string out = "{\"id\":" + std::to_string(r.id) + ",\"time\":";
  AppendJsonString(out, IsoTime(r.time));
  out += std::string(",\"direction\":\"") + (in ? "in" : "out") + "\",\"kind\":";
  AppendJsonString(out, r.kind);
  out += ",\"name\":";
  AppendJsonString(out, r.name);
  out += ",\"host\":";
  AppendJsonString(out, r.host);
  out += ",\"address\":";
  AppendJsonString(out, r.address);
  out += ",\"port\":" + std::to_string(r.port);
  // Left out for received notes, so a consumer has to treat this key as optional.
  if (!in) out += ",\"peer_port\":" + std::to_string(r.peerPort);
  out += ",\"text\":";
  AppendJsonString(out, r.text);
  out += ",\"outcome\":";
  AppendJsonString(out, r.outcome);
  out += ",\"detail\":";
  AppendJsonString(out, r.detail);
  out += "}\n";
  return out;
}

// "2026-12-24 18:25:43  from Bob Stone (bob.example, 10.0.0.5)  note  received", the text, an
// empty line.
std::string TextBlock(const HistoryRow& r) {
  const bool in = r.direction == HistoryDirection::kIn;
  // With a four-digit year the first 19 characters are the date and time without the zone's
  // offset, and index 10 is the T, replaced by a blank.
  std::string out = IsoTime(r.time).substr(0, 19);
  out[10] = ' ';
  out += in ? "  from " : "  to ";
  out += r.name.empty() ? std::string("?") : r.name;
  out += " (" + r.host;
  // When host and address hold the same text, it is printed once.
  if (!r.address.empty() && r.address != r.host) out += ", " + r.address;
  out += ")  " + r.kind + "  " + r.outcome;
  if (!r.detail.empty()) out += ": " + r.detail;
  out += "\n" + r.text;
  // A text without a final line feed gets one, so the line feed after it makes an empty line. An
  // empty text needs none, as the header's own already ends the line.
  if (!r.text.empty() && r.text.back() != '\n') out += '\n';
  out += '\n';
  return out;
}

}  // namespace

int main(int argc, char* argv[]) {
  Options options = ParseOptions(argc, argv);
  LoadProgramSettings(argv[0], options.profile, options.port);
  // Read after the settings are loaded, since the number is taken from them and not from the
  // option's text. Without -p the filter's port stays untouched.
  if (options.port) options.filter.port = static_cast<int>(gSocket.load());
  std::string why;
  auto db = HistoryDb::openReader(gHistoryFile.get(), &why);
  // A database that cannot be opened gives the same exit status as no match; the message on
  // standard error tells the two apart.
  if (!db) {
    std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str());
    return kExitNoMatch;
  }
  // A page at a time, so a long history is never held whole.
  constexpr int kPage = 500;
  long printed = 0;
  for (std::int64_t offset = 0;; offset += kPage) {
    // With a limit of 1200 the requests are for 500, 500 and 200 rows, and the last brings printed
    // to the limit. A want below kPage occurs only in the final round, so stepping offset by a
    // full page skips nothing.
    const int want = options.limit > 0 && options.limit - printed < kPage
                         ? static_cast<int>(options.limit - printed)
                         : kPage;
    const std::vector<HistoryRow> rows = db->page(options.filter, offset, want);
    for (const HistoryRow& row : rows) {
      const std::string out = options.json ? JsonLine(row) : TextBlock(row);
      // Written by length, so a zero byte inside a note does not cut the output short.
      std::fwrite(out.data(), 1, out.size(), stdout);
    }
    printed += static_cast<long>(rows.size());
    // A short page means the history is used up. With exactly 1000 matches and no limit, a third
    // request returns no rows and ends the loop.
    if (static_cast<int>(rows.size()) < want || (options.limit > 0 && printed >= options.limit))
      break;
  }
  std::fflush(stdout);
  return printed > 0 ? kExitOk : kExitNoMatch;
}
