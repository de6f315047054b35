// Many reads or writes of the profile file in one pass (ProfileBatch).
#include "foundation/profile.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <utility>
#include <vector>

#include "foundation/profile_entries.h"
#include "foundation/profile_files.h"
#include "foundation/profile_lines.h"

using namespace profile_internal;

struct ProfileBatch::Impl {
  std::string fileName;
  std::unique_ptr<ProfileLock> lock;  // held for the whole batch; none when it only reads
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
  impl_->lock = std::make_unique<ProfileLock>(impl_->fileName);
  impl_->loadError = LoadLines(impl_->fileName, impl_->lines);
}

ProfileBatch::ProfileBatch(std::string fileName, ReadOnly) : impl_(std::make_unique<Impl>()) {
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
  if (!impl_->lock) return -EPERM;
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
  // Without the lock another writer may have replaced the file since it was read.
  if (!impl_->lock->held()) return impl_->lock->error() > 0 ? -impl_->lock->error() : -1;
  std::int32_t code = ReplaceFile(impl_->fileName, EncodeLineEnds(impl_->lines));
  if (code == 0) impl_->dirty = false;
  return code;
}
