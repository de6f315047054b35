// Note decoding and auto-reply payload parsing under the fuzzer: the input is what a peer sent,
// carried in a RecvMsg block as the receive thread builds it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "foundation/utf8_cut.h"
#include "network/note_parse.h"
#include "network/note_wire.h"

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "fuzz_note_parse: %s\n", what);
  std::abort();
}

bool IsPrefix(std::string_view part, std::string_view whole) {
  return whole.substr(0, part.size()) == part;
}

void CheckCut(std::string_view bytes, std::size_t maxBytes) {
  const std::string cut = CutUtf8(bytes, maxBytes);
  if (cut.size() > maxBytes) Broken("cut longer than its limit");
  if (!IsPrefix(cut, bytes)) Broken("cut is not a prefix");
  // Backing off a split UTF-8 sequence gives up at most three bytes.
  if (bytes.size() > maxBytes && cut.size() + 3 < maxBytes) Broken("cut backed off too far");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The block as the receive thread sizes it: header, data, terminating zero.
  const std::size_t blockSize = size + kRecvMsgExtra;
  std::unique_ptr<unsigned char[]> storage(new unsigned char[blockSize]());
  auto* block = reinterpret_cast<RecvMsg*>(storage.get());
  block->ptr = block;
  block->len = static_cast<ULONG>(blockSize);
  if (size > 0) std::memcpy(storage.get() + offsetof(RecvMsg, msg), data, size);
  const std::string_view bytes = RecvMsgData(block);
  if (bytes != std::string_view(reinterpret_cast<const char*>(data), size))
    Broken("block data differs from what was put in");

  const NoteMessage note = ParseNoteMessage(bytes);
  if (note.name.size() >= kNoteNameCapacity) Broken("name longer than its buffer");
  if (note.name.find('\0') != std::string::npos || note.text.find('\0') != std::string::npos)
    Broken("note field holds a zero byte");
  if (note.name.size() + note.text.size() > size) Broken("note fields longer than the data");

  const AutoReplyPayload reply = ParseAutoReplyPayload(bytes);
  if (!IsPrefix(reply.autoText, bytes)) Broken("auto-reply text is not the payload's start");
  for (const AutoReplyField& field : reply.fields) {
    if (field.key.size() >= kAutoFieldCapacity || field.value.size() >= kAutoFieldCapacity)
      Broken("auto-reply field longer than its buffer");
    ClassifyAutoReplyKey(field.key);
    WithoutTrailingLineFeed(field.value);
  }

  CheckCut(bytes, size == 0 ? 0 : data[0]);
  return 0;
}
