// What a peer sends, as the command-line programs show and log it: control codes never reach the
// terminal or a log line raw, and a note's text cannot pass for the header of another note.
#include <filesystem>
#include <string>

#include "tools_fixture.h"

namespace {

// Starts with ESC and ends with BEL, two separate control codes, so the tests look for each of
// them.
const std::string kRetitle = "\x1b]0;owned\x07";  // sets a terminal's title
const std::string kClear = "\x1b[2J";             // clears the screen

TEST(ListenOutput, TheTextFormShowsControlsAndIndentsTheNotesLines) {
  Listener listener({"AutoReply=No", "LogJotpin=Yes"});
  ASSERT_TRUE(listener.started());
  // C2 9B is U+009B in UTF-8, the one-character form of ESC [. The literal is split because a hex
  // escape takes in every hex digit after it and would swallow the "1".
  const std::string name = "Boss" + kRetitle +
                           "\xC2\x9B"
                           "1m";
  // The second line imitates a note's header, and the ending adds a backspace and a delete.
  const std::string text = "Hi" + kClear + "\nNote # 99 from Boss (boss) at 12:00\r\nbye\x08\x7f";
  EXPECT_EQ(SendRawNote(listener.port(), NoteWire(name, text)), "OK\r\n");
  const std::string out = listener.waitForNotes(1);
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  EXPECT_EQ(out.find('\x07'), std::string::npos) << out;
  EXPECT_EQ(out.find("\xC2\x9B"), std::string::npos) << out;
  EXPECT_NE(out.find("Note # 1 from Boss\\x1b]0;owned\\x07\\u009b1m (127.0.0.1) at "),
            std::string::npos)
      << out;
  // Line breaks stay but lose their CR, and each line after the first is indented by two spaces.
  // Other controls become visible escapes, such as \x08 for the backspace.
  EXPECT_NE(out.find("\nHi\\x1b[2J\n  Note # 99 from Boss (boss) at 12:00\n  bye\\x08\\x7f\n\n"),
            std::string::npos)
      << out;
  // The real header opens the output with no line break before it, so the count is 0 unless a line
  // of the text starts like a header.
  EXPECT_EQ(CountOf(out, "\nNote # "), 0u) << "a line of the text reads as a header";

  // The note log's name line too; its text keeps its bytes.
  const std::string log = WaitForText(
      [&] { return ReadFileBytes(listener.program().file("JOTPIN2.LOG")); },
      [](const std::string& t) { return t.find("Received Jotpin") != std::string::npos; });
  EXPECT_NE(log.find("\r\nBoss\\x1b]0;owned\\x07\\u009b1m\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(text), std::string::npos) << log;
}

TEST(ListenOutput, JsonEscapesC1DeleteAndBidirectionalControls) {
  Listener listener({"AutoReply=No"}, {"--json"});
  ASSERT_TRUE(listener.started());
  const std::string name = "Eve\xC2\x85\x7f";
  // These are U+202E, which reverses the display order, U+202C, which ends that, and the line
  // separator U+2028. The split before "0001" keeps its digits out of the hex escape.
  const std::string text =
      "pay \xE2\x80\xAE"
      "0001\xE2\x80\xAC now\xE2\x80\xA8"
      "x";
  EXPECT_EQ(SendRawNote(listener.port(), NoteWire(name, text)), "OK\r\n");
  const std::string out = listener.waitForNotes(1, true);
  EXPECT_NE(out.find("\"name\":\"Eve\\u0085\\u007f\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"text\":\"pay \\u202e0001\\u202c now\\u2028x\""), std::string::npos) << out;
  const auto fields = ParseJsonObject(out);
  if (!fields) GTEST_SKIP() << "python3 is not installed";
  // Parsing the line gives back the original bytes, so escaping changes how the note is written
  // and loses nothing.
  EXPECT_EQ(fields->at("name"), name);
  EXPECT_EQ(fields->at("text"), text);
}

TEST(SendOutput, TheAutoReplyLineShowsControlsVisibly) {
  Listener listener({"MyName=Away"}, {"--auto-reply",
                                      "Out\xC2\x9B"
                                      "2J\x1b[1m today\x9b"});
  ASSERT_TRUE(listener.started());
  SendTool send;
  const std::string port = "127.0.0.1:" + std::to_string(listener.port());
  const SendResult r = send.run({port, "--", "are you there?"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, port + ": sent, auto-reply: Out\\u009b2J\\x1b[1m today\\u009b\n");
}

}  // namespace
