#pragma once
// The profile file's lines as the reader and the writer see them: the file read and split into
// pieces, line ends decoded and encoded, and the atomic replacement of the file. Shared by the
// single reads and writes (profile.cpp) and the batch (profile_batch.cpp); not for other callers.
#include <sys/types.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace profile_internal {

// A line is read into a buffer of 10240 bytes with room for its terminating zero, so a longer
// line comes in pieces of 10239 characters, each taken as a line of its own.
constexpr std::size_t kLineBuffer = 10240;
constexpr std::size_t kPieceMax = kLineBuffer - 1;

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

bool EndsWithLineFeed(std::string_view piece);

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
void DecodeLineEnds(std::string& bytes);

// Every line the program writes ends with a carriage return and a line feed.
std::string EncodeLineEnds(const Lines& lines);

// 0, or the errno of opening or reading the file (ENOENT: it does not exist; EINVAL: not a
// regular file; EFBIG: larger than 16 MiB).
int LoadLines(const std::string& fileName, Lines& lines);

// Writes the bytes to a temporary file beside the profile and renames it over the profile, so
// the profile holds either its old or its new contents. 0, or a negative code.
std::int32_t ReplaceFile(const std::string& fileName, const std::string& bytes);

}  // namespace profile_internal
