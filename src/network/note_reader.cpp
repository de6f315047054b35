/*
 * Gathers a note in the fixed buffer, with append going through commit, which asks NoteBytesWanted
 * whether it is whole. A wanted length of 0, for malformed fields, also completes it.
 */
#include "network/note_reader.h"

#include <algorithm>
#include <cstring>

bool NoteReader::append(const char* bytes, std::size_t count) {
  const std::size_t n = std::min(count, room());
  if (n > 0) std::memcpy(tail(), bytes, n);
  return commit(n);
}

bool NoteReader::commit(std::size_t count) {
  // Later bytes leave a complete note unchanged.
  if (complete_) return true;
  have_ += std::min(count, room());
  if (have_ == 0) return false;
  complete_ = have_ >= kRecvBufferSize || NoteBytesWanted(buf_, have_, kRecvBufferSize) <= have_;
  if (have_ >= kRecvBufferSize) {
    const std::size_t announced = AnnouncedNoteBytes(buf_, have_);
    if (announced > have_) excess_ = announced - have_;
  }
  return complete_;
}
