/*
 * Runs raw note and auto-reply bytes through the parsers and compares the pieces that come out,
 * then checks that composed notes read back unchanged. A note is a four-byte length, the name, a
 * second four-byte length and the text. An auto reply is free text, optionally followed by the
 * byte 0xE1 and lines of the form [key][value]. Malformed input in these tables yields whatever
 * could be read, not an error. One test also takes a note out of a pool block, where the length
 * comes from the block's header.
 */
#include "network/note_parse.h"
#include "network/note_wire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/pool.h"
#include "network/note_limits.h"

namespace {

using namespace std::string_literals;

struct NoteCase {
  const char* label;
  // A std::string, so that a case can hold zero bytes. Such a literal needs the s suffix; without
  // it the string would end at the first zero.
  std::string data;
  std::string name;
  std::string text;
};

// The text starts at 4 + n + 4, where n is the number read from the first field. In
// "0003Ann0012Lunch at 12?" n is 3, so the name is bytes 4 to 6, the second field is stepped over
// and the text starts at byte 11. The first field is read leniently: "2xyz" and " +2 " both give
// 2, "abcd" gives 0. A zero byte shortens the name but doesn't move the text: in "0004A\0BC0002hi"
// the name is "A" and the text still starts after all four name bytes.
TEST(NoteParse, NoteMessages) {
  const std::vector<NoteCase> cases = {
      {"worked example", "0003Ann0012Lunch at 12?", "Ann", "Lunch at 12?"},
      {"empty note", "", "", ""},
      {"empty name and text", "00000000", "", ""},
      {"text length field is not read", "0003Ann9999Hi", "Ann", "Hi"},
      {"two lines", "0003Bob0011one\r\ntwo\r\n", "Bob", "one\r\ntwo\r\n"},
      {"not digits", "abcdXYZWtext", "", "text"},
      {"leading digits only", "2xyzABcdefHi", "AB", "Hi"},
      {"leading blanks and sign", " +2 ABcdefHi", "AB", "Hi"},
      {"negative length counts as 0", "-005....text", "", "text"},
      {"name longer than the data", "0050Annabel", "Annabel", ""},
      {"data ends inside the length field", "0003Ann00", "Ann", ""},
      {"data ends right after the length field", "0003Ann0000", "Ann", ""},
      {"shorter than the name length field", "00", "", ""},
      {"digits after the field are not part of it", "000242000212", "42", "12"},
      {"a zero byte ends the text", "0001A0004ab\0cd"s, "A", "ab"},
      {"a zero byte ends the name", "0004A\0BC0002hi"s, "A", "hi"},
      {"bytes above 0x7F pass unchanged",
       "0002\xE9\xE8"
       "0002\xFC\xFF",
       "\xE9\xE8", "\xFC\xFF"},
  };
  for (const NoteCase& c : cases) {
    SCOPED_TRACE(c.label);
    const NoteMessage note = ParseNoteMessage(c.data);
    EXPECT_EQ(note.name, c.name);
    EXPECT_EQ(note.text, c.text);
  }
}

// The sender's bytes for a note, and what the receiving side reads back out of them.
TEST(NoteParse, ComposedMessagesReadBackWhole) {
  EXPECT_EQ(ComposeNoteMessage("Ann", "Lunch at 12?"), "0003Ann0012Lunch at 12?");
  EXPECT_EQ(ComposeNoteMessage("", ""), "00000000");
  // A length beyond four digits takes more, as "%04d" writes it.
  EXPECT_EQ(ComposeNoteMessage("", std::string(10000, 't')).substr(0, 9), "000010000");
  const struct {
    const char* label;
    std::string name;
    std::string text;
  } cases[] = {
      {"worked example", "Ann", "Lunch at 12?"},
      {"two lines", "Bob", "one\r\ntwo\r\n"},
      {"UTF-8", "Ren\xC3\xA9", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"digits in the name", "42", "12"},
      {"longest name and text", std::string(kNameBytes, 'n'), std::string(kNoteTextBytes, 't')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string wire = ComposeNoteMessage(c.name, c.text);
    // Both functions give the size of the whole message, length fields included, and not the
    // number of bytes still to come, which would be 0 here.
    EXPECT_EQ(AnnouncedNoteBytes(wire.data(), wire.size()), wire.size());
    // In the longest case the message is exactly kWireNoteBytes long, so the limit passed here
    // must admit a note of its own size uncut.
    EXPECT_EQ(NoteBytesWanted(wire.data(), wire.size(), kWireNoteBytes), wire.size());
    const NoteMessage note = ParseNoteMessage(wire);
    EXPECT_EQ(note.name, c.name);
    EXPECT_EQ(note.text, c.text);
  }
}

// The cut applies to the stored name only. The text is looked for at 4 + 600 + 4 = 608; counting
// from the shortened name would give 519, which is still inside the run of n's.
TEST(NoteParse, NameIsCutTo511Bytes) {
  const std::string name(600, 'n');
  const std::string data = "0600" + name + "0002hi";
  const NoteMessage note = ParseNoteMessage(data);
  EXPECT_EQ(note.name, std::string(511, 'n'));
  // The text still starts after the whole announced name.
  EXPECT_EQ(note.text, "hi");
}

TEST(NoteParse, RecvMsgDataTakesTheBlocksLength) {
  SubMemBase pool = nullptr;
  ASSERT_EQ(AllocInitSubMem(&pool, 4096), 0u);
  const std::string data = "0003Ann0004ab\0c"s;
  // The data is 15 bytes, its zero byte included, and kRecvMsgExtra is added for the rest of the
  // block. That extra has to cover the fields before msg as well as the terminator written below.
  const ULONG size = static_cast<ULONG>(data.size() + kRecvMsgExtra);
  auto* block = static_cast<RecvMsg*>(GetSubMem(pool, size));
  ASSERT_NE(block, nullptr);
  block->ptr = block;
  block->len = size;
  char* msg = reinterpret_cast<char*>(block) + offsetof(RecvMsg, msg);
  std::memcpy(msg, data.data(), data.size());
  msg[data.size()] = '\0';
  // The length comes from len, so the zero byte and the "c" after it are still in the view. It is
  // ParseNoteMessage that stops the text at the zero.
  EXPECT_EQ(RecvMsgData(block), std::string_view(data));
  EXPECT_EQ(ParseNoteMessage(RecvMsgData(block)).text, "ab");

  // One less than the fixed part. ULONG is unsigned, so subtracting kRecvMsgExtra without a check
  // would wrap round to a huge length.
  block->len = kRecvMsgExtra - 1;  // malformed: nothing to read
  EXPECT_TRUE(RecvMsgData(block).empty());
  EXPECT_TRUE(RecvMsgData(nullptr).empty());
  block->len = size;
  // The pool is told the size on freeing, so this has to be the size that was passed to GetSubMem.
  EXPECT_EQ(FreeSubMem(pool, block, size), 0u);
  FreeAllSubMem(pool);
}

struct AutoCase {
  const char* label;
  std::string payload;
  std::string autoText;
  std::vector<AutoReplyField> fields;
};

// The first 0xE1 ends the text, even one that belongs to the text itself: "J\xE1 volto" leaves
// "J", and since " volto" doesn't open with a bracket no fields follow. After the separator
// control bytes are skipped, then fields are read line by line. The first line that isn't a
// complete [key][value] stops the parsing: fields before it are kept, and good lines after it are
// ignored. The last line may lack its line feed.
TEST(NoteParse, AutoReplyPayloads) {
  const std::string full =
      "Out today\xE1\n[Received by : ][Bob]\n[Jotpin Version : ][OS/2 1.31]\n"
      "[At Local Time : ][09:05:07]";
  const std::vector<AutoCase> cases = {
      {"worked example",
       full,
       "Out today",
       {{"Received by : ", "Bob"},
        {"Jotpin Version : ", "OS/2 1.31"},
        {"At Local Time : ", "09:05:07"}}},
      {"no separator: all text", "Back at 3\r\nAnn", "Back at 3\r\nAnn", {}},
      {"empty text and only the time line",
       "\xE1\n[At Local Time : ][23:59:01]",
       "",
       {{"At Local Time : ", "23:59:01"}}},
      {"only the name line, with its line feed",
       "\xE1\n[Received by : ][Bob]\n",
       "",
       {{"Received by : ", "Bob"}}},
      {"text with 0xE1 is cut there", "J\xE1 volto\xE1\n[Received by : ][Zoe]", "J", {}},
      {"control bytes after the separator are skipped",
       "x\xE1\r\n\t\x01[Received by : ][Al]",
       "x",
       {{"Received by : ", "Al"}}},
      {"separator at the end", "text\xE1\n", "text", {}},
      {"a line without a closing bracket ends the parsing",
       "\xE1\n[Received by : ][Bob]\n[At Local Time : ][12:00\n[Jotpin Version : ][v]",
       "",
       {{"Received by : ", "Bob"}}},
      {"a line without the key's bracket ends the parsing",
       "\xE1\n[Received by : \n[Jotpin Version : ][v]",
       "",
       {}},
      {"an empty line ends the parsing",
       "\xE1\n[Received by : ][Bob]\n\n[Jotpin Version : ][v]",
       "",
       {{"Received by : ", "Bob"}}},
      {"a bracket at the line's end leaves no value",
       "\xE1\n[Received by : ]\n[Jotpin Version : ][v]",
       "",
       {}},
      {"unknown keys are kept",
       "\xE1\n[Mood : ][fine]\n[At Local Time : ][01:02:03]",
       "",
       {{"Mood : ", "fine"}, {"At Local Time : ", "01:02:03"}}},
      {"a zero byte ends the payload", "ab\0\xE1\n[Received by : ][X]"s, "ab", {}},
  };
  for (const AutoCase& c : cases) {
    SCOPED_TRACE(c.label);
    const AutoReplyPayload p = ParseAutoReplyPayload(c.payload);
    EXPECT_EQ(p.autoText, c.autoText);
    // An ASSERT, because the loop below indexes p.fields by the expected count and would run past
    // its end if fewer came back.
    ASSERT_EQ(p.fields.size(), c.fields.size());
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
      EXPECT_EQ(p.fields[i].key, c.fields[i].key);
      EXPECT_EQ(p.fields[i].value, c.fields[i].value);
    }
  }
}

// Key and value are shortened separately, and only in what is stored. The value is still found
// behind all 300 bytes of the key, so an overlong key doesn't spoil its own line.
TEST(NoteParse, AutoReplyKeysAndValuesAreCutTo127Bytes) {
  const std::string key(300, 'R');
  const std::string value(200, 'v');
  const AutoReplyPayload p = ParseAutoReplyPayload("\xE1\n[" + key + "][" + value + "]");
  ASSERT_EQ(p.fields.size(), 1u);
  EXPECT_EQ(p.fields[0].key, std::string(127, 'R'));
  EXPECT_EQ(p.fields[0].value, std::string(127, 'v'));
}

// Only the first character counts, and its case matters: "Rx" is taken as the name while "received
// by : " is not. An empty key has no first character and has to come out as kOther.
TEST(NoteParse, ClassifiesKeysByTheirFirstCharacter) {
  EXPECT_EQ(ClassifyAutoReplyKey("Received by : "), AutoReplyFieldKind::kName);
  EXPECT_EQ(ClassifyAutoReplyKey("At Local Time : "), AutoReplyFieldKind::kTime);
  EXPECT_EQ(ClassifyAutoReplyKey("Jotpin Version : "), AutoReplyFieldKind::kVersion);
  EXPECT_EQ(ClassifyAutoReplyKey("Rx"), AutoReplyFieldKind::kName);
  EXPECT_EQ(ClassifyAutoReplyKey("received by : "), AutoReplyFieldKind::kOther);
  EXPECT_EQ(ClassifyAutoReplyKey(""), AutoReplyFieldKind::kOther);
}

// The first sample has the form that ctime produces, which ends in a line feed. Text without one,
// the empty string included, comes back unchanged.
TEST(NoteParse, TitleLosesOnlyTheTrailingLineFeed) {
  EXPECT_EQ(WithoutTrailingLineFeed("Wed Jun 14 10:15:00 1995\n"), "Wed Jun 14 10:15:00 1995");
  EXPECT_EQ(WithoutTrailingLineFeed("no line feed"), "no line feed");
  EXPECT_EQ(WithoutTrailingLineFeed(""), "");
}

}  // namespace
