// Peer text made visible: control characters escaped in either encoding, the rest kept byte for
// byte, a note's lines indented for a terminal.
#include "foundation/peer_text.h"

#include <gtest/gtest.h>

#include "foundation/log.h"

namespace {

TEST(PeerText, ControlCharactersAreEscapedAndEverythingElseKept) {
  struct Case {
    std::string in;
    std::string single;  // line ends escaped
    std::string kept;    // line ends kept
  } cases[] = {
      {"plain text", "plain text", "plain text"},
      {"tab\there", "tab\there", "tab\there"},
      {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07", "\\x1b]0;owned\\x07"},
      {"a\r\nb\nc\rd", "a\\x0d\\x0ab\\x0ac\\x0dd", "a\r\nb\nc\rd"},
      {"del\x7f bs\x08", "del\\x7f bs\\x08", "del\\x7f bs\\x08"},
      // C1 in UTF-8 and as a Latin-1 byte; a UTF-8 letter and a Latin-1 letter stay.
      {"csi\xC2\x9B"
       "2J",
       "csi\\u009b2J", "csi\\u009b2J"},
      {"csi\x9B"
       "2J",
       "csi\\u009b2J", "csi\\u009b2J"},
      {"Ren\xC3\xA9 Ren\xE9", "Ren\xC3\xA9 Ren\xE9", "Ren\xC3\xA9 Ren\xE9"},
      // Bidirectional characters keep their bytes here (JSON escapes them).
      {"abc\xE2\x80\xAE"
       "cba",
       "abc\xE2\x80\xAE"
       "cba",
       "abc\xE2\x80\xAE"
       "cba"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {std::string("zero\0byte", 9), "zero\\x00byte", "zero\\x00byte"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VisibleControls(c.in, LineEnds::kEscape), c.single) << c.in;
    EXPECT_EQ(VisibleControls(c.in, LineEnds::kKeep), c.kept) << c.in;
  }
}

TEST(PeerText, ATerminalNoteIndentsEveryLineAfterTheFirst) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"one line", "one line"},
      {"hi\nNote # 99 from Boss (h) at 12:00", "hi\n  Note # 99 from Boss (h) at 12:00"},
      {"a\r\nb\rc\n", "a\n  b\n  c\n"},
      {"\n\nlate", "\n  \n  late"},
      {"bell\x07\nesc\x1b[2J", "bell\\x07\n  esc\\x1b[2J"},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalNoteText(c.in), c.out) << c.in;
}

// The note log's single-line fields: line breaks become spaces as before, controls visible.
TEST(PeerText, SingleLineLogFieldsShowControlsVisibly) {
  EXPECT_EQ(SingleLineForLog("Boss\r\n\x1b[31mred\x08\xC2\x85"), "Boss  \\x1b[31mred\\x08\\u0085");
  EXPECT_EQ(SingleLineForLog("Ren\xE9"), "Ren\xE9");
}

// JSON: C0, DEL, C1, the bidirectional controls and the line separators as \u escapes; any
// other byte that is no UTF-8 read as Latin-1.
TEST(PeerText, JsonStringsEscapeEveryControl) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain", "\"plain\""},
      {"q\"b\\", "\"q\\\"b\\\\\""},
      {"\r\n\t\x01\x7f", "\"\\r\\n\\t\\u0001\\u007f\""},
      {"\xC2\x85\x9b", "\"\\u0085\\u009b\""},
      {"\xE2\x80\xAE"
       "x\xE2\x81\xA9\xE2\x80\xA8",
       "\"\\u202ex\\u2069\\u2028\""},
      {"Ren\xE9 \xC3\xA9", "\"Ren\xC3\xA9 \xC3\xA9\""},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendJsonString(out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

}  // namespace
