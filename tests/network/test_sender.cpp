// Sender threads against scripted peers on loopback.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "foundation/settings.h"
#include "foundation/startup.h"
#include "net_support.h"
#include "network/messages.h"
#include "network/note_limits.h"
#include "network/send.h"
#include "network/sender.h"
#include "network/status.h"
#include "support/support.h"

namespace {

const std::string kText = "Lunch at 12?";
const std::string kWire = NoteWire("Ann", "Lunch at 12?");
const std::vector<ULONG> kDelivered = {ST_QUEUED, ST_CONNECTED, ST_SENT, ST_CLEAR};
const std::vector<ULONG> kNotDelivered = {ST_QUEUED, ST_CONNECTED, ST_NOT_SENT, ST_CLEAR};

class SenderTest : public NetworkTest {
 protected:
  void startPool() { startSender(0, main_.box()); }
  // Sends to one host and waits until the thread is idle again; the asking window's statuses.
  std::vector<ULONG> sendAndWait(Mailbox& asking, unsigned short port,
                                 const char* host = "127.0.0.1", const std::string& text = kText) {
    const std::size_t before = StatusValues(asking, ST_CLEAR).size();
    EXPECT_EQ(SendTo(asking.hwnd(), port, host, text.c_str()), 0u);
    EXPECT_TRUE(WaitStatus(asking, ST_CLEAR, before + 1)) << "request not finished";
    return asking.statusCodes();
  }
  BlockBox main_;
};

TEST(SenderThreadCount, ClampsToOneToSixtyFour) {
  const std::pair<long, int> cases[] = {{-5, 1},  {0, 1},   {1, 1},      {2, 2},
                                        {64, 64}, {65, 64}, {100000, 64}};
  for (auto [in, out] : cases) EXPECT_EQ(SenderThreadCount(in), out) << in;
}

TEST_F(SenderTest, AThreadStartsCreatesThePoolAndReportsReady) {
  ASSERT_EQ(gSubMemBase.load(), nullptr);
  startPool();
  EXPECT_NE(gSubMemBase.load(), nullptr);
  EXPECT_EQ(main_.box().statusCodes(),
            (std::vector<ULONG>{ST_SEND_STARTING, ST_SEND_READY, ST_CLEAR}));
  EXPECT_EQ(StatusValues(main_.box(), ST_SEND_STARTING), std::vector<ULONG>{0});
  EXPECT_NE(gPorts[0].stid, 0u);
  EXPECT_TRUE(debugLogHas("SOCKINIT: Port[0]"));
  EXPECT_TRUE(debugLogHas("SOCKINIT: stid[" + std::to_string(gPorts[0].stid) + "] RC=0"));
  EXPECT_TRUE(debugLogHas("Starting Sending Thread! ix=0"));
  EXPECT_TRUE(debugLogHas("SendTHREAD:Created Queue for READ [0] QUEUE RC=0"));
  ASSERT_TRUE(waitForDebugLine("UserStatus: 18 [0]"));
  EXPECT_EQ(
      firstLineOutOfOrder({"SOCKINIT: Port[0]", "Starting Sending Thread! ix=0",
                           "UserStatus: 15 [0]", "SendTHREAD:Created Queue for READ [0] QUEUE RC=0",
                           "UserStatus: 3 [0]", "UserStatus: 18 [0]"}),
      "");
  EXPECT_EQ(firstLineOutOfOrder({"SOCKINIT: Port[0]", "SOCKINIT: stid[*"}), "");
  EXPECT_EQ(SockInit(0, main_.hwnd()), 65535);
  EXPECT_TRUE(debugLogHas("Already have a Thread running! stid=" + std::to_string(gPorts[0].stid) +
                          ", que=0, pid=0"));
  EXPECT_EQ(GetThread(), 0) << "the thread waits on the idle list";
}

// Each thread is started once the one before it has reported idle, so with two threads the
// first note goes to thread 0 and the notes after it alternate.
TEST_F(SenderTest, ThreadsStartInTurnAndTakeNotesInTurn) {
  for (ULONG ix : {0u, 1u}) {
    ASSERT_EQ(SockInit(ix, main_.hwnd()), 0u);
    // Status 18 with its index came before SockInit returned.
    const std::vector<ULONG> idle = StatusValues(main_.box(), ST_CLEAR);
    ASSERT_EQ(idle.size(), ix + 1);
    EXPECT_EQ(idle.back(), ix);
  }
  FakePeer peer({{{"OK\r\n"}}, {{"OK\r\n"}}, {{"OK\r\n"}}});
  Mailbox asking;
  for (int note = 0; note < 3; ++note) sendAndWait(asking, peer.port());
  EXPECT_EQ(StatusValues(asking, ST_QUEUED), (std::vector<ULONG>{0, 1, 0}));
}

TEST_F(SenderTest, AcknowledgementFormsAreClassified) {
  startPool();
  struct Case {
    std::vector<std::string> answer;
    ULONG status;
    const char* payload;  // nullptr: no auto-reply
  } cases[] = {
      {{"OK\r\n"}, ST_SENT, nullptr},
      {{"OK"}, ST_SENT, nullptr},
      {{"OKxy"}, ST_SENT, nullptr},
      {{"OK\r\nOut today"}, ST_SENT, "Out today"},
      {{"OK\r\nOut ", "today\xE1\n[Received by : ][Bob]\n"},
       ST_SENT,
       "Out today\xE1\n[Received by : ][Bob]\n"},
      {{"O", "K\r", "\nX"}, ST_SENT, "X"},
      {{"OK--payload"}, ST_SENT, "payload"},  // four bytes skipped, whatever they are
      {{}, ST_NOT_SENT, nullptr},
      {{"O"}, ST_NOT_SENT, nullptr},
      {{"NO\r\n"}, ST_NOT_SENT, nullptr},
      {{"ok\r\n"}, ST_NOT_SENT, nullptr},
  };
  std::size_t autoReplies = 0;
  for (const auto& c : cases) {
    FakePeer peer({{c.answer}});
    Mailbox asking;
    const auto codes = sendAndWait(asking, peer.port());
    ASSERT_EQ(peer.notes().size(), 1u);
    EXPECT_EQ(peer.notes()[0], kWire);
    EXPECT_EQ(codes, (std::vector<ULONG>{ST_QUEUED, ST_CONNECTED, c.status, ST_CLEAR}))
        << "answer " << ::testing::PrintToString(c.answer);
    EXPECT_EQ(StatusValues(asking, ST_QUEUED), std::vector<ULONG>{0});
    EXPECT_EQ(StatusValues(asking, ST_CONNECTED), std::vector<ULONG>{Loopback()});
    if (c.status == ST_SENT) {
      EXPECT_EQ(StatusValues(asking, ST_SENT), std::vector<ULONG>{23});
    } else {
      EXPECT_EQ(StatusValues(asking, ST_NOT_SENT), std::vector<ULONG>{Loopback()});
    }
    if (c.payload != nullptr) {
      ++autoReplies;
      auto replies = main_.waitBlocks(UM_AUTOREPLY, autoReplies);
      ASSERT_EQ(replies.size(), autoReplies);
      const BlockCopy& r = replies.back();
      EXPECT_EQ(r.data, c.payload);
      EXPECT_TRUE(r.terminated);
      EXPECT_TRUE(r.ownAddress);
      EXPECT_EQ(r.len, std::string(c.payload).size() + 32);
      EXPECT_EQ(r.mp2, r.len);
      EXPECT_EQ(r.addr, Loopback());
      EXPECT_EQ(r.jotpinnum, autoReplies) << "the thread's auto-reply counter";
    }
    EXPECT_TRUE(asking.messages().size() == 4u) << "no auto-reply goes to the asking window";
  }
  EXPECT_EQ(main_.blocks().size(), autoReplies);
  // The main window got every status too.
  EXPECT_EQ(StatusValues(main_.box(), ST_QUEUED).size(), std::size(cases));
}

TEST_F(SenderTest, TheRequestIsLoggedAsItIsWorkedOn) {
  startPool();
  FakePeer peer({{{"OK\r\n"}}});
  Mailbox asking;
  const std::size_t from = debugLog().size();
  sendAndWait(asking, peer.port());
  ASSERT_TRUE(waitForDebugLine("UserStatus: 18 [0]", std::chrono::seconds(20), 2));
  const std::string p = std::to_string(peer.port());
  char address[64];
  std::snprintf(address, sizeof address, "Port 0x%04X IP Address 0x%04X", htons(peer.port()),
                static_cast<unsigned>(Loopback()));
  EXPECT_EQ(firstLineOutOfOrder(
                {"ProcessQUE:Req=1, Set=0, hwnd=" + std::to_string(asking.hwnd()) + ", Len=*",
                 "CP_SEND_MSG from queue...", "UserStatus: 12 [0]",
                 p + "\xFF"
                     "127.0.0.1\xFF"
                     "Ann\xFF"
                     "Lunch at 12?",
                 p, "127.0.0.1", "Ann", "Lunch at 12?", "Obtained socket 0x*", address,
                 "CONNECTED: Sending ->->->", kWire,
                 "UserStatus: 10 [" + std::to_string(int(Loopback())) + "]", "nchars=4, [OK\r\n]",
                 "UserStatus: 1 [23]", "UserStatus: 18 [0]"},
                from),
            "");
  EXPECT_TRUE(debugLogHas("CP_SEND_MSG from queue..."));
  EXPECT_TRUE(debugLogHas("CONNECTED: Sending ->->->"));
  EXPECT_TRUE(debugLogHas(kWire));
  EXPECT_TRUE(debugLogHas("nchars=4, [OK\r\n]"));
  EXPECT_TRUE(debugLogHas("127.0.0.1"));
  char port[64];
  std::snprintf(port, sizeof port, "Port 0x%04X IP Address 0x%04X", htons(peer.port()),
                static_cast<unsigned>(Loopback()));
  EXPECT_TRUE(debugLogHas(port));
  EXPECT_NE(debugLog().find(" ProcessQUE:Req=1, Set=0, hwnd=" + std::to_string(asking.hwnd())),
            std::string::npos);
}

TEST_F(SenderTest, AnAnswerIsReadUntilThePeerClosesOrTheWaitIsOver) {
  startPool();
  {
    gAnswerTimeoutMs = 300;
    FakePeer silent({{{}, false}});  // reads, never answers, keeps the connection
    Mailbox asking;
    EXPECT_EQ(sendAndWait(asking, silent.port()), kNotDelivered);
  }
  {
    // Far longer than the peer's pause between its parts, even on a busy machine.
    gAnswerTimeoutMs = 4000;
    FakePeer slow({{{"OK\r\n", "Gone"}, false}});  // answers in two parts, never closes
    Mailbox asking;
    EXPECT_EQ(sendAndWait(asking, slow.port()), kDelivered);
    auto replies = main_.waitBlocks(UM_AUTOREPLY, 1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].data, "Gone");
  }
}

// A socket listening on 127.0.0.1 at a port of the system's choice, its address in `a`; -1 when
// it cannot listen.
int ListenOnLoopback(int backlog, sockaddr_in& a) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  a = sockaddr_in{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = Loopback();
  socklen_t len = sizeof a;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0 && ::listen(fd, backlog) == 0)
    return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// A peer that reads the start of a note and answers in steps, each at its time after that read;
// when it trickles, one byte more every 50 ms after them, never closing, until it goes.
class PacedPeer {
 public:
  struct Step {
    std::chrono::milliseconds after;
    std::string bytes;
  };
  PacedPeer(std::vector<Step> steps, bool trickle) : steps_(std::move(steps)), trickle_(trickle) {
    sockaddr_in a{};
    listener_ = ListenOnLoopback(1, a);
    if (listener_ < 0) ADD_FAILURE() << "paced peer cannot listen";
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  ~PacedPeer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    stopped_.notify_all();
    thread_.join();
    ::close(listener_);
  }
  unsigned short port() const { return port_; }

 private:
  void run() {
    int c = -1;
    while (c < 0 && !stoppedWithin(std::chrono::milliseconds(0))) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) c = ::accept(listener_, nullptr, nullptr);
    }
    if (c < 0) return;
    char note[64];
    bool ok = ::recv(c, note, sizeof note, 0) > 0;  // the sender's answer wait has begun
    const auto read = std::chrono::steady_clock::now();
    for (const Step& step : steps_) {
      if (!ok || stoppedUntil(read + step.after)) break;
      ok = ::send(c, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(step.bytes.size());
    }
    while (trickle_ && ok && !stoppedWithin(std::chrono::milliseconds(50)))
      ok = ::send(c, ".", 1, MSG_NOSIGNAL) == 1;
    // Held open until the test is done with the peer.
    stoppedUntil(std::chrono::steady_clock::time_point::max());
    ::close(c);
  }
  bool stoppedWithin(std::chrono::milliseconds pace) {
    return stoppedUntil(std::chrono::steady_clock::now() + pace);
  }
  bool stoppedUntil(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(mutex_);
    if (until == std::chrono::steady_clock::time_point::max()) {
      stopped_.wait(lock, [this] { return stop_; });
      return true;
    }
    return stopped_.wait_until(lock, until, [this] { return stop_; });
  }
  const std::vector<Step> steps_;
  const bool trickle_;
  int listener_ = -1;
  unsigned short port_ = 0;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stop_ = false;
  std::thread thread_;
};

// The answer wait bounds the whole answer, and no read of it outlasts the wait: neither a peer
// that never stops trickling bytes nor one whose answer ends after the wait gets more time.
TEST_F(SenderTest, TheAnswerWaitBoundsTheWholeAnswer) {
  using std::chrono::milliseconds;
  const ULONG answerTimeout = gAnswerTimeoutMs.load();
  startPool();
  struct Case {
    const char* what;
    ULONG waitMs;
    std::vector<PacedPeer::Step> steps;
    bool trickle;
    std::vector<ULONG> statuses;
  };
  const Case cases[] = {
      {"bytes trickling in for ever", 300, {{milliseconds(0), "OK"}}, true, kDelivered},
      // The first byte comes well within the wait, the second well after it, and well before
      // a read started at the first byte would give up with the whole wait.
      {"the answer's end after the wait",
       2000,
       {{milliseconds(1000), "O"}, {milliseconds(2500), "K"}},
       false,
       kNotDelivered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gAnswerTimeoutMs = c.waitMs;
    PacedPeer peer(c.steps, c.trickle);
    Mailbox asking;
    EXPECT_EQ(sendAndWait(asking, peer.port()), c.statuses);
  }
  gAnswerTimeoutMs = answerTimeout;
}

TEST_F(SenderTest, ARefusedPortGivesTheConnectStatus) {
  startPool();
  Mailbox asking;
  const unsigned short nobody = FreeLoopbackPort();
  EXPECT_EQ(sendAndWait(asking, nobody),
            (std::vector<ULONG>{ST_QUEUED, ST_CONNECT_ERROR, ST_CLEAR}));
  EXPECT_EQ(StatusValues(asking, ST_CONNECT_ERROR), std::vector<ULONG>{Loopback()});
  EXPECT_EQ(StatusValues(main_.box(), ST_CONNECT_ERROR), std::vector<ULONG>{Loopback()});
}

TEST_F(SenderTest, AHostThatDoesNotResolveIsNotContacted) {
  startPool();
  Mailbox asking;
  EXPECT_EQ(sendAndWait(asking, 6711, "nohost.invalid"),
            (std::vector<ULONG>{ST_QUEUED, ST_HOST_NOT_FOUND, ST_CLEAR}));
  EXPECT_EQ(StatusValues(asking, ST_HOST_NOT_FOUND), std::vector<ULONG>{0}) << "the thread index";
}

// A listener that never accepts, its backlog full: further connects to it hang.
class HangingListener {
 public:
  HangingListener() {
    sockaddr_in a{};
    listener_ = ListenOnLoopback(0, a);
    if (listener_ < 0) return;
    port_ = ntohs(a.sin_port);
    for (int i = 0; i < 16 && !hanging_; ++i) {
      const int c = ::socket(AF_INET, SOCK_STREAM, 0);
      ::fcntl(c, F_SETFL, O_NONBLOCK);
      ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
      pollfd p{c, POLLOUT, 0};
      hanging_ = ::poll(&p, 1, 500) == 0;
      fillers_.push_back(c);
    }
  }
  ~HangingListener() {
    for (int c : fillers_) ::close(c);
    ::close(listener_);
  }
  bool hanging() const { return hanging_; }
  unsigned short port() const { return port_; }

 private:
  int listener_ = -1;
  unsigned short port_ = 0;
  bool hanging_ = false;
  std::vector<int> fillers_;
};

TEST_F(SenderTest, AConnectThatHangsGivesUpAfterItsBound) {
  gConnectTimeoutMs = 300;
  HangingListener hang;
  ASSERT_TRUE(hang.hanging()) << "could not fill the listen backlog";

  startPool();
  Mailbox asking;
  EXPECT_EQ(sendAndWait(asking, hang.port()),
            (std::vector<ULONG>{ST_QUEUED, ST_CONNECT_ERROR, ST_CLEAR}));
}

// The asking window's copy of a failure says why, where the thread knows more than the code;
// the main window's copy has the code alone.
TEST_F(SenderTest, TheAskingWindowHearsWhyADeliveryFailed) {
  gConnectTimeoutMs = 300;
  gAnswerTimeoutMs = 300;
  startPool();
  const unsigned short nobody = FreeLoopbackPort();
  FakePeer silent({{{}, false}});  // reads, never answers, keeps the connection
  FakePeer refusing({{{"NO"}}});
  HangingListener hang;
  ASSERT_TRUE(hang.hanging()) << "could not fill the listen backlog";
  struct Case {
    const char* host;
    unsigned short port;
    ULONG reason;
    std::string text;
  };
  const Case cases[] = {
      {"127.0.0.1", nobody, kReasonRefused, "Can not connect to HOST [127.0.0.1]: refused"},
      {"nohost.invalid", 6711, kReasonNameNotFound, "HOST was not found [0]: name not found"},
      {"127.0.0.1", hang.port(), kReasonConnectTimedOut,
       "Can not connect to HOST [127.0.0.1]: timed out after 1 s"},
      {"127.0.0.1", silent.port(), kReasonNoAnswer, "Message was not SENT: no answer after 1 s"},
      {"127.0.0.1", refusing.port(), kReasonNone, "Message was not SENT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Mailbox asking;
    ASSERT_EQ(SendTo(asking.hwnd(), c.port, c.host, kText.c_str(),
                     Recipient{NextRequestTag(), "Lee"}, nullptr),
              0u);
    ASSERT_TRUE(WaitStatus(asking, ST_CLEAR));
    std::vector<std::string> texts;
    for (const PostedMessage& m : asking.messages())
      if (m.msg == UM_STATUS && IsDeliveryResult(StatusCodeOf(m.mp1))) {
        EXPECT_EQ(StatusReasonOf(m.mp1), c.reason);
        std::string text;
        SetTextErrorWithReason(m.mp1, static_cast<ULONG>(m.mp2), text);
        texts.push_back(text);
      }
    EXPECT_EQ(texts, std::vector<std::string>{c.text});
  }
  for (const PostedMessage& m : main_.box().messages()) {
    if (m.msg == UM_STATUS) {
      EXPECT_EQ(StatusReasonOf(m.mp1), kReasonNone);
    }
  }
}

TEST_F(SenderTest, AHostTextIsCutAtItsFirstSpace) {
  startPool();
  const std::pair<const char*, const char*> cases[] = {
      {"127.0.0.1 the office printer", "127.0.0.1"},
      {"  127.0.0.1", "127.0.0.1"},  // spaces after the port's delimiter are skipped
      {"localhost x", "localhost"},
      {"  localhost  x y", "localhost"},
  };
  for (auto [host, contacted] : cases) {
    FakePeer peer({{{"OK\r\n"}}});
    Mailbox asking;
    const std::size_t from = debugLog().size();
    EXPECT_EQ(sendAndWait(asking, peer.port(), host), kDelivered) << host;
    ASSERT_EQ(peer.notes().size(), 1u);
    EXPECT_EQ(peer.notes()[0], kWire);
    // The debug lines of the split: port, then the host as it was contacted, name, text.
    EXPECT_EQ(firstLineOutOfOrder({"CP_SEND_MSG from queue...", std::to_string(peer.port()),
                                   contacted, "Ann", kText, "Obtained socket 0x*"},
                                  from),
              "")
        << host;
  }
}

TEST_F(SenderTest, ANoteTextWithTheDelimiterByteArrivesIntact) {
  startPool();
  FakePeer peer({{{"OK\r\n"}}});
  Mailbox asking;
  const std::string text =
      "a\xFF"
      "b\xFF\xFF"
      "c";
  EXPECT_EQ(sendAndWait(asking, peer.port(), "127.0.0.1", text), kDelivered);
  ASSERT_EQ(peer.notes().size(), 1u);
  EXPECT_EQ(peer.notes()[0], NoteWire("Ann", text));
}

TEST_F(SenderTest, AnAutoReplyTheMainWindowRefusesGoesBackToThePool) {
  startPool();
  FakePeer peer({{{"OK\r\nOut today"}}});
  Mailbox asking;
  main_.box().close();
  // Every refused copy for the main window costs seconds: 2.5 for each status, 5 for the reply.
  ASSERT_EQ(SendTo(asking.hwnd(), peer.port(), "127.0.0.1", kText.c_str()), 0u);
  ASSERT_TRUE(WaitStatus(asking, ST_CLEAR, 1, std::chrono::seconds(60)));
  EXPECT_TRUE(debugLogHas("Error Posting AUTOREPLY Message to main window! - Msg lost!"));
  // Every block is back once the request is done: the pool can hand out all of itself.
  void* all = GetSubMem(gSubMemBase.load(), SubMemCapacity(gSubMemBase.load()));
  EXPECT_NE(all, nullptr);
  if (all != nullptr) FreeSubMem(gSubMemBase.load(), all, SubMemCapacity(gSubMemBase.load()));
  // The main window's copy of the last status is refused too before the thread is quiet.
  EXPECT_TRUE(waitForDebugLine("UserStatus: 18 [0]", std::chrono::seconds(30), 2));
}

TEST_F(SenderTest, WithoutRoomForTheAutoReplyOnlyTheDeliveryIsReported) {
  // Room for the request record but not for the auto-reply block.
  MakePool(64);
  startPool();
  FakePeer peer({{{"OK\r\n" + std::string(100, 'x')}}});
  Mailbox asking;
  EXPECT_EQ(sendAndWait(asking, peer.port(), "127.0.0.1", "hi"), kDelivered);
  EXPECT_TRUE(main_.blocks().empty());
}

TEST_F(SenderTest, CloseThreadEndsTheThreadAndFreesItsEntry) {
  startPool();
  ASSERT_EQ(GetThread(), 0);
  ASSERT_TRUE(CloseSender(0, main_.box()));
  EXPECT_EQ(StatusValues(main_.box(), ST_SEND_EXIT), std::vector<ULONG>{0});
  EXPECT_TRUE(waitForDebugLine("Exiting thread!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"));
  ASSERT_TRUE(waitForDebugLine("UserStatus: 4 [0]"));
  EXPECT_EQ(firstLineOutOfOrder({"DosCloseQue [que] RC=0", "DosCloseQue [RQueue] RC=0",
                                 "Exiting thread!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!",
                                 "UserStatus: 4 [0]"}),
            "");
  EXPECT_EQ(gPorts[0].stid, 0u);
  EXPECT_EQ(gPorts[0].que, 0u);
  // The entry is free for a new start, which makes the queue afresh.
  startSender(0, main_.box());
  FakePeer peer({{{"OK\r\n"}}});
  Mailbox asking;
  EXPECT_EQ(sendAndWait(asking, peer.port()), kDelivered);
}

TEST_F(SenderTest, AThreadWithoutItsQueueEndsAndLeavesItsEntryFree) {
  // Another owner holds the queue's name, so the thread cannot make its queue and ends at once.
  HQUEUE taken = 0;
  ASSERT_EQ(DosCreateQueue(&taken, QUE_FIFO, "\\QUEUES\\JOTPIN2\\JOTPIN0.QUE"), 0u);
  ASSERT_EQ(SockInit(0, main_.hwnd()), 0);
  ASSERT_TRUE(waitForDebugLine("SendTHREAD: no queue - Exiting thread!"));
  // The thread clears its entry just after that line, and SockInit may still be storing the id:
  // read it as they write it, until it is clear or the bound has passed.
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Shared(gPorts[0].stid).load() != 0 && std::chrono::steady_clock::now() < bound)
    std::this_thread::yield();
  EXPECT_EQ(Shared(gPorts[0].stid).load(), 0u) << "an ended thread's entry must not keep its id";
  EXPECT_EQ(GetThread(), -2) << "it never joined the idle list";
  // With the name free again the entry starts a working thread.
  ASSERT_EQ(DosCloseQueue(taken), 0u);
  startSender(0, main_.box());
  FakePeer peer({{{"OK\r\n"}}});
  Mailbox asking;
  EXPECT_EQ(sendAndWait(asking, peer.port()), kDelivered);
}

// Every status of a tagged request reaches the asking window with its tag; the main window's
// copies and the idle thread's clearing carry none.
TEST_F(SenderTest, ATaggedRequestsStatusesCarryItsTagToTheAskingWindow) {
  startPool();
  struct Case {
    const char* what;
    std::string answer;
    bool autoReplied;
  };
  const Case cases[] = {{"plain acknowledgement", "OK\r\n", false},
                        {"with an auto-reply", "OK\r\nOut today", true}};
  ULONG tag = 4000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePeer peer({{{c.answer}}});
    Mailbox asking;
    ++tag;
    ASSERT_EQ(SendTo(asking.hwnd(), peer.port(), "127.0.0.1", kText.c_str(), Recipient{tag, "Lee"},
                     nullptr),
              0u);
    ASSERT_TRUE(WaitStatus(asking, ST_CLEAR));
    EXPECT_EQ(asking.statusCodes(), kDelivered);
    for (const PostedMessage& m : asking.messages()) {
      if (m.msg != UM_STATUS) continue;
      const ULONG code = StatusCodeOf(m.mp1);
      EXPECT_EQ(StatusTagOf(m.mp1), code == ST_CLEAR ? 0u : tag) << code;
      EXPECT_EQ(StatusAutoReplied(m.mp1), code == ST_SENT && c.autoReplied) << code;
    }
  }
  for (const PostedMessage& m : main_.box().messages())
    if (m.msg == UM_STATUS) {
      EXPECT_EQ(m.mp1, static_cast<MPARAM>(StatusCodeOf(m.mp1)));
    }
}

// A note that does not arrive gets its record in the note log, with the recipient's name, the
// host and the reason as the window shows it.
TEST_F(SenderTest, EveryFailedDeliveryOfATaggedRequestIsLoggedAsNotDelivered) {
  gLogJotpin.set("Yes");
  startPool();
  const unsigned short nobody = FreeLoopbackPort();
  FakePeer silent({{{"NO"}}});
  struct Case {
    const char* host;
    unsigned short port;
    std::string reason;
  };
  const Case cases[] = {{"127.0.0.1", nobody, "Can not connect to HOST [127.0.0.1]"},
                        {"nohost.invalid", 6711, "HOST was not found [0]"},
                        {"127.0.0.1", silent.port(), "Message was not SENT"}};
  for (const Case& c : cases) {
    Mailbox asking;
    ASSERT_EQ(SendTo(asking.hwnd(), c.port, c.host, kText.c_str(),
                     Recipient{NextRequestTag(), "Lee"}, nullptr),
              0u);
    ASSERT_TRUE(WaitStatus(asking, ST_CLEAR));
  }
  // Untagged requests (no window waits for their result) log nothing.
  Mailbox asking;
  sendAndWait(asking, nobody);

  const std::string log = ReadFileBytes(gDataPath.get() + "JOTPIN2.LOG");
  const std::string separator = std::string(43, '=') + "\r\n";
  std::size_t at = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const std::string head = separator + ">>>--- Not delivered Jotpin\r\n";
    at = log.find(head, at);
    ASSERT_NE(at, std::string::npos);
    at += head.size();
    // The date-time text brings its own line feed: 25 characters, then CR LF.
    ASSERT_GE(log.size(), at + 27);
    EXPECT_EQ(log.substr(at + 24, 3), "\n\r\n");
    at += 27;
    const std::string rest =
        "Lee\r\n" + std::string(c.host) + "\r\n" + c.reason + "\r\n" + separator;
    EXPECT_EQ(log.substr(at, rest.size()), rest);
  }
  EXPECT_EQ(log.find(">>>--- Not delivered Jotpin", at), std::string::npos);
}

}  // namespace
