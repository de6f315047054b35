// The command-line programs against the windowed program (offscreen): jotpin2-send delivers to
// it as its own Send window would, and jotpin2-listen answers and logs a note exactly as it does.
#include "tools_fixture.h"

namespace {

std::string Port(unsigned short port) {
  return "127.0.0.1:" + std::to_string(port);
}

// The note log with the date-time texts (the one part that differs between two runs) blanked.
std::string WithoutTimes(std::string log) {
  static const char* const kDays[] = {"Sun ", "Mon ", "Tue ", "Wed ", "Thu ", "Fri ", "Sat "};
  for (const char* day : kDays) {
    for (std::size_t at = log.find(day); at != std::string::npos; at = log.find(day, at + 1)) {
      // A date-time text takes 24 characters, as in "Sun Jan 02 03:04:05 2000", with a space at
      // offset 19 before the year. A day name without that space, or too near the end of the log,
      // stays as it is. The stars keep the length, so nothing after them moves.
      if (at + 24 <= log.size() && log[at + 19] == ' ') log.replace(at, 24, 24, '*');
    }
  }
  return log;
}

TEST(SendToWindowed, NamesAndHostsWithOneDownAndTheAutoReplyShown) {
  Windowed windowed({"AutoReply=Yes", "AutoText=Gone fishing^back at five", "AutoName=Yes",
                     "AutoTime=No", "AutoVersion=No"});
  ASSERT_TRUE(windowed.started()) << windowed.program().standardError();
  // Nothing listens on this port, so a connection to it is refused and the second target fails.
  const unsigned short down = FreeLoopbackPort();
  SendTool send;
  const std::string profile = send.program().file("send.ini");
  WriteSettings(profile, "Jotpin/2", {"MyName=Script", "Default6711=No"});
  ASSERT_TRUE(
      WriteAddressBook(profile, {{"Win Dow", "127.0.0.1", std::to_string(windowed.port())}}));
  const SendResult r =
      send.run({"-i", profile, "-t", "10", "win dow", Port(down)}, "nightly build broke\n");
  // One failed target of two is enough for exit code 1, although the other note was delivered.
  EXPECT_EQ(r.exitCode, 1) << r.err;
  // The book name is matched whatever its case and shown last name first, and the caret in
  // AutoText comes out as a space.
  EXPECT_EQ(r.out, "Dow, Win (" + Port(windowed.port()) +
                       "): sent, auto-reply: " + "Gone fishing back at five\n" + Port(down) +
                       ": not sent: Can not connect to HOST [127.0.0.1]: refused\n");
  // The windowed program showed the note and logged it as received from the script.
  const std::string log =
      WaitForText([&] { return ReadFileBytes(windowed.program().file("JOTPIN2.LOG")); },
                  [](const std::string& text) {
                    return text.find("nightly build broke") != std::string::npos;
                  });
  EXPECT_NE(log.find("<<<--- Received Jotpin !\r\nScript\r\n127.0.0.1\r\nNote # 1 @ "),
            std::string::npos)
      << log;
}

TEST(ListenLikeWindowed, SameAnswersAndSameNoteLogForTheSameNotes) {
  const std::vector<std::string> settings{"MyName=Receiver",      "AutoReply=Yes",
                                          "AutoText=Back soon~^", "AutoName=Yes",
                                          "AutoTime=No",          "AutoVersion=Yes"};
  Windowed windowed(settings);
  Listener listener(settings);
  ASSERT_TRUE(windowed.started() && listener.started());
  // Besides a plain note: an empty name and text, bytes not built by NoteWire, and a line break
  // with a byte that is not valid UTF-8.
  const std::vector<std::string> notes{NoteWire("Ann", "Lunch at 12?"), NoteWire("", ""),
                                       "no length", NoteWire("Bob", "two\r\nlines \xE9")};
  for (const std::string& note : notes) {
    const std::string answer = SendRawNote(windowed.port(), note);
    // The start is checked apart, since equal answers alone would also pass if both programs
    // failed the same way.
    EXPECT_EQ(answer.substr(0, 4), "OK\r\n");
    EXPECT_EQ(SendRawNote(listener.port(), note), answer);
  }
  listener.waitForNotes(notes.size());
  const auto logOf = [](Program& p) {
    return WaitForText([&] { return ReadFileBytes(p.file("JOTPIN2.LOG")); },
                       [](const std::string& t) { return CountOf(t, "<<<---") >= 4; });
  };
  const std::string windowedLog = logOf(windowed.program());
  // The wait ends at four or more, so this count is what catches a note logged twice.
  EXPECT_EQ(CountOf(windowedLog, "<<<---"), 4u);
  EXPECT_EQ(WithoutTimes(logOf(listener.program())), WithoutTimes(windowedLog));
}

}  // namespace
