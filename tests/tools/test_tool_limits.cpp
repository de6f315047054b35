// The programs against what the system or a script may impose on them: a file-size limit, an
// endless standard input, bounds of time too large for their clocks.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "address_book_writer.h"
#include "tools_fixture.h"

namespace {

// The note log the program wrote somewhere under its folder; "" when it wrote none.
std::string NoteLogUnder(const std::filesystem::path& folder) {
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.path().filename() == "JOTPIN2.LOG") return ReadFileBytes(e.path().string());
  return {};
}

// Under `ulimit -f` a write past the limit fails as on a full disk: the program answers every
// note, goes on running, and its note log ends with a whole record.
TEST(FileSizeLimit, TheProgramsAnswerEveryNoteAndTheLogHoldsWholeRecords) {
  constexpr int kLimitBytes = 1500;  // a few records
  for (const auto& [variable, name] :
       {std::pair{"JOTPIN2_LISTEN_BIN", "jotpin2-listen"}, std::pair{"JOTPIN2_BIN", "jotpin2"}}) {
    Program program(variable, name);
    program.runInstead(
        {"/usr/bin/prlimit", "--fsize=" + std::to_string(kLimitBytes), "--", program.binary()});
    const unsigned short port = FreeLoopbackPort();
    const std::string profile = program.file("limited.ini");
    WriteSettings(profile, SectionName(port),
                  {"MyName=Limited", "ReverseLookup=No", "AutoReply=No", "LogJotpin=Yes"});
    ASSERT_TRUE(program.start({"-i", profile, "-p", std::to_string(port)})) << name;
    ASSERT_TRUE(program.waitForListening(port)) << name;
    constexpr int kNotes = 10;
    int answered = 0;
    for (int i = 0; i < kNotes; ++i)
      answered += SendRawNote(port, NoteWire("Sender", std::string(300, 'a' + i))) == "OK\r\n";
    EXPECT_EQ(answered, kNotes) << name;
    EXPECT_TRUE(program.running()) << name;
    // The records are written after the answers, and are all of one length (the notes'
    // numbers 1 to 9 and texts alike): as many fit under the limit as that length allows.
    const std::string sep = "===========================================\r\n";
    const std::string first =
        WaitForText([&] { return NoteLogUnder(program.folder()); },
                    [&](const std::string& text) { return CountOf(text, sep) >= 2; });
    const std::size_t recordBytes = first.find(sep, sep.size()) + sep.size();
    ASSERT_GT(recordBytes, sep.size()) << name << ": no record in the log";
    const std::size_t fits = kLimitBytes / recordBytes;
    ASSERT_LT(fits, 9u) << name << ": the limit is never reached";
    const std::string log = WaitForText(
        [&] { return NoteLogUnder(program.folder()); },
        [&](const std::string& text) { return CountOf(text, "<<<--- Received Jotpin !") >= fits; });
    EXPECT_LE(log.size(), static_cast<std::size_t>(kLimitBytes)) << name;
    const std::size_t records = CountOf(log, "<<<--- Received Jotpin !");
    EXPECT_EQ(records, fits) << name;
    // Two separator lines to a record, the last one ending the file.
    EXPECT_EQ(CountOf(log, "===========================================\r\n"), 2 * records) << name;
    EXPECT_TRUE(log.ends_with("===========================================\r\n")) << name;
  }
}

// Standard input is read only as far as a note within the limit can reach; an endless one is
// a usage error at once, with memory to spare (the run is bounded well below what an unbounded
// read would take).
TEST(SendUsage, EndlessInputAndTooLargeTimesAreUsageErrors) {
  SendTool send;
  send.program().runInstead(
      {"/usr/bin/prlimit", "--as=" + std::to_string(1L << 30), "--", send.program().binary()});
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> input;  // standard input, none for /dev/zero
    std::string message;
  } cases[] = {
      {{"127.0.0.1"},
       std::nullopt,
       "the note has more than 2048 characters; at most 2048 can be sent"},
      {{"127.0.0.1"},
       std::string(4 * 2048 + 3, 'x'),
       "the note has more than 2048 characters; at most 2048 can be sent"},
      {{"-t", "2147484", "127.0.0.1", "--", "x"},
       "",
       "option -t takes at most 86400 seconds, not '2147484'"},
      {{"-t", "4294968", "127.0.0.1", "--", "x"},
       "",
       "option -t takes at most 86400 seconds, not '4294968'"},
      {{"-t", "86401", "127.0.0.1", "--", "x"}, "", "option -t takes at most 86400 seconds"},
  };
  for (const Case& c : cases) {
    SendResult r;
    if (!c.input) {
      send.program().setStandardInput("/dev/zero");
      ASSERT_TRUE(send.program().start(c.args));
      r.exitCode = send.program().waitForExit(std::chrono::seconds(60)).value_or(-1);
      r.err = send.program().standardError();
    } else {
      r = send.run(c.args, c.input);
    }
    EXPECT_EQ(r.exitCode, 2) << c.message << ": " << r.err;
    EXPECT_NE(r.err.find("jotpin2-send: " + c.message), std::string::npos) << r.err;
  }
}

// A day is taken, and a note of the limit's length in four-byte characters with its line end.
TEST(SendUsage, TheLongestTimeAndTheLongestInputAreTaken) {
  Listener listener({"AutoReply=No"});
  ASSERT_TRUE(listener.started());
  SendTool send;
  std::string text;
  for (int i = 0; i < 2048; ++i) text += "\xF0\x9F\x98\x80";  // U+1F600
  const SendResult r = send.run(
      {"-q", "-t", "86400", "127.0.0.1:" + std::to_string(listener.port())}, text + "\r\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(listener.waitForNotes(1).find(text), std::string::npos);
}

}  // namespace
