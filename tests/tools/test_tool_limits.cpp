// The programs against what the system or a script may impose on them: a file-size limit, an
// endless standard input, bounds of time too large for their clocks.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

namespace {

// A name server that takes every query and never answers: a UDP socket that is never read.
class MuteNameServer {
 public:
  explicit MuteNameServer(const char* address) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(53);
    ::inet_pton(AF_INET, address, &a.sin_addr);
    bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~MuteNameServer() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool bound() const { return bound_; }

 private:
  int fd_ = -1;
  bool bound_ = false;
};

// The listener looks names up with a bound and keeps the answers: notes from one address whose
// name server never answers come through after one bound, not one resolver wait (10 s) each.
TEST(ListenLookup, ANameServerThatDoesNotAnswerCostsOneBoundPerAddress) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root for a mount namespace of its own";
  if (!std::filesystem::exists("/usr/bin/unshare")) GTEST_SKIP() << "unshare is not installed";
  MuteNameServer mute("127.0.0.77");
  ASSERT_TRUE(mute.bound());
  Program listen("JOTPIN2_LISTEN_BIN", "jotpin2-listen");
  const std::string resolv = listen.file("resolv.conf");
  WriteFileBytes(resolv, "nameserver 127.0.0.77\noptions timeout:5 attempts:2\n");
  // The program alone sees the mute server as the system's.
  listen.runInstead({"/usr/bin/unshare", "-m", "--", "/bin/sh", "-c",
                     "mount --bind " + resolv + " /etc/resolv.conf && exec \"$0\" \"$@\"",
                     listen.binary()});
  const unsigned short port = FreeLoopbackPort();
  const std::string profile = listen.file("listen.ini");
  WriteSettings(profile, SectionName(port), {"ReverseLookup=Yes", "AutoReply=No"});
  ASSERT_TRUE(listen.start({"-i", profile, "-p", std::to_string(port)}));
  ASSERT_TRUE(listen.waitForListening(port));
  constexpr int kNotes = 4;
  for (int i = 0; i < kNotes; ++i) {
    // From 127.5.5.5: in no hosts file, so its name is asked of the name server.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(0x7F050505);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
    ASSERT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    const std::string note = NoteWire("Far", "note " + std::to_string(i));
    ASSERT_EQ(::send(s, note.data(), note.size(), MSG_NOSIGNAL), static_cast<ssize_t>(note.size()));
    char answer[8];
    EXPECT_EQ(::recv(s, answer, sizeof answer, MSG_WAITALL), 4);
    ::close(s);
  }
  // Each note would wait out the resolver (2 x 5 s) without the bound and the cache.
  const std::string out =
      WaitForText([&] { return listen.standardOutput(); },
                  [&](const std::string& text) { return CountOf(text, "Note # ") >= kNotes; },
                  std::chrono::seconds(20));
  EXPECT_EQ(CountOf(out, "from Far (127.5.5.5)"), static_cast<std::size_t>(kNotes)) << out;
}

}  // namespace
