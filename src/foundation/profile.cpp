// Single reads and writes of the profile file (GetIniString, WriteIniString) and the passes over
// its lines that they, and the batch, run.
#include "foundation/profile.h"

#include <cerrno>
#include <vector>

#include "foundation/profile_entries.h"
#include "foundation/profile_files.h"
#include "foundation/profile_lines.h"

namespace profile_internal {

std::string_view SkipSpaces(std::string_view line) {
  std::size_t n = 0;
  while (n < line.size() && line[n] == ' ') ++n;
  return line.substr(n);
}

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view line, std::string_view prefix) {
  if (line.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (LowerAscii(line[i]) != LowerAscii(prefix[i])) return false;
  return true;
}

std::string WantedHeader(std::string_view appName) {
  if (!appName.empty() && appName[0] == '[') return std::string(appName);
  std::string header;
  header.reserve(appName.size() + 2);
  header += '[';
  header += appName;
  header += ']';
  return header;
}

// Key and value together are cut to what the entry buffer holds, the value first.
std::string EntryLine(std::string_view key, std::string_view value) {
  key = key.substr(0, kEntryTextMax);
  value = value.substr(0, kEntryTextMax - key.size());
  std::string line;
  line.reserve(key.size() + value.size() + 4);
  line += "  ";
  line += key;
  line += '=';
  line += value;
  line += '\n';
  return line;
}

void CopyCut(std::string_view value, std::string& out, std::size_t outSize) {
  out.assign(value.substr(0, outSize == 0 ? 0 : outSize - 1));
}

std::size_t FindHeader(const Lines& lines, std::string_view header) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (StartsWithNoCase(SkipSpaces(lines[i]), header)) return i;
  return kNone;
}

// The reader's scan of the section whose header is at `h` (kNone: no such section).
std::int32_t ReadEntry(const Lines& lines, std::size_t h, std::string_view key, std::string& out,
                       std::size_t outSize) {
  if (h == kNone) return 2;
  for (std::size_t j = h + 1; j < lines.size(); ++j) {
    std::string_view s = SkipSpaces(lines[j]);
    if (!s.empty() && s[0] == '[') break;
    if (!StartsWithNoCase(s, key)) continue;
    std::size_t eq = s.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view value = s.substr(eq + 1);
    std::size_t lf = value.find('\n');
    if (lf != std::string_view::npos) value = value.substr(0, lf);
    CopyCut(value, out, outSize);
    return 0;
  }
  return 3;
}

// Inserts lines the writer forms. Should the line before not have ended (a file without a final
// line end, or a piece of an over-long line), it is ended first, so the new line stays a line.
std::size_t InsertWritten(Lines& lines, std::size_t pos, std::string_view text) {
  std::vector<std::string_view> pieces;
  if (pos > 0 && !EndsWithLineFeed(lines[pos - 1])) {
    if (lines[pos - 1].size() < kPieceMax)
      lines.replace(pos - 1, lines.keep(lines[pos - 1], "\n"));
    else
      pieces.emplace_back("\n");
  }
  SplitPieces(lines.keep(text), [&](std::string_view piece) { pieces.push_back(piece); });
  lines.insert(pos, pieces);
  return pos + pieces.size();
}

std::size_t InsertNewSection(Lines& lines, std::size_t pos, const std::string& header,
                             const std::string& entry) {
  pos = InsertWritten(lines, pos, header + "\n");
  pos = InsertWritten(lines, pos, entry);
  return InsertWritten(lines, pos, "\n");
}

// The writer's pass over the lines of an existing file, done in place.
std::int32_t ApplyWrite(Lines& lines, const std::string& header, std::string_view key,
                        std::string_view value) {
  const bool keyEmpty = key.empty();
  const bool valueEmpty = value.empty();
  const std::string entry = EntryLine(key, value);

  const std::size_t h = FindHeader(lines, header);
  if (h == kNone) {
    if (!keyEmpty && !valueEmpty) InsertNewSection(lines, lines.size(), header, entry);
    return 2;
  }

  enum class Stop { FileEnd, SectionEnd, Entry } stop = Stop::FileEnd;
  std::size_t j = h + 1;
  for (; j < lines.size(); ++j) {
    std::string_view s = SkipSpaces(lines[j]);
    if (!s.empty() && (s[0] == '[' || s[0] == '\n')) {
      stop = Stop::SectionEnd;
      break;
    }
    if (!keyEmpty && !s.empty() && s[0] != ';' && StartsWithNoCase(s, key)) {
      stop = Stop::Entry;
      break;
    }
  }

  std::size_t pos = j;
  if (keyEmpty) {  // the header and every line before the section's end are dropped
    lines.erase(h, j);
    pos = h;
  }

  switch (stop) {
    case Stop::SectionEnd: {
      const bool blank = SkipSpaces(lines[pos])[0] == '\n';
      if (blank && valueEmpty) lines.erase(pos, pos + 1);
      if (!valueEmpty) InsertWritten(lines, pos, entry);
      return 0;
    }
    case Stop::Entry:
      lines.erase(pos, pos + 1);
      if (!valueEmpty) InsertWritten(lines, pos, entry);
      return 0;
    case Stop::FileEnd:
      if (!keyEmpty && !valueEmpty) {
        pos = InsertWritten(lines, lines.size(), entry);
        InsertWritten(lines, pos, "\n");
      }
      return 3;
  }
  return 3;
}

}  // namespace profile_internal

using namespace profile_internal;

std::int32_t GetIniString(std::string_view appName, std::string_view keyName,
                          std::string_view defaultValue, std::string& out, std::size_t outSize,
                          const std::string& fileName) {
  CopyCut(defaultValue, out, outSize);
  Lines lines;
  if (LoadLines(fileName, lines) != 0) return 1;
  std::string value;
  std::int32_t result =
      ReadEntry(lines, FindHeader(lines, WantedHeader(appName)), keyName, value, outSize);
  if (result == 0) out.swap(value);
  return result;
}

std::int32_t WriteIniString(std::string_view appName, std::string_view keyName,
                            std::string_view value, const std::string& fileName) {
  const std::string header = WantedHeader(appName);
  // From reading to replacing, no other writer may come between.
  ProfileLock lock(fileName);
  if (!lock.held()) return lock.error() > 0 ? -lock.error() : -1;
  Lines lines;
  int err = LoadLines(fileName, lines);
  if (err == ENOENT) {
    InsertNewSection(lines, 0, header, EntryLine(keyName, value));
    std::int32_t code = ReplaceFile(fileName, EncodeLineEnds(lines));
    return code < 0 ? code : 0;
  }
  // An existing file that cannot be read is left alone rather than replaced.
  if (err != 0) return -err;
  std::int32_t result = ApplyWrite(lines, header, keyName, value);
  std::int32_t code = ReplaceFile(fileName, EncodeLineEnds(lines));
  return code < 0 ? code : result;
}
