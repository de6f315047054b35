// Engines exchanging notes end to end: receive service and sender threads over loopback.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "foundation/settings.h"
#include "foundation/startup.h"
#include "net_support.h"
#include "network/messages.h"
#include "network/note_limits.h"
#include "network/receive.h"
#include "network/send.h"
#include "network/sender.h"

namespace {

// The statuses of one delivered note, in order. ST_CLEAR is last, so a test that has waited for it
// can compare the full list without another wait.
const std::vector<ULONG> kDelivered = {ST_QUEUED, ST_CONNECTED, ST_SENT, ST_CLEAR};

std::vector<ULONG> Repeat(const std::vector<ULONG>& v, int times) {
  std::vector<ULONG> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), v.begin(), v.end());
  return out;
}

// Plays both windows of one engine that sends notes to itself: main_ gets the start-up statuses
// and the arriving blocks, asking_ the statuses of the notes it sends. Both mailboxes outlive
// TearDown, so the service and the threads are stopped while their windows still exist.
class EngineTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    // Must follow the base SetUp, which reloads all settings. Without auto-replies, the blocks at
    // main_ are only the notes a test sent.
    gAutoReply.set("No");
    port_ = FreeLoopbackPort();
  }
  unsigned short port_ = 0;
  BlockBox main_;
  Mailbox asking_;
};

TEST_F(EngineTest, MainWindowSeesTheStartUpSequences) {
  startReceive(port_, main_.box());
  startSender(0, main_.box());
  // startReceive returns only after ST_RECV_READY, so the two sequences cannot interleave and the
  // whole list can be compared exactly.
  EXPECT_EQ(main_.box().statusCodes(),
            (std::vector<ULONG>{ST_RECV_STARTING, ST_RECV_READY, ST_SEND_STARTING, ST_SEND_READY,
                                ST_CLEAR}));
}

TEST_F(EngineTest, WithTwoThreadsSuccessiveNotesAlternate) {
  startReceive(port_, main_.box());
  startSender(0, main_.box());
  startSender(1, main_.box());
  const char* texts[] = {"first", "second", "third"};
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(SendTo(asking_.hwnd(), port_, "127.0.0.1", texts[i]), 0u);
    // Waiting for each ST_CLEAR puts the thread back on the idle list before the next note is
    // sent. Thread 0 then queues behind thread 1, which gives the expected order 0, 1, 0.
    ASSERT_TRUE(WaitStatus(asking_, ST_CLEAR, i + 1));
  }
  EXPECT_EQ(StatusValues(asking_, ST_QUEUED), (std::vector<ULONG>{0, 1, 0}));
  EXPECT_EQ(asking_.statusCodes(), Repeat(kDelivered, 3));
  auto notes = main_.waitBlocks(UM_NOTE, 3);
  ASSERT_EQ(notes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(notes[i].data, NoteWire("Ann", texts[i]));
    // Note numbers start at 1 and follow the order of arrival.
    EXPECT_EQ(notes[i].jotpinnum, i + 1);
    EXPECT_EQ(notes[i].addr, Loopback());
  }
}

// The asking window may be gone when the note goes (a send window closed after its hand-off):
// the statuses posted to it wait out their retries, yet the note follows its connect at once,
// within the receiver's bound for a first byte.
TEST_F(EngineTest, ANoteWhoseAskingWindowHasGoneArrivesWithinTheFirstByteBound) {
  startReceive(port_, main_.box());
  startSender(0, main_.box());
  Mailbox gone;
  gone.close();
  ASSERT_EQ(SendTo(gone.hwnd(), port_, "127.0.0.1", "still there?"), 0u);
  // The closed mailbox cannot show any status, so the arrival of the note is the only evidence
  // here.
  auto notes = main_.waitBlocks(UM_NOTE, 1, std::chrono::seconds(60));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].data, NoteWire("Ann", "still there?"));
}

TEST_F(EngineTest, WithOneThreadThreeHostsAreServedOneAfterAnother) {
  startReceive(port_, main_.box());
  startSender(0, main_.box());
  // Semicolons separate the hosts, and the word after the last address is not part of it. All
  // three lead to the same service, so it must receive the note three times.
  EXPECT_EQ(SendTo(asking_.hwnd(), port_, "127.0.0.1;localhost;127.0.0.1 office", "to all"), 0u);
  auto notes = main_.waitBlocks(UM_NOTE, 3);
  ASSERT_EQ(notes.size(), 3u);
  for (const auto& n : notes) EXPECT_EQ(n.data, NoteWire("Ann", "to all"));
  ASSERT_TRUE(WaitStatus(asking_, ST_CLEAR, 3));
  EXPECT_EQ(StatusValues(asking_, ST_QUEUED), (std::vector<ULONG>{0, 0, 0}));
  // Three complete groups, not mixed, show that the single thread finishes one host before it
  // turns to the next.
  EXPECT_EQ(asking_.statusCodes(), Repeat(kDelivered, 3));
}

TEST_F(EngineTest, AnAutoReplyComesBackToTheMainWindow) {
  gMyName.set("Bob");
  gAutoReply.set("Yes");
  gAutoText.set("Out today");
  startReceive(port_, main_.box());
  startSender(0, main_.box());
  ASSERT_EQ(SendTo(asking_.hwnd(), port_, "127.0.0.1", "Lunch at 12?"), 0u);
  auto replies = main_.waitBlocks(UM_AUTOREPLY, 1);
  ASSERT_EQ(replies.size(), 1u);
  // The time of day varies, so only its digit pattern is checked; everything else has to match
  // exactly.
  EXPECT_TRUE(std::regex_match(
      replies[0].data,
      std::regex("Out today\xE1\n\\[Received by : \\]\\[Bob\\]\n\\[Jotpin Version : \\]\\[OS/2 "
                 "1\\.31\\]\n\\[At Local Time : \\]\\[\\d\\d:\\d\\d:\\d\\d\\]")))
      << replies[0].data;
  ASSERT_TRUE(WaitStatus(asking_, ST_CLEAR));
  EXPECT_EQ(asking_.statusCodes(), kDelivered);
  // ST_SENT carries the number of bytes on the wire: 4 + 3 for the name, 4 + 12 for the text, so
  // 23.
  EXPECT_EQ(StatusValues(asking_, ST_SENT),
            std::vector<ULONG>{ULONG(NoteWire("Bob", "Lunch at 12?").size())});
}

// The second engine runs in a process of its own: this test program again, started afresh (a
// fork of this one would carry the locks its other threads hold) to run only this test, which
// then sees the variable below. It answers with an auto-reply and sends a reply note back.
constexpr char kReplyingEngine[] = "JOTPIN_TEST_REPLYING_ENGINE";  // "<own> <peer> <fd> <folder>"

// Each step that can fail has its own return value, which becomes the exit code the parent test
// prints when it is not 0.
int RunReplyingEngine(unsigned short ownPort, unsigned short peerPort, int readyFd) {
  gMyName.set("Bob");
  gAutoReply.set("Yes");
  gAutoText.set("Out today");
  BlockBox main;
  if (RecvInit(ownPort, main.hwnd()) != 0 || !WaitStatus(main.box(), ST_RECV_READY)) return 2;
  if (SockInit(0, main.hwnd()) != 0 || !WaitStatus(main.box(), ST_CLEAR)) return 3;
  const char ready = 'R';
  // Written only when the service listens and the sender is idle, so the parent cannot send its
  // note too early.
  if (::write(readyFd, &ready, 1) != 1) return 4;
  auto notes = main.waitBlocks(UM_NOTE, 1);
  if (notes.size() != 1) return 5;
  // Eleven bytes come before the text: four digits, the three letters of "Ann" and four more
  // digits. A peer name of another length would need another offset.
  const std::string text = "Re: " + notes[0].data.substr(11);
  if (SendTo(main.hwnd(), peerPort, "127.0.0.1", text.c_str()) != 0) return 6;
  // The process exits right after this function and would take its sender thread with it, so the
  // reply must have been sent first.
  if (!WaitStatus(main.box(), ST_SENT)) return 7;
  return 0;
}

TEST_F(EngineTest, TwoEnginesExchangeNotes) {
  // In the child this branch replaces the test body. It leaves through _exit, so neither TearDown
  // nor the rest of the test runs there.
  if (const char* given = std::getenv(kReplyingEngine)) {
    unsigned own = 0, peer = 0;
    int readyFd = -1;
    char folder[4096] = {};
    ::alarm(60);  // never outlive a broken test
    // The width leaves room for the terminating zero. %s stops at white space, so the folder's
    // path must not contain any.
    if (std::sscanf(given, "%u %u %d %4095s", &own, &peer, &readyFd, folder) != 4) ::_exit(8);
    gDataPath.set(std::string(folder) + "/");
    ::_exit(RunReplyingEngine(static_cast<unsigned short>(own), static_cast<unsigned short>(peer),
                              readyFd));
  }
  const unsigned short childPort = FreeLoopbackPort();
  // The write end stays open across exec, and the child learns its number from the environment
  // variable.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const std::string childDir = dir_.file("child");
  std::filesystem::create_directory(childDir);
  // Everything the child needs is made before the fork: after it, only exec.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> args = {self, "--gtest_filter=EngineTest.TwoEnginesExchangeNotes"};
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  env.push_back(std::string(kReplyingEngine) + "=" + std::to_string(childPort) + " " +
                std::to_string(port_) + " " + std::to_string(pipeFds[1]) + " " + childDir);
  // The pointers are collected only when both string vectors are complete, since a later push_back
  // could move the strings and leave the pointers dangling.
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFds[0]);
    ::execve(self.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  // The parent's own engine starts after the fork, so the child inherits neither its listening
  // socket nor its threads.
  startReceive(port_, main_.box());
  startSender(0, main_.box());
  pollfd p{pipeFds[0], POLLIN, 0};
  char ready = 0;
  ASSERT_EQ(::poll(&p, 1, 30000), 1);
  // The parent has closed its write end, so if the child dies early the pipe reports end of file:
  // poll returns, read gives 0 and the test fails here instead of waiting out the 30 seconds.
  ASSERT_EQ(::read(pipeFds[0], &ready, 1), 1) << "the second engine did not start";
  ::close(pipeFds[0]);

  ASSERT_EQ(SendTo(asking_.hwnd(), childPort, "127.0.0.1", "Lunch at 12?"), 0u);
  ASSERT_TRUE(WaitStatus(asking_, ST_CLEAR));
  EXPECT_EQ(asking_.statusCodes(), kDelivered);
  auto replies = main_.waitBlocks(UM_AUTOREPLY, 1);
  ASSERT_EQ(replies.size(), 1u);
  // Only the beginning is compared; the version and time that follow are left out.
  const std::string start = "Out today\xE1\n[Received by : ][Bob]\n[Jotpin Version : ]";
  EXPECT_EQ(replies[0].data.substr(0, start.size()), start);
  auto notes = main_.waitBlocks(UM_NOTE, 1);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].data, NoteWire("Bob", "Re: Lunch at 12?"));

  int status = -1;
  // waitpid returns 0 while the child runs, so this polls for up to 30 seconds. If it never ends,
  // status stays -1, which WIFEXITED does not accept as an exit.
  for (int i = 0; i < 300 && ::waitpid(child, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(WIFEXITED(status)) << "second engine did not finish";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The longest note the windows take, in scripts of two, three and four bytes a character, with
// the longest name, arrives whole.
TEST_F(EngineTest, ALongNoteInAnyScriptArrivesWhole) {
  startReceive(port_, main_.box());
  startSender(0, main_.box());
  // Filled with whole three-byte characters, then with single bytes, to hit the limit exactly
  // without splitting a character. A limit of 32 bytes, for instance, would give ten characters
  // and two x.
  std::string name;
  while (name.size() + 3 <= kNameBytes) name += "\xE5\x90\x8D";  // 名
  while (name.size() < kNameBytes) name += 'x';
  gMyName.set(name);
  ASSERT_EQ(gMyName.get().size(), kNameBytes);
  const struct {
    const char* script;
    const char* character;
  } cases[] = {
      {"Cyrillic", "\xD0\x96"}, {"Japanese", "\xE6\x97\xA5"}, {"emoji", "\xF0\x9F\x98\x80"}};
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    std::string text;
    // kNoteChars counts characters, so the same loop makes notes of two, three and four times that
    // many bytes.
    for (int i = 0; i < kNoteChars; ++i) text += c.character;
    ASSERT_EQ(SendTo(asking_.hwnd(), port_, "127.0.0.1", text.c_str()), 0u);
    ASSERT_TRUE(WaitStatus(asking_, ST_CLEAR, ++round));
    // Statuses and blocks accumulate over the cases, so round serves as the running total for both
    // waits, and the newest note is the last one.
    auto notes = main_.waitBlocks(UM_NOTE, round);
    ASSERT_EQ(notes.size(), static_cast<std::size_t>(round));
    EXPECT_EQ(notes.back().data, NoteWire(name, text));
  }
  EXPECT_EQ(asking_.statusCodes(), Repeat(kDelivered, round));
}

TEST_F(EngineTest, ANoteLongerThanTheReceiveBufferIsCutThereAndStillReportedAsSent) {
  startReceive(port_, main_.box());
  startSender(0, main_.box());
  // Longer than any note of the windows: the request and then the receiver cut it.
  std::string text;
  while (text.size() < kWireNoteBytes + 2000) text += "\xD0\x96";
  // Repeating it shows that a cut note leaves the service and the sender thread able to handle the
  // next one.
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(SendTo(asking_.hwnd(), port_, "127.0.0.1", text.c_str()), 0u);
    ASSERT_TRUE(WaitStatus(asking_, ST_CLEAR, round + 1));
  }
  EXPECT_EQ(asking_.statusCodes(), Repeat(kDelivered, 3));
  auto notes = main_.waitBlocks(UM_NOTE, 3);
  ASSERT_EQ(notes.size(), 3u);
  const std::string& got = notes[0].data;
  ASSERT_EQ(got.size(), kWireNoteBytes);
  // The first 7 bytes are the name's length and "Ann". Bytes 7 to 10, the text's length, are not
  // compared, because the text is cut before it is sent and the number need not match that of the
  // full text.
  EXPECT_EQ(got.substr(0, 7), NoteWire("Ann", text).substr(0, 7));
  EXPECT_EQ(got.substr(11), text.substr(0, got.size() - 11));
}

}  // namespace
