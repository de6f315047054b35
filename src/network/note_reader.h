#pragma once
// Framing of one incoming note: the bytes of a connection are gathered until the note's length
// fields say it is whole, the fields turn out malformed, or the buffer is full. Fed by the
// receive service as segments arrive; needs no socket.
#include <cstddef>
#include <string_view>

#include "network/note_limits.h"
#include "network/note_wire.h"

// The receive buffer: the longest note this program sends arrives whole; a longer one is cut
// to it.
constexpr std::size_t kRecvBufferSize = kWireNoteBytes;

class NoteReader {
 public:
  // Appends what fits of one segment. True once the note is complete.
  bool append(const char* bytes, std::size_t count);
  // The peer closed: what came is the note.
  void finish() { complete_ = true; }
  bool complete() const { return complete_; }
  // Room left for the next segment.
  std::size_t room() const { return kRecvBufferSize - have_; }
  std::string_view data() const { return {buf_, have_}; }
  // Where the next segment may be read to directly (room() bytes), then commit() it.
  char* tail() { return buf_ + have_; }
  bool commit(std::size_t count);
  // Bytes the peer still sends of a note announced longer than the buffer: they are read and
  // dropped before the answer, so the close finds nothing unread (which would reset it).
  std::size_t excess() const { return excess_; }
  void dropped(std::size_t count) { excess_ -= count < excess_ ? count : excess_; }

 private:
  std::size_t excess_ = 0;
  char buf_[kRecvBufferSize];
  std::size_t have_ = 0;
  bool complete_ = false;
};
