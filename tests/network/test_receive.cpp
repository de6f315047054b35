// The receive service over real loopback connections.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/resource.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <stop_token>
#include <thread>

#include "foundation/settings.h"
#include "net_support.h"
#include "network/flood_guard.h"
#include "network/known_hosts.h"
#include "network/messages.h"
#include "network/note_limits.h"
#include "network/note_reader.h"
#include "network/receive.h"
#include "network/records.h"
#include "network/recv_block.h"
#include "network/sender.h"
#include "network/status.h"
#include "platform/clock.h"
#include "platform/exclusive_file.h"

namespace {

const std::string kLunch = NoteWire("Ann", "Lunch at 12?");

// A socket listening on port of every interface, as another program would; -1 on failure.
int ListenOnAnyAddress(unsigned short port, bool reuseAddress) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const int on = 1;
  if (reuseAddress) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Waits (bounded) until the service has read every byte the client sent so far: the service's
// end of the connection, in the kernel's table, holds nothing more in its receive queue.
bool WaitUntilServiceRead(const Client& c, unsigned short servicePort) {
  sockaddr_in own{};
  socklen_t length = sizeof own;
  if (::getsockname(c.fd(), reinterpret_cast<sockaddr*>(&own), &length) != 0) return false;
  char local[8], remote[8];
  std::snprintf(local, sizeof local, ":%04X", servicePort);
  std::snprintf(remote, sizeof remote, ":%04X", ntohs(own.sin_port));
  const auto endsWith = [](const std::string& field, const char* end) {
    const std::size_t n = std::strlen(end);
    return field.size() >= n && field.compare(field.size() - n, n, end) == 0;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    std::istringstream rows(ReadFileBytes("/proc/net/tcp"));
    std::string row;
    std::getline(rows, row);  // the heading
    while (std::getline(rows, row)) {
      // sl local_address rem_address st tx_queue:rx_queue ...
      std::istringstream fields(row);
      std::string sl, from, to, state, queues;
      fields >> sl >> from >> to >> state >> queues;
      if (endsWith(from, local) && endsWith(to, remote) && endsWith(queues, ":00000000"))
        return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

class ReceiveTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    gAutoReply.set("No");
    port_ = FreeLoopbackPort();
    RecvConnectionSlots();  // the limit as the program raises it, whichever test comes first
    ::getrlimit(RLIMIT_NOFILE, &savedLimit_);
  }
  // A lowered descriptor limit is the test's own: the process's next test has the usual one.
  void TearDown() override {
    NetworkTest::TearDown();
    ::setrlimit(RLIMIT_NOFILE, &savedLimit_);
  }
  void start() {
    MakePool(kSubMemSize);
    startReceive(port_, main_.box());
  }
  // The soft descriptor limit that leaves the service `slots` connections; before the service
  // starts. Test clients share the limit, so it stays small. The hard limit stays: a process
  // without the right to raise it again could not give the next test its own.
  static void limitSlots(std::size_t slots) {
    RecvConnectionSlots();  // the process's one raise, before the lowering
    ASSERT_TRUE(RecvStop());
    rlimit lim{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &lim), 0);
    lim.rlim_cur = kDescriptorReserve + slots;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lim), 0);
    ASSERT_EQ(RecvConnectionSlots(), slots);
  }
  unsigned short port_ = 0;
  BlockBox main_;
  rlimit savedLimit_{};
};

TEST_F(ReceiveTest, StartsWithItsStatusesAndDebugLines) {
  start();
  EXPECT_EQ(main_.box().statusCodes(), (std::vector<ULONG>{ST_RECV_STARTING, ST_RECV_READY}));
  EXPECT_EQ(StatusValues(main_.box(), ST_RECV_STARTING), std::vector<ULONG>{port_});
  EXPECT_EQ(StatusValues(main_.box(), ST_RECV_READY), std::vector<ULONG>{port_});
  const std::string p = std::to_string(port_);
  EXPECT_TRUE(debugLogHas("RECVINIT: Port[" + p + "]"));
  EXPECT_TRUE(debugLogHas("RECVINIT: rtid[" + std::to_string(gPorts[kRecvSlot].rtid) + "] RC=0"));
  EXPECT_TRUE(debugLogHas("Starting Recv Thread! Socket [" + p + "] ix = 65"));
  EXPECT_TRUE(std::regex_search(debugLog(), std::regex(" Receive Socket handle = \\d+\r\n")));
  char bind[64];
  std::snprintf(bind, sizeof bind, "Socket %d [%x] to addr [", port_, htons(port_));
  EXPECT_NE(debugLog().find(bind), std::string::npos);
  ASSERT_TRUE(waitForDebugLine("UserStatus: 17 [" + p + "]"));
  EXPECT_EQ(firstLineOutOfOrder({"RECVINIT: Port[" + p + "]",
                                 "Starting Recv Thread! Socket [" + p + "] ix = 65",
                                 "UserStatus: 16 [" + p + "]", "Receive Socket handle = *",
                                 "Binding handle <*", "UserStatus: 17 [" + p + "]"}),
            "");
  EXPECT_EQ(firstLineOutOfOrder({"RECVINIT: Port[" + p + "]", "RECVINIT: rtid[*"}), "");
  EXPECT_EQ(gPorts[kRecvSlot].socket, port_);
  EXPECT_EQ(gPorts[kRecvSlot].hwnd, main_.hwnd());
  EXPECT_NE(gThreadTbl, nullptr);
  EXPECT_EQ(gTblBot, &gPorts[0]);
  EXPECT_EQ(gTblTop, nullptr);
}

TEST_F(ReceiveTest, ANoteIsAcknowledgedAndHandedOnInAPoolBlock) {
  start();
  EXPECT_EQ(SendRawNote(port_, kLunch), "OK\r\n");
  auto notes = main_.waitBlocks(UM_NOTE, 1);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].data, kLunch);
  EXPECT_TRUE(notes[0].terminated);
  EXPECT_TRUE(notes[0].ownAddress);
  EXPECT_EQ(notes[0].len, kLunch.size() + 32);
  EXPECT_EQ(notes[0].mp2, kLunch.size() + 32);
  EXPECT_EQ(notes[0].addr, Loopback());
  EXPECT_EQ(notes[0].jotpinnum, 1u);
  EXPECT_TRUE(waitForDebugLine("Receive Len=23"));
  EXPECT_TRUE(debugLogHas("Address = " + [] {
    char b[16];
    std::snprintf(b, sizeof b, "%x", static_cast<unsigned>(Loopback()));
    return std::string(b);
  }()));
  EXPECT_NE(debugLog().find("30 30 30 33 41 6E 6E 30 30 31 32 4C 75 6E 63 68   [0003Ann0012Lunch]"),
            std::string::npos)
      << "hex dump of the note";
  EXPECT_EQ(firstLineOutOfOrder({"Address = *", "Receive Len=23", "30 30 30 33*"}), "");
}

TEST_F(ReceiveTest, NotesAreNumberedInOrder) {
  start();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(SendRawNote(port_, NoteWire("Ann", "n")), "OK\r\n");
  auto notes = main_.waitBlocks(UM_NOTE, 3);
  ASSERT_EQ(notes.size(), 3u);
  for (ULONG i = 0; i < 3; ++i) EXPECT_EQ(notes[i].jotpinnum, i + 1);
}

TEST_F(ReceiveTest, APeerThatSendsNothingAndClosesGetsTheAnswerAndAnEmptyNote) {
  start();
  Client c(port_);
  c.shutdownWrite();
  EXPECT_EQ(c.readAll(), "OK\r\n");
  auto notes = main_.waitBlocks(UM_NOTE, 1);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].data, "");
  EXPECT_EQ(notes[0].len, 32u);
  EXPECT_TRUE(notes[0].terminated);
}

TEST_F(ReceiveTest, AutoReplyPayloadsFollowTheSettings) {
  start();
  gMyName.set("Bob");
  struct Case {
    const char* autoReply;
    const char* text;
    const char* name;
    const char* version;
    const char* time;
    std::string expected;  // "<time>" stands for the local time
  } cases[] = {
      {"No", "Out today", "Yes", "Yes", "Yes", "OK\r\n"},
      {"Yes", "", "No", "No", "No", "OK\r\n"},
      {"Yes", "Out today", "No", "No", "No", "OK\r\nOut today"},
      {"Yes", "", "Yes", "No", "No", "OK\r\n\xE1\n[Received by : ][Bob]\n"},
      {"Yes", "Out today", "No", "Yes", "No",
       "OK\r\nOut today\xE1\n[Jotpin Version : ][OS/2 1.31]\n"},
      {"Yes", "", "No", "No", "Yes", "OK\r\n\xE1\n[At Local Time : ][<time>]"},
      {"Yes", "Away\r\nBack at 3", "Yes", "No", "Yes",
       "OK\r\nAway\r\nBack at 3\xE1\n[Received by : ][Bob]\n[At Local Time : ][<time>]"},
      // The worked example.
      {"Yes", "Out today", "Yes", "Yes", "Yes",
       "OK\r\nOut today\xE1\n[Received by : ][Bob]\n[Jotpin Version : ][OS/2 1.31]\n"
       "[At Local Time : ][<time>]"},
  };
  const auto secondOfDay = [](const DATETIME& t) {
    return t.hours * 3600 + t.minutes * 60 + t.seconds;
  };
  for (const auto& c : cases) {
    gAutoReply.set(c.autoReply);
    gAutoText.set(c.text);
    gAutoName.set(c.name);
    gAutoVer.set(c.version);
    gAutoTime.set(c.time);
    const DATETIME before = DosGetDateTime();
    const std::string answer = SendRawNote(port_, kLunch);
    const DATETIME after = DosGetDateTime();
    const std::size_t at = c.expected.find("<time>");
    if (at == std::string::npos) {
      EXPECT_EQ(answer, c.expected);
    } else {
      ASSERT_EQ(answer.size(), c.expected.size() - 6 + 8) << answer;
      EXPECT_EQ(answer.substr(0, at), c.expected.substr(0, at));
      std::smatch hms;
      const std::string time = answer.substr(at, 9);
      ASSERT_TRUE(std::regex_match(time, hms, std::regex("(\\d\\d):(\\d\\d):(\\d\\d)\\]"))) << time;
      // Hours, minutes and seconds of the moment of answering.
      const int answered = std::stoi(hms[1]) * 3600 + std::stoi(hms[2]) * 60 + std::stoi(hms[3]);
      if (secondOfDay(after) >= secondOfDay(before)) {  // not across midnight
        EXPECT_GE(answered, secondOfDay(before)) << time;
        EXPECT_LE(answered, secondOfDay(after)) << time;
      }
    }
  }
  EXPECT_EQ(main_.waitBlocks(UM_NOTE, std::size(cases)).size(), std::size(cases));
}

TEST_F(ReceiveTest, ANoteInSeveralSegmentsIsReadUntilItsAnnouncedLength) {
  start();
  // Each piece is read by the service before the next is sent, so each is a read of its own.
  const std::vector<std::vector<std::string>> splits = {
      {"0003Ann0012Lunch", " at 12?"},          // inside the text
      {"0003An", "n00", "12Lunch at 12?"},      // inside the name and the second length field
      {"00", "03Ann0012Lunch at 12?"},          // inside the first length field
      {"0003", "Ann0012Lunch at 12?"},          // the first length field on its own
      {"0003Ann", "0012Lunch at 12?"},          // after the name
      {"0003Ann0012", "Lunch at 12?"},          // after the second length field
      {"0003", "Ann", "0012", "Lunch at 12?"},  // at every field boundary
  };
  for (const auto& parts : splits) {
    Client c(port_);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      c.send(parts[i]);
      if (i + 1 == parts.size()) break;
      ASSERT_TRUE(WaitUntilServiceRead(c, port_)) << parts[i];
      EXPECT_TRUE(c.stillOpen()) << "answered after \"" << parts[i] << "\"";
    }
    EXPECT_EQ(c.readAll(), "OK\r\n");
  }
  auto notes = main_.waitBlocks(UM_NOTE, splits.size());
  ASSERT_EQ(notes.size(), splits.size());
  for (const auto& n : notes) EXPECT_EQ(n.data, kLunch);
}

TEST_F(ReceiveTest, MalformedLengthFieldsKeepTheSingleRead) {
  start();
  // The answer comes while the peer still holds the connection open.
  for (const std::string first : {"abcdHello", "0003Ann00x2Lunch", "12"}) {
    Client c(port_);
    c.send(first);
    if (first == "12") {
      // Two digits so far are a well-formed start; what follows is not.
      ASSERT_TRUE(WaitUntilServiceRead(c, port_));
      c.send("x4more");
    }
    bool closed = false;
    EXPECT_EQ(c.readAll(&closed), "OK\r\n") << first;
    EXPECT_TRUE(closed);
  }
  auto notes = main_.waitBlocks(UM_NOTE, 3);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].data, "abcdHello");
  EXPECT_EQ(notes[1].data, "0003Ann00x2Lunch");
  EXPECT_EQ(notes[2].data, "12x4more");
}

TEST_F(ReceiveTest, APeerClosingMidNoteGetsWhatCame) {
  start();
  Client c(port_);
  c.send("0003Ann0012Lun");
  ASSERT_TRUE(WaitUntilServiceRead(c, port_));
  c.shutdownWrite();
  EXPECT_EQ(c.readAll(), "OK\r\n");
  auto notes = main_.waitBlocks(UM_NOTE, 1);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].data, "0003Ann0012Lun");
}

// The rest is read and dropped, so the answer is "OK" and the close a clean one, not a reset.
TEST_F(ReceiveTest, ANoteAnnouncedLongerThanTheBufferIsCutAtItAndAnswered) {
  start();
  const std::string note = NoteWire(std::string(2000, 'n'), std::string(kNoteTextBytes, 't'));
  enum Sending { kAtOnce, kInTwoParts, kCutAtTheBuffer };  // the last as a cutting sender does
  for (const Sending how : {kAtOnce, kInTwoParts, kCutAtTheBuffer}) {
    Client c(port_);
    if (how == kInTwoParts) {
      c.send(note.substr(0, 1000));
      ASSERT_TRUE(WaitUntilServiceRead(c, port_));
      c.send(note.substr(1000));
    } else {
      c.send(how == kAtOnce ? note : note.substr(0, kRecvBufferSize));
    }
    bool closed = false;
    EXPECT_EQ(c.readAll(&closed), "OK\r\n") << how;
    EXPECT_TRUE(closed) << how;
  }
  auto notes = main_.waitBlocks(UM_NOTE, 3);
  ASSERT_EQ(notes.size(), 3u);
  for (const auto& n : notes) {
    EXPECT_EQ(n.data, note.substr(0, kWireNoteBytes));
    EXPECT_EQ(n.len, kWireNoteBytes + 32);
  }
}

// A connection that sends nothing has a short bound of its own, with slots to spare as with half
// of them taken; one that has begun its note has the whole-note deadline.
TEST_F(ReceiveTest, ASilentConnectionIsClosedAtTheFirstByteBound) {
  constexpr std::size_t kSlots = 16;
  limitSlots(kSlots);
  gRecvNoteDeadlineMs = 60000;
  gRecvFirstByteMs = 500;
  start();
  {
    // Alone, the slots all but empty.
    Client alone(port_, LoopbackAddress(0, 0, 3));
    bool closed = false;
    EXPECT_EQ(alone.readAll(&closed), "");
    EXPECT_TRUE(closed) << "a silent connection kept with slots to spare";
  }
  // Half the slots taken by notes on their way.
  std::vector<std::unique_ptr<Client>> talking;
  for (std::size_t i = 0; i < kSlots / 2; ++i) {
    talking.push_back(std::make_unique<Client>(port_, LoopbackAddress(0, 1, 1 + i)));
    talking.back()->send(kLunch.substr(0, 1));
  }
  Client silent(port_, LoopbackAddress(0, 0, 2));
  bool closed = false;
  EXPECT_EQ(silent.readAll(&closed), "");
  EXPECT_TRUE(closed);
  EXPECT_TRUE(waitForDebugLine("Receive timed out - connection closed without answer"));
  for (auto& peer : talking) EXPECT_TRUE(peer->stillOpen());
  talking.front()->send(kLunch.substr(1));
  EXPECT_EQ(talking.front()->readAll(), "OK\r\n");
}

// A peer that has not delivered its whole note by the deadline, counted from the accept, is
// closed without an answer however it trickles; the service goes on serving.
TEST_F(ReceiveTest, APeerThatMissesTheNoteDeadlineIsClosedWithoutAnswer) {
  gRecvNoteDeadlineMs = 800;
  start();
  struct Case {
    const char* what;
    std::string first;  // sent at once
    bool trickle;       // then a further byte of the text every 100 ms
  } cases[] = {
      {"silent", "", false},
      {"stalled inside the text", "0003Ann0012Lun", false},
      {"slow", "0003Ann0012", true},
  };
  for (const auto& c : cases) {
    Client peer(port_);
    if (!c.first.empty()) peer.send(c.first);
    std::atomic<bool> done{false};
    std::thread trickler;
    if (c.trickle)
      trickler = std::thread([&] {
        for (int i = 0; i < 11 && !done; ++i) {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          peer.send("x");
        }
      });
    bool closed = false;
    EXPECT_EQ(peer.readAll(&closed), "") << c.what;
    done = true;
    if (trickler.joinable()) trickler.join();
  }
  EXPECT_TRUE(waitForDebugLine("Receive timed out - connection closed without answer",
                               std::chrono::seconds(20), std::size(cases)));
  EXPECT_EQ(SendRawNote(port_, kLunch), "OK\r\n");
  auto notes = main_.waitBlocks(UM_NOTE, 1);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].data, kLunch);
  EXPECT_EQ(notes[0].jotpinnum, 1u);
}

TEST_F(ReceiveTest, WithoutAPoolBlockTheNoteIsNotAcknowledged) {
  MakePool(48);  // too small for the note's block of 55 bytes, enough for one of 42
  startReceive(port_, main_.box());
  Client c(port_);
  c.send(kLunch);
  bool closed = false;
  EXPECT_EQ(c.readAll(&closed), "");
  EXPECT_TRUE(closed);
  EXPECT_TRUE(
      waitForDebugLine("No pool block for JOTPIN Message! - connection closed without answer"));
  EXPECT_TRUE(main_.blocks().empty());
  // A shorter note still fits, and is numbered 1: only notes with a block count.
  EXPECT_EQ(SendRawNote(port_, "0001A0001x"), "OK\r\n");
  auto notes = main_.waitBlocks(UM_NOTE, 1);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].jotpinnum, 1u);
}

TEST_F(ReceiveTest, ANoteTheMainWindowRefusesGoesBackToThePool) {
  // Room for exactly one note block: the second note only gets one if the first came back.
  MakePool(2 * (kLunch.size() + 32) - 8);
  startReceive(port_, main_.box());
  main_.box().close();
  Client first(port_);
  first.send(kLunch);
  EXPECT_EQ(first.read(4), "OK\r\n");
  Client second(port_);
  second.send(kLunch);
  EXPECT_EQ(second.read(4), "OK\r\n");
  EXPECT_TRUE(debugLogHas("Error Posting JOTPIN Message to main window! - Msg lost!"));
  // The second note's posts end the same way; the thread is quiet after that.
  EXPECT_TRUE(waitForDebugLine("Error Posting JOTPIN Message to main window! - Msg lost!",
                               std::chrono::seconds(20), 2));
}

TEST_F(ReceiveTest, APortInUseEndsTheServiceWithTheBindStatus) {
  const int other = ListenOnAnyAddress(port_, false);
  ASSERT_GE(other, 0);
  MakePool(kSubMemSize);
  ASSERT_EQ(RecvInit(port_, main_.hwnd()), 0);
  ASSERT_TRUE(WaitStatus(main_.box(), ST_BIND_ERROR));
  EXPECT_EQ(main_.box().statusCodes(), (std::vector<ULONG>{ST_RECV_STARTING, ST_BIND_ERROR}));
  EXPECT_EQ(StatusValues(main_.box(), ST_BIND_ERROR), std::vector<ULONG>{ULONG(-1)});
  ASSERT_TRUE(waitForDebugLine("UserStatus: 13 [-1]"));
  EXPECT_EQ(firstLineOutOfOrder({"Binding handle <*",
                                 "Bind RC=-1 LastError=" + std::to_string(EADDRINUSE),
                                 "UserStatus: 13 [-1]"}),
            "");
  ::close(other);
}

TEST_F(ReceiveTest, BindsAgainAtOnceWhileConnectionsOfTheLastRunLinger) {
  // A served connection that the server closed first leaves the port in TIME_WAIT.
  {
    const int last = ListenOnAnyAddress(port_, true);
    ASSERT_GE(last, 0);
    Client peer(port_);
    const int served = ::accept(last, nullptr, nullptr);
    ASSERT_GE(served, 0);
    ::close(served);
    peer.readAll();
    ::close(last);
  }
  const int plain = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port_);
  const bool lingering = ::bind(plain, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0;
  ::close(plain);
  if (!lingering) GTEST_SKIP() << "this system lets a plain socket bind over TIME_WAIT";
  start();
  EXPECT_EQ(SendRawNote(port_, kLunch), "OK\r\n");
}

// A stopped service closes what it holds without an answer, takes no more connections and posts
// nothing more; a new one answers on the same port. With none running the stop has nothing to do.
TEST_F(ReceiveTest, AStoppedServiceClosesItsConnectionsAndFreesItsPort) {
  EXPECT_TRUE(RecvStop());
  start();
  Client silent(port_);
  Client halfway(port_);
  halfway.send(kLunch.substr(0, 6));
  // Accepted in the order they came: the second read means both are the service's.
  ASSERT_TRUE(WaitUntilServiceRead(halfway, port_));
  const std::size_t posted = main_.box().messages().size();
  ASSERT_TRUE(RecvStop());
  EXPECT_EQ(CurrentReceiveState(), ReceiveState::kNotStarted);
  for (Client* c : {&silent, &halfway}) {
    bool closed = false;
    EXPECT_EQ(c->readAll(&closed), "");
    EXPECT_TRUE(closed);
  }
  EXPECT_FALSE(Client(port_).connected()) << "the listener was left open";
  EXPECT_EQ(main_.box().messages().size(), posted);

  BlockBox again;
  startReceive(port_, again.box());
  EXPECT_EQ(SendRawNote(port_, kLunch), "OK\r\n");
  ASSERT_EQ(again.waitBlocks(UM_NOTE, 1).size(), 1u);
  EXPECT_EQ(again.blocks()[0].jotpinnum, 1u) << "a new service counts its notes from 1";
}

TEST_F(ReceiveTest, AServiceStoppedInItsStartPauseNeverListens) {
  gRecvStartPauseMs = 3'600'000;  // far beyond the stop's bound
  MakePool(kSubMemSize);
  ASSERT_EQ(RecvInit(port_, main_.hwnd()), 0);
  ASSERT_TRUE(WaitStatus(main_.box(), ST_RECV_STARTING));
  EXPECT_TRUE(RecvStop());
  EXPECT_EQ(CurrentReceiveState(), ReceiveState::kNotStarted);
  EXPECT_EQ(main_.box().statusCodes(), std::vector<ULONG>{ST_RECV_STARTING});
  EXPECT_FALSE(Client(port_).connected());
}

// Peers that hold their connections without finishing a note delay nobody: a good note is
// answered while they are all still connected, long before their deadline.
TEST_F(ReceiveTest, AGoodNoteIsAnsweredWhileBadPeersHoldConnections) {
  start();
  std::vector<std::unique_ptr<Client>> silent;
  for (int i = 0; i < 60; ++i)
    silent.push_back(std::make_unique<Client>(port_, LoopbackAddress(1, i / 8, 1 + i % 8)));
  std::vector<std::unique_ptr<Client>> slow;
  for (int i = 0; i < 10; ++i) {
    slow.push_back(std::make_unique<Client>(port_, LoopbackAddress(2, 0, 1 + i)));
    slow.back()->send("0003Ann0100");
  }
  // Ended and joined however the test leaves.
  std::mutex mutex;
  std::condition_variable_any never;
  std::jthread trickler([&](std::stop_token stop) {
    std::unique_lock lock(mutex);
    while (!never.wait_for(lock, stop, std::chrono::seconds(2), [] { return false; }) &&
           !stop.stop_requested())
      for (auto& peer : slow) peer->send("x");
  });
  Client deaf(port_, LoopbackAddress(3, 0, 1));  // sends a note and never reads the answer
  deaf.send(kLunch);
  for (const auto& peer : silent) ASSERT_TRUE(peer->connected());

  EXPECT_EQ(SendRawNote(port_, NoteWire("Good", "note")), "OK\r\n");
  int open = 0;
  for (const auto& peer : silent) open += peer->stillOpen();
  for (const auto& peer : slow) open += peer->stillOpen();
  EXPECT_EQ(open, 70) << "the answer came only after bad peers were closed";
  auto notes = main_.waitBlocks(UM_NOTE, 2);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].data, kLunch);
  EXPECT_EQ(notes[1].data, NoteWire("Good", "note"));
}

TEST_F(ReceiveTest, ConnectionsBeyondThePerAddressLimitAreClosedAtOnce) {
  start();
  const ULONG crowded = LoopbackAddress(0, 0, 2);
  std::vector<std::unique_ptr<Client>> held;
  for (std::size_t i = 0; i < kRecvMaxPerAddress; ++i)
    held.push_back(std::make_unique<Client>(port_, crowded));
  Client oneTooMany(port_, crowded);
  bool closed = false;
  EXPECT_EQ(oneTooMany.readAll(&closed), "");
  EXPECT_TRUE(closed);
  EXPECT_TRUE(waitForDebugLine("Too many connections from 127.0.0.2 (8) - closed without answer"));
  Client other(port_, LoopbackAddress(0, 0, 3));
  other.send(kLunch);
  EXPECT_EQ(other.readAll(), "OK\r\n") << "other addresses are not affected";
}

// Silent connections that fill every slot do not shut out a note: the one silent longest goes.
TEST_F(ReceiveTest, WithTheSlotsFullTheOldestSilentConnectionMakesRoom) {
  constexpr std::size_t kSlots = 40;
  limitSlots(kSlots);
  gRecvFirstByteMs = 60000;  // only making room closes them here
  gRecvNoteDeadlineMs = 60000;
  start();
  std::vector<std::unique_ptr<Client>> silent;
  for (std::size_t i = 0; i < kSlots; ++i) {
    silent.push_back(std::make_unique<Client>(port_, LoopbackAddress(1, i / 8, 1 + i % 8)));
    ASSERT_TRUE(silent.back()->connected());
  }
  // A note on its way takes the slot of the oldest; a newcomer as silent takes the next one's.
  Client good(port_, LoopbackAddress(2, 0, 1));
  good.send(kLunch.substr(0, 4));
  bool closed = false;
  EXPECT_EQ(silent[0]->readAll(&closed), "");
  EXPECT_TRUE(closed);
  Client newcomer(port_, LoopbackAddress(2, 0, 2));
  EXPECT_EQ(silent[1]->readAll(&closed), "");
  EXPECT_TRUE(closed);
  good.send(kLunch.substr(4));
  EXPECT_EQ(good.readAll(), "OK\r\n");
  EXPECT_TRUE(waitForDebugLine("Slots full: silent connection from 127.1.0.1 closed to make room"));
  EXPECT_TRUE(waitForDebugLine("Slots full: silent connection from 127.1.0.2 closed to make room"));
  for (std::size_t i = 2; i < kSlots; ++i) EXPECT_TRUE(silent[i]->stillOpen()) << i;
  EXPECT_TRUE(newcomer.stillOpen());
  EXPECT_FALSE(debugLogHas("Too many connections in progress"));
}

// Slots full of notes on their way: a new connection is refused, and the main window's status
// list is told at once; further refusals within the minute are counted for the next line.
TEST_F(ReceiveTest, WithTheSlotsFullOfNotesOnTheirWayANewOneIsRefusedAndTold) {
  constexpr std::size_t kSlots = 40;
  limitSlots(kSlots);
  gRecvNoteDeadlineMs = 60000;
  start();
  std::vector<std::unique_ptr<Client>> held;
  for (std::size_t i = 0; i < kSlots; ++i) {
    held.push_back(std::make_unique<Client>(port_, LoopbackAddress(1, i / 8, 1 + i % 8)));
    held.back()->send("0003Ann0100");
  }
  for (int i = 1; i <= 2; ++i) {
    Client beyond(port_, LoopbackAddress(2, 0, 1));
    bool closed = false;
    EXPECT_EQ(beyond.readAll(&closed), "");
    EXPECT_TRUE(closed);
    EXPECT_TRUE(waitForDebugLine(
        "Too many connections in progress (" + std::to_string(kSlots) + ") - closed without answer",
        std::chrono::seconds(20), i));
  }
  ASSERT_TRUE(WaitStatus(main_.box(), ST_RECV_REFUSED));
  EXPECT_EQ(StatusValues(main_.box(), ST_RECV_REFUSED), std::vector<ULONG>{1});
  std::string text;
  SetTextError(ST_RECV_REFUSED, 1, text);
  EXPECT_EQ(text, "Notes refused, too many at once! [1]");
  // A connection that ends makes room for the next.
  held.front()->shutdownWrite();
  EXPECT_EQ(held.front()->readAll(), "OK\r\n");
  Client next(port_, LoopbackAddress(2, 0, 1));
  next.send(kLunch);
  EXPECT_EQ(next.readAll(), "OK\r\n");
  for (std::size_t i = 1; i < kSlots; ++i) EXPECT_TRUE(held[i]->stillOpen()) << i;
}

// The program's pool holds a note of the longest kind for every slot at once, even while the
// main window has taken none of them back.
TEST_F(ReceiveTest, EveryNoteTheSlotsAdmitHasItsPoolBlock) {
  constexpr std::size_t kSlots = 60;
  limitSlots(kSlots);
  Mailbox holding;              // keeps every block it is given
  MakePool(MessagePoolSize());  // as the program sizes it
  startReceive(port_, holding);
  const std::string note = NoteWire(std::string(kNameBytes, 'n'), std::string(kNoteTextBytes, 't'));
  ASSERT_EQ(note.size(), kWireNoteBytes);
  std::vector<std::unique_ptr<Client>> peers;
  for (std::size_t i = 0; i < kSlots; ++i) {
    peers.push_back(std::make_unique<Client>(port_, LoopbackAddress(1, i / 8, 1 + i % 8)));
    peers.back()->send(note);
  }
  int answered = 0;
  for (auto& p : peers) answered += p->readAll() == "OK\r\n";
  EXPECT_EQ(answered, static_cast<int>(kSlots));
  EXPECT_FALSE(debugLogHas("No pool block for JOTPIN Message!"));
  for (const auto& m : holding.messages())
    if (m.msg == UM_NOTE) FreeSubMem(gSubMemBase.load(), reinterpret_cast<void*>(m.mp1), m.mp2);
}

// With every descriptor in use accept fails; the service rests and tries again, and answers the
// waiting peer once a descriptor is free.
TEST_F(ReceiveTest, AFailingAcceptIsRetriedAndTheServiceAnswersAgain) {
  start();
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  timeval limit{20, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port_);
  a.sin_addr.s_addr = Loopback();

  // Standard input, output and error stay open all along: with the limit at 3 no thread of the
  // process can have another descriptor, whatever another thread closes meanwhile.
  for (int standard = 0; standard < 3; ++standard)
    if (::fcntl(standard, F_GETFD) == -1) {
      ASSERT_EQ(::open("/dev/null", O_RDWR), standard);
    }
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit lowered = saved;
  lowered.rlim_cur = 3;
  const unsigned long failuresBefore = gRecvAcceptFailures.load();
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  if (connected) ::send(fd, kLunch.data(), kLunch.size(), MSG_NOSIGNAL);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (gRecvAcceptFailures.load() < failuresBefore + 2 &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const unsigned long failures = gRecvAcceptFailures.load() - failuresBefore;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_TRUE(connected);
  EXPECT_GE(failures, 2u) << "accept was tried again after failing";

  char answer[16] = {};
  EXPECT_EQ(::recv(fd, answer, sizeof answer, MSG_WAITALL), 4);
  EXPECT_STREQ(answer, "OK\r\n");
  ::close(fd);
  auto notes = main_.waitBlocks(UM_NOTE, 1);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].data, kLunch);
  EXPECT_TRUE(std::regex_search(debugLog(),
                                std::regex(" Accept working again after \\d+ failed calls\r\n")));
}

// The receive thread hands its lines to the log's writer: a debug log that another writer holds
// locked delays no answer.
TEST_F(ReceiveTest, ALockedDebugLogDelaysNoAnswer) {
  start();
  std::string answers;
  {
    ExclusiveFile holder(dir_.file("JOTPIN2.DBG"));
    ASSERT_TRUE(holder.isOpen());
    for (int i = 0; i < 5; ++i)
      answers += SendRawNote(port_, NoteWire("Ann", std::string(3000, 'x')));
  }
  EXPECT_EQ(answers, "OK\r\nOK\r\nOK\r\nOK\r\nOK\r\n") << "answered while the log was locked";
  EXPECT_EQ(main_.waitBlocks(UM_NOTE, 5).size(), 5u);
  EXPECT_EQ(SendRawNote(port_, kLunch), "OK\r\n");
  EXPECT_TRUE(waitForDebugLine("Receive Len=23"));
}

TEST_F(ReceiveTest, TheFloodGuardRefusesNotesBeyondTheLimitPerAddress) {
  start();
  const ULONG flooder = LoopbackAddress(0, 0, 5);
  const auto sendFrom = [&](ULONG from) {
    Client c(port_, from);
    c.send(kLunch);
    return c.readAll();
  };
  std::string answers;
  for (int i = 0; i < 60; ++i) answers += sendFrom(flooder);
  EXPECT_EQ(answers.size(), 60 * 4u);
  EXPECT_EQ(sendFrom(flooder), "") << "the 61st note in a minute";
  EXPECT_EQ(sendFrom(flooder), "");
  EXPECT_EQ(sendFrom(LoopbackAddress(0, 0, 6)), "OK\r\n") << "another address is not affected";
  EXPECT_EQ(main_.waitBlocks(UM_NOTE, 61).size(), 61u) << "refused notes are not handed on";
  EXPECT_FALSE(debugLogHas("Flood guard: 2 notes from 127.0.0.5 refused in one minute"));

  gFloodWindowMs = 1;  // the minute is over
  EXPECT_TRUE(waitForDebugLine("Flood guard: 2 notes from 127.0.0.5 refused in one minute"));
  gFloodWindowMs = 60000;
  EXPECT_EQ(sendFrom(flooder), "OK\r\n") << "a new minute";

  gFloodLimit.set("0");  // no limit
  answers.clear();
  for (int i = 0; i < 61; ++i) answers += sendFrom(LoopbackAddress(0, 0, 7));
  EXPECT_EQ(answers.size(), 61 * 4u);
  EXPECT_EQ(debugLineCount("Flood guard: 2 notes from 127.0.0.5 refused in one minute"), 1u);
}

// The limit holds for a minute, not for a second: notes spread over more than a second count
// together.
TEST_F(ReceiveTest, TheFloodGuardCountsNotesSpreadOverTheMinute) {
  start();
  const ULONG flooder = LoopbackAddress(0, 0, 9);
  const auto sendFrom = [&](ULONG from) {
    Client c(port_, from);
    c.send(kLunch);
    return c.readAll();
  };
  const auto first = std::chrono::steady_clock::now();
  std::string answers;
  for (int i = 0; i < 30; ++i) answers += sendFrom(flooder);
  // The other half once more than a second has passed since the first note.
  while (std::chrono::steady_clock::now() - first < std::chrono::milliseconds(1500))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  for (int i = 0; i < 30; ++i) answers += sendFrom(flooder);
  EXPECT_EQ(answers.size(), 60 * 4u);
  const std::string sixtyFirst = sendFrom(flooder);
  if (std::chrono::steady_clock::now() - first > std::chrono::seconds(50))
    GTEST_SKIP() << "the notes took most of the minute; the count is not the point then";
  EXPECT_EQ(sixtyFirst, "") << "the 61st note within a minute";
  EXPECT_EQ(main_.waitBlocks(UM_NOTE, 60).size(), 60u);
}

TEST_F(ReceiveTest, OnlyKnownHostsRefusesAddressesOutsideTheAddressBook) {
  start();
  SetKnownHosts({"127.0.0.7", "localhost", "no-such-host.invalid"});
  ASSERT_TRUE(WaitKnownHostsResolved(std::chrono::seconds(20)));
  const auto sendFrom = [&](ULONG from) {
    Client c(port_, from);
    c.send(kLunch);
    return c.readAll();
  };
  gOnlyKnownHosts.set("Yes");
  EXPECT_EQ(sendFrom(LoopbackAddress(0, 0, 7)), "OK\r\n");
  EXPECT_EQ(sendFrom(Loopback()), "OK\r\n") << "localhost, a name in the book";
  EXPECT_EQ(sendFrom(LoopbackAddress(0, 0, 8)), "");
  EXPECT_TRUE(waitForDebugLine(
      "Note from 127.0.0.8 refused: no address-book entry has this address - closed without "
      "answer"));
  gOnlyKnownHosts.set("No");
  EXPECT_EQ(sendFrom(LoopbackAddress(0, 0, 8)), "OK\r\n");
  EXPECT_EQ(main_.waitBlocks(UM_NOTE, 3).size(), 3u);
}

}  // namespace
