#include "foundation/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

// A line is read into a buffer of 10240 bytes with room for its terminating zero, so a longer
// line comes in pieces of 10239 characters, each taken as a line of its own.
constexpr std::size_t kLineBuffer = 10240;
constexpr std::size_t kPieceMax = kLineBuffer - 1;
// An entry line is formed in 512 bytes: two spaces, key, "=", value, line feed, zero.
constexpr std::size_t kEntryBuffer = 512;
constexpr std::size_t kEntryTextMax = kEntryBuffer - 5;

// The file as the reader sees it: line ends are a bare line feed, each element one piece of at
// most kPieceMax characters, ending with its line feed unless the line goes on in the next piece
// or the file ends without one. The pieces are views of text the lines own: the file as read,
// and the lines formed later, kept in chunks that never move, so a piece costs no allocation of
// its own and inserting one moves only views.
class Lines {
 public:
  Lines() = default;
  Lines(const Lines&) = delete;
  Lines& operator=(const Lines&) = delete;

  std::size_t size() const { return pieces_.size(); }
  std::string_view operator[](std::size_t i) const { return pieces_[i]; }
  auto begin() const { return pieces_.begin(); }
  auto end() const { return pieces_.end(); }

  // The buffer that holds the file as read; pieces of it are added with add().
  std::string& fileText() { return fileText_; }

  // A copy of `a` followed by `b` that lives as long as the lines.
  std::string_view keep(std::string_view a, std::string_view b = {}) {
    const std::size_t n = a.size() + b.size();
    if (n > left_) {
      const std::size_t size = std::max(n, kChunk);
      chunks_.push_back(std::make_unique<char[]>(size));
      next_ = chunks_.back().get();
      left_ = size;
    }
    char* text = next_;
    if (!a.empty()) std::memcpy(text, a.data(), a.size());
    if (!b.empty()) std::memcpy(text + a.size(), b.data(), b.size());
    next_ += n;
    left_ -= n;
    return {text, n};
  }

  // The pieces given are views of text the lines own (or of literals).
  void add(std::string_view piece) { pieces_.push_back(piece); }
  void insert(std::size_t pos, std::string_view piece) {
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(pos), piece);
  }
  void insert(std::size_t pos, const std::vector<std::string_view>& pieces) {
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(pos), pieces.begin(),
                   pieces.end());
  }
  void replace(std::size_t i, std::string_view piece) { pieces_[i] = piece; }
  void erase(std::size_t first, std::size_t last) {
    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(first),
                  pieces_.begin() + static_cast<std::ptrdiff_t>(last));
  }

 private:
  static constexpr std::size_t kChunk = 16384;
  std::string fileText_;
  std::vector<std::unique_ptr<char[]>> chunks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
  std::vector<std::string_view> pieces_;
};

std::function<bool(std::string_view)> sFaultHook;

bool StepFails(std::string_view step) {
  if (sFaultHook && !sFaultHook(step)) {
    errno = EIO;
    return true;
  }
  return false;
}

bool EndsWithLineFeed(std::string_view piece) {
  return !piece.empty() && piece.back() == '\n';
}

// Splits text into pieces exactly as reading it line by line into the line buffer would.
template <typename Add>
void SplitPieces(std::string_view text, Add&& add) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::size_t len = end == std::string_view::npos ? text.size() : end + 1;
    if (len > kPieceMax) len = kPieceMax;
    add(text.substr(0, len));
    text.remove_prefix(len);
  }
}

// Disk bytes to reader text, in place: a carriage return before a line feed is dropped, any
// other kept.
void DecodeLineEnds(std::string& bytes) {
  char* const p = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t out = 0;
  std::size_t i = 0;
  while (i < n) {
    const void* found = std::memchr(p + i, '\r', n - i);
    const std::size_t cr =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - p) : n;
    if (out != i) std::memmove(p + out, p + i, cr - i);
    out += cr - i;
    i = cr;
    if (i == n) break;
    if (i + 1 < n && p[i + 1] == '\n') {
      ++i;  // the line feed is copied with the next run
    } else {
      p[out++] = '\r';
      ++i;
    }
  }
  bytes.resize(out);
}

// Every line the program writes ends with a carriage return and a line feed.
std::string EncodeLineEnds(const Lines& lines) {
  std::size_t size = 0;
  for (std::string_view piece : lines) size += piece.size() + 1;
  std::string bytes;
  bytes.resize(size);
  char* out = bytes.data();
  for (std::string_view piece : lines) {
    for (;;) {
      const std::size_t lf = piece.find('\n');
      const std::size_t run = lf == std::string_view::npos ? piece.size() : lf;
      std::memcpy(out, piece.data(), run);
      out += run;
      if (lf == std::string_view::npos) break;
      *out++ = '\r';
      *out++ = '\n';
      piece.remove_prefix(lf + 1);
    }
  }
  bytes.resize(static_cast<std::size_t>(out - bytes.data()));
  return bytes;
}

// 0, or the errno of opening or reading the file (ENOENT: it does not exist).
int LoadLines(const std::string& fileName, Lines& lines) {
  int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  std::string& bytes = lines.fileText();
  struct stat st {};
  // Room for the whole file and one byte more, so the end is seen without growing.
  std::size_t room = 65536;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) room = static_cast<std::size_t>(st.st_size) + 1;
  bytes.resize(room);
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) bytes.resize(bytes.size() * 2);
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      bytes.clear();
      return err;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  DecodeLineEnds(bytes);
  SplitPieces(bytes, [&](std::string_view piece) { lines.add(piece); });
  return 0;
}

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

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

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

std::int32_t Failure() {
  return errno > 0 ? -errno : -1;
}

bool WriteAll(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// A new file beside `target` that no one else has; created with `mode` less the umask.
int CreateTemporary(const std::string& target, mode_t mode, std::string& temp) {
  static std::atomic<unsigned> sCounter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = target + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(sCounter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Writes the bytes to a temporary file beside the profile and renames it over the profile, so
// the profile holds either its old or its new contents. 0, or a negative code.
std::int32_t ReplaceFile(const std::string& fileName, const std::string& bytes) {
  std::string target = fileName;
  // A new profile gets the usual mode for new files (the umask applies); a rewritten one keeps
  // its own.
  bool exists = false;
  mode_t mode = 0666;
  struct stat st {};
  if (::lstat(fileName.c_str(), &st) == 0) {
    exists = true;
    if (S_ISLNK(st.st_mode)) {  // replace the file the link names, not the link
      char resolved[PATH_MAX];
      if (::realpath(fileName.c_str(), resolved) != nullptr) target = resolved;
      if (::stat(target.c_str(), &st) != 0) exists = false;
    }
    if (exists) mode = st.st_mode & 07777;
  }

  std::string temp;
  if (StepFails("create")) return Failure();
  int fd = CreateTemporary(target, exists ? (mode & 0600) : mode, temp);
  if (fd < 0) return Failure();
  auto abandon = [&] {
    std::int32_t code = Failure();
    ::close(fd);
    ::unlink(temp.c_str());
    return code;
  };
  if (exists) ::fchmod(fd, mode);
  if (StepFails("write") || !WriteAll(fd, bytes)) return abandon();
  if (StepFails("sync") || ::fsync(fd) != 0) return abandon();
  if (::close(fd) != 0) {
    std::int32_t code = Failure();
    ::unlink(temp.c_str());
    return code;
  }
  if (StepFails("rename") || ::rename(temp.c_str(), target.c_str()) != 0) {
    std::int32_t code = Failure();
    ::unlink(temp.c_str());
    return code;
  }
  // Make the new name itself durable; the contents are already on disk either way.
  std::size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return 0;
}

}  // namespace

void SetProfileFaultHook(std::function<bool(std::string_view step)> hook) {
  sFaultHook = std::move(hook);
}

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

struct ProfileBatch::Impl {
  std::string fileName;
  int loadError = 0;
  Lines lines;
  bool dirty = false;
  // The last section found by a read; writes forget it.
  std::string cachedHeader;
  std::size_t cachedPos = kNone;
  bool cacheValid = false;

  // Reads of many keys of one section (loading the address book) look keys up in an index of
  // the section's entry lines instead of scanning it for each key. Writes forget it.
  std::vector<std::pair<std::string, std::size_t>> readIndex;  // lowered key part, line
  bool readIndexValid = false;

  // Writes of many new keys to one section (saving the address book) append in front of the
  // section's end without scanning the file for each key. What the writer's scan would find is
  // kept: the header, where the section ends and how, and the key parts (up to the first "=",
  // lowered) of the section's lines that a key could match. A key without "=" starts a line
  // just when it starts the line's key part. Any write that is not such an append falls back
  // to the full pass.
  std::string writeHeader;
  std::size_t writeH = kNone;
  std::size_t writeStop = 0;    // the line that ends the section, or lines.size()
  bool writeAtFileEnd = false;  // the section runs to the end of the file
  std::set<std::string, std::less<>> writeKeys;
  bool writeCacheValid = false;
  std::string loweredKey;  // scratch of appendWrite, kept to save its allocation
  std::string entryLine;   // likewise

  // The header of the last write's section by its name, so a run of writes forms it once.
  std::string writeAppName;
  std::string writeAppHeader;
  bool writeAppValid = false;
  const std::string& wantedForWrite(std::string_view appName) {
    if (!writeAppValid || appName != writeAppName) {
      writeAppName.assign(appName);
      writeAppHeader = WantedHeader(appName);
      writeAppValid = true;
    }
    return writeAppHeader;
  }

  // The section of the last read by its name, so a run of reads forms its header once.
  std::size_t headerOf(std::string_view appName) {
    if (!cacheValid || appName != cachedAppName) {
      cachedAppName.assign(appName);
      return header(WantedHeader(appName));
    }
    return cachedPos;
  }
  std::string cachedAppName;

  std::size_t header(const std::string& wanted) {
    if (!cacheValid || cachedHeader != wanted) {
      cachedHeader = wanted;
      cachedPos = FindHeader(lines, wanted);
      cacheValid = true;
      readIndexValid = false;
    }
    return cachedPos;
  }

  void forgetAfterWrite() {
    cacheValid = false;
    readIndexValid = false;
  }

  static std::string Lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = LowerAscii(c);
    return out;
  }

  static std::string_view KeyPart(std::string_view text) { return text.substr(0, text.find('=')); }

  void addWriteKey(std::string_view text) {
    loweredKey.assign(KeyPart(text));
    for (char& c : loweredKey) c = LowerAscii(c);
    writeKeys.insert(loweredKey);
  }

  // The reader's result for a key without "=": the first line of the section whose key part
  // starts with the key, as ReadEntry's scan finds it.
  std::int32_t indexedRead(std::size_t h, std::string_view key, std::string& out,
                           std::size_t outSize) {
    if (h == kNone) return 2;
    if (!readIndexValid) {
      readIndex.clear();
      for (std::size_t j = h + 1; j < lines.size(); ++j) {
        std::string_view s = SkipSpaces(lines[j]);
        if (!s.empty() && s[0] == '[') break;
        std::size_t eq = s.find('=');
        if (eq != std::string_view::npos) readIndex.emplace_back(Lowered(s.substr(0, eq)), j);
      }
      std::sort(readIndex.begin(), readIndex.end());
      readIndexValid = true;
    }
    const std::string wanted = Lowered(key);
    std::size_t first = kNone;
    auto it = std::lower_bound(readIndex.begin(), readIndex.end(),
                               std::make_pair(wanted, std::size_t{0}));
    for (; it != readIndex.end() && it->first.compare(0, wanted.size(), wanted) == 0; ++it)
      first = std::min(first, it->second);
    if (first == kNone) return 3;
    return ReadEntry(lines, first - 1, key, out, outSize);
  }

  void buildWriteCache(const std::string& wanted) {
    writeCacheValid = false;
    writeHeader = wanted;
    writeKeys.clear();
    writeH = FindHeader(lines, wanted);
    if (writeH == kNone) return;
    std::size_t j = writeH + 1;
    for (; j < lines.size(); ++j) {
      std::string_view s = SkipSpaces(lines[j]);
      if (!s.empty() && (s[0] == '[' || s[0] == '\n')) break;
      if (!s.empty() && s[0] != ';') addWriteKey(s);
    }
    writeStop = j;
    writeAtFileEnd = j == lines.size();
    writeCacheValid = true;
  }

  // Applies the write as ApplyWrite would when it only appends a new entry to the section;
  // false (nothing changed) when the write is of another kind.
  bool appendWrite(const std::string& wanted, std::string_view key, std::string_view value,
                   std::int32_t& result) {
    if (key.empty() || value.empty()) return false;
    if (key.find('=') != std::string_view::npos) return false;
    if (!writeCacheValid || writeHeader != wanted) buildWriteCache(wanted);
    if (!writeCacheValid) return false;
    loweredKey.assign(key);
    for (char& c : loweredKey) c = LowerAscii(c);
    auto it = writeKeys.lower_bound(std::string_view(loweredKey));
    if (it != writeKeys.end() && it->compare(0, loweredKey.size(), loweredKey) == 0) return false;
    // The line in front of the new entry must end, so InsertWritten would add no piece of its
    // own.
    if (!EndsWithLineFeed(lines[writeStop - 1])) return false;
    // A line end inside the key or value makes more than one line, and an entry that begins
    // like a header or a comment is not an entry to the scan; the full pass handles those.
    const std::string_view cutKey = key.substr(0, kEntryTextMax);
    const std::string_view cutValue = value.substr(0, kEntryTextMax - cutKey.size());
    if (cutKey.find('\n') != std::string_view::npos ||
        cutValue.find('\n') != std::string_view::npos)
      return false;
    entryLine.assign("  ");
    entryLine += cutKey;
    entryLine += '=';
    entryLine += cutValue;
    entryLine += '\n';
    const std::string_view text = SkipSpaces(entryLine);
    if (text[0] == '[' || text[0] == ';') return false;
    // One piece: an entry line is far shorter than a piece.
    lines.insert(writeStop, lines.keep(entryLine));
    const std::size_t after = writeStop + 1;
    // The new line's key part is the key itself unless the key was cut or began with blanks;
    // then it goes in just in front of where the search for the key ended.
    if (KeyPart(text).size() == key.size())
      writeKeys.emplace_hint(it, loweredKey);
    else
      addWriteKey(text);
    if (writeAtFileEnd) {
      lines.insert(after, std::string_view("\n"));
      writeAtFileEnd = false;  // the blank line just written ends the section now
      result = 3;
    } else {
      result = 0;
    }
    writeStop = after;
    return true;
  }
};

ProfileBatch::ProfileBatch(std::string fileName) : impl_(std::make_unique<Impl>()) {
  impl_->fileName = std::move(fileName);
  impl_->loadError = LoadLines(impl_->fileName, impl_->lines);
}

ProfileBatch::~ProfileBatch() = default;

std::int32_t ProfileBatch::get(std::string_view appName, std::string_view keyName,
                               std::string_view defaultValue, std::string& out,
                               std::size_t outSize) {
  CopyCut(defaultValue, out, outSize);
  if (impl_->loadError != 0) return 1;
  std::string value;
  const std::size_t h = impl_->headerOf(appName);
  const bool indexed = !keyName.empty() && keyName.find('=') == std::string_view::npos;
  std::int32_t result = indexed ? impl_->indexedRead(h, keyName, value, outSize)
                                : ReadEntry(impl_->lines, h, keyName, value, outSize);
  if (result == 0) out.swap(value);
  return result;
}

std::int32_t ProfileBatch::write(std::string_view appName, std::string_view keyName,
                                 std::string_view value) {
  const std::string& header = impl_->wantedForWrite(appName);
  impl_->forgetAfterWrite();
  if (impl_->loadError == ENOENT) {
    InsertNewSection(impl_->lines, 0, header, EntryLine(keyName, value));
    impl_->loadError = 0;
    impl_->dirty = true;
    impl_->writeCacheValid = false;
    return 0;
  }
  if (impl_->loadError != 0) return -impl_->loadError;
  impl_->dirty = true;
  std::int32_t result = 0;
  if (impl_->appendWrite(header, keyName, value, result)) return result;
  impl_->writeCacheValid = false;
  return ApplyWrite(impl_->lines, header, keyName, value);
}

std::int32_t ProfileBatch::commit() {
  if (!impl_->dirty) return 0;
  std::int32_t code = ReplaceFile(impl_->fileName, EncodeLineEnds(impl_->lines));
  if (code == 0) impl_->dirty = false;
  return code;
}
