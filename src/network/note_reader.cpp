#include "network/note_reader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kFieldSize = 4;

bool AllDigits(const char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] < '0' || p[i] > '9') return false;
  return true;
}

std::size_t FieldValue(const char* p) {
  std::size_t v = 0;
  for (std::size_t i = 0; i < kFieldSize; ++i) v = v * 10 + static_cast<std::size_t>(p[i] - '0');
  return v;
}

}  // namespace

std::size_t NoteBytesWanted(const char* buf, std::size_t have) {
  if (!AllDigits(buf, std::min(have, kFieldSize))) return 0;
  if (have < kFieldSize) return kFieldSize;
  const std::size_t secondField = kFieldSize + FieldValue(buf);
  if (secondField + kFieldSize > kRecvBufferSize) return 0;
  const std::size_t seen = have > secondField ? have - secondField : 0;
  if (!AllDigits(buf + secondField, std::min(seen, kFieldSize))) return 0;
  if (seen < kFieldSize) return secondField + kFieldSize;
  const std::size_t total = secondField + kFieldSize + FieldValue(buf + secondField);
  return std::min(total, kRecvBufferSize);
}

std::size_t AnnouncedNoteBytes(const char* buf, std::size_t have) {
  if (have < kFieldSize || !AllDigits(buf, kFieldSize)) return 0;
  const std::size_t secondField = kFieldSize + FieldValue(buf);
  if (have < secondField + kFieldSize || !AllDigits(buf + secondField, kFieldSize)) return 0;
  return secondField + kFieldSize + FieldValue(buf + secondField);
}

bool NoteReader::append(const char* bytes, std::size_t count) {
  const std::size_t n = std::min(count, room());
  if (n > 0) std::memcpy(tail(), bytes, n);
  return commit(n);
}

bool NoteReader::commit(std::size_t count) {
  if (complete_) return true;
  have_ += std::min(count, room());
  if (have_ == 0) return false;
  complete_ = have_ >= kRecvBufferSize || NoteBytesWanted(buf_, have_) <= have_;
  if (have_ >= kRecvBufferSize) {
    const std::size_t announced = AnnouncedNoteBytes(buf_, have_);
    if (announced > have_) excess_ = announced - have_;
  }
  return complete_;
}
