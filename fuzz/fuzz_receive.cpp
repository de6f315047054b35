// The receive path under the fuzzer: a peer's byte stream, cut into arbitrary segments, through
// the note framing, then the note decoding, the acknowledgement (composed from fuzzed auto-reply
// settings, and read back as a sender reads it) and the auto-reply decoding.
//
// Input: one byte of setting switches, the auto text and the name (each a length byte and its
// bytes), then segments (a length byte and its bytes) to the end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/settings.h"
#include "fuzz_input.h"
#include "network/acknowledgement.h"
#include "network/note_parse.h"
#include "network/note_reader.h"

namespace {

[[noreturn]] void Broken(const char* what) {
  FuzzCheckFailed("fuzz_receive", what);
}

// What the framing must give, worked out from the whole stream and the segment ends alone: the
// first end at which the note is complete by its length fields (or the buffer is full), else
// all that came, cut to the buffer.
std::string ExpectedNote(const std::string& stream, const std::vector<std::size_t>& ends) {
  for (std::size_t end : ends) {
    if (end == 0) continue;
    const std::size_t have = std::min(end, kRecvBufferSize);
    if (have >= kRecvBufferSize || NoteBytesWanted(stream.data(), have, kRecvBufferSize) <= have)
      return stream.substr(0, have);
  }
  return stream.substr(0, std::min(stream.size(), kRecvBufferSize));
}

void CheckNote(std::string_view note) {
  const NoteMessage m = ParseNoteMessage(note);
  if (m.name.size() > kNoteNameCapacity - 1) Broken("name beyond its capacity");
  if (m.name.size() + m.text.size() > note.size()) Broken("decoded more than came");
  if (note.find(m.text) == std::string_view::npos) Broken("text not taken from the note");
}

void CheckAcknowledgement(std::uint8_t switches, std::string_view autoText, std::string_view name) {
  const auto yesNo = [switches](int bit) { return (switches >> bit) & 1 ? "Yes" : "No"; };
  gAutoReply.set(yesNo(0));
  gAutoName.set(yesNo(1));
  gAutoVer.set(yesNo(2));
  gAutoTime.set(yesNo(3));
  gAutoText.set(autoText);
  gMyName.set(name);
  const std::string ack = ComposeAcknowledgement();
  if (ack.size() >= kAckBufferSize) Broken("answer beyond its buffer");
  if (ack.compare(0, 4, "OK\r\n") != 0) Broken("answer without OK");
  const AcknowledgementClass c = ClassifyAcknowledgement(ack);
  if (!c.delivered) Broken("own answer read as not delivered");
  if (c.payload != std::string_view(ack).substr(4)) Broken("payload is not the rest");
  const AutoReplyPayload p = ParseAutoReplyPayload(c.payload);
  const std::string text = gAutoText.get();
  // The text is given back unless it holds the separator or a zero byte (which ends the payload).
  if ((switches & 1) != 0 &&
      text.find_first_of(std::string_view("\xE1\0", 2)) == std::string::npos &&
      p.autoText.substr(0, text.size()) != text)
    Broken("auto text not given back");
  for (const AutoReplyField& f : p.fields)
    if (f.key.size() >= kAutoFieldCapacity || f.value.size() >= kAutoFieldCapacity)
      Broken("auto-reply field beyond its capacity");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::uint8_t switches = in.byte();
  const std::string_view autoText = in.chunk();
  const std::string_view name = in.chunk();

  std::string stream;
  std::vector<std::size_t> ends;
  NoteReader reader;
  while (!in.empty()) {
    const std::string_view segment = in.chunk();
    stream.append(segment);
    ends.push_back(stream.size());
    if (reader.complete()) continue;
    // A read takes at most the room that is left; the rest would come with the next read.
    std::string_view left = segment;
    do {
      const std::size_t n = std::min(left.size(), reader.room());
      reader.append(left.data(), n);
      left.remove_prefix(n);
    } while (!left.empty() && !reader.complete() && reader.room() > 0);
  }
  if (!reader.complete()) reader.finish();  // the peer closed
  const std::string_view note = reader.data();
  if (note.size() > kRecvBufferSize) Broken("note beyond the buffer");
  if (stream.compare(0, note.size(), note) != 0) Broken("note is not what came");
  if (note != ExpectedNote(stream, ends)) Broken("framing depends on more than the segment ends");

  CheckNote(note);
  CheckAcknowledgement(switches, autoText, name);
  // The stream read as an answer, as a sender would.
  const AcknowledgementClass asAnswer = ClassifyAcknowledgement(stream);
  if (asAnswer.delivered) ParseAutoReplyPayload(asAnswer.payload);
  return 0;
}
