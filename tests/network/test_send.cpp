// Send requests as they reach a sender thread's queue (the queue is read by the test itself).
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <thread>

#include "foundation/settings.h"
#include "net_support.h"
#include "network/handoff.h"
#include "network/note_limits.h"
#include "network/records.h"
#include "network/request_text.h"
#include "network/send.h"
#include "network/sender.h"
#include "platform/queues.h"

namespace {

struct Element {
  ULONG code = 0;
  ULONG length = 0;
  BYTE priority = 0;
  MsgText header{};
  std::string text;
  std::string recipient;  // what follows the text's zero, up to its own zero
};

class SendTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    MakePool(kSubMemSize);
    InitThreadTable();
  }
  void TearDown() override {
    for (HQUEUE q : queues_) DosCloseQueue(q);
    // The entries stood for running threads: free again for the process's next test.
    while (GetThread() >= 0) {
    }
    for (PIDQUE& entry : gPorts) {
      if (entry.stid < 100 || entry.stid >= 100 + kThreadTableSize) continue;
      entry.stid = 0;
      entry.que = 0;
      entry.pid = 0;
    }
  }
  // Puts entry ix on the idle list as a running thread with its queue, as SendThread would.
  void idleThread(ULONG ix, bool withQueue = true) {
    gPorts[ix].index = ix;
    gPorts[ix].stid = 100 + ix;
    if (withQueue) {
      HQUEUE q = 0;
      ASSERT_EQ(DosCreateQueue(&q, QUE_PRIORITY, QueueName(ix)), 0u);
      queues_.resize(ix + 1, 0);
      queues_[ix] = q;
    }
    ReleaseThread(ix);
  }
  // Reads the element that a request left in thread ix's queue and gives its block back.
  Element take(ULONG ix) {
    Element e;
    REQUESTDATA request{};
    void* data = nullptr;
    EXPECT_EQ(DosReadQueue(queues_[ix], &request, &e.length, &data, 0, &e.priority), 0u);
    e.code = request.ulData;
    std::memcpy(&e.header, data, kMsgTextHeader);
    const char* text = static_cast<const char*>(data) + kMsgTextHeader;
    const std::size_t room = e.length - kMsgTextHeader;
    e.text.assign(text, strnlen(text, room));
    if (e.text.size() + 1 < room)
      e.recipient.assign(text + e.text.size() + 1,
                         strnlen(text + e.text.size() + 1, room - e.text.size() - 1));
    const std::size_t texts =
        e.text.size() + 1 + (e.recipient.empty() ? 0 : e.recipient.size() + 1);
    EXPECT_EQ(texts, room) << "the block fits its texts exactly";
    EXPECT_EQ(FreeSubMem(gSubMemBase.load(), data, e.length), 0u);
    return e;
  }
  std::vector<HQUEUE> queues_;
  Mailbox asking_;
};

TEST_F(SendTest, ARequestCarriesPortHostNameAndTextInAPoolBlock) {
  idleThread(0);
  EXPECT_EQ(SendTo(asking_.hwnd(), 6711, "hostA", "Hello there"), 0u);
  const Element e = take(0);
  EXPECT_EQ(e.code, CP_SEND_MSG);
  EXPECT_EQ(e.priority, 7);
  const std::string text =
      "6711\xFFhostA\xFF"
      "Ann\xFFHello there";
  EXPECT_EQ(e.text, text);
  EXPECT_EQ(e.length, MsgTextBlockSize(text.size()));
  EXPECT_EQ(e.header.type, 1u);
  EXPECT_EQ(e.header.ftype, 0u);
  EXPECT_EQ(e.header.len, e.length);
  EXPECT_EQ(e.header.hwnd, asking_.hwnd());
  EXPECT_NE(gPorts[0].que, 0u) << "opened on first use";
  EXPECT_EQ(gPorts[0].sready, 0u);
  EXPECT_EQ(GetThread(), -2) << "the thread is busy until it takes itself back";
  EXPECT_TRUE(debugLogHas("\\QUEUES\\JOTPIN2\\JOTPIN0.QUE"));
  EXPECT_TRUE(debugLogHas("Open Queue RC=0, Queue Handle=" + std::to_string(gPorts[0].que)));
  EXPECT_NE(
      debugLog().find(" COMMS:Sending Msg:Port=6711, Len=" + std::to_string(e.length) + ", Data="),
      std::string::npos);
  EXPECT_TRUE(debugLogHas("DosWriteQueue RC=0"));
  EXPECT_TRUE(debugLogHas(text));
  EXPECT_EQ(firstLineOutOfOrder(
                {"\\QUEUES\\JOTPIN2\\JOTPIN0.QUE",
                 "Open Queue RC=0, Queue Handle=" + std::to_string(gPorts[0].que),
                 "COMMS:Sending Msg:Port=6711, Len=" + std::to_string(e.length) + ", Data=*", text,
                 "DosWriteQueue RC=0"}),
            "");
}

// What the sender thread reads back out of a request text: blanks before the host are skipped,
// the text keeps any 0xFF it holds, and a short request leaves the missing fields empty.
TEST(RequestText, SplitsIntoPortHostNameAndText) {
  const struct {
    const char* what;
    std::string request;
    NoteRequest fields;
  } cases[] = {
      {"composed",
       ComposeRequestText(6711, "hostA", "Ann", "Hello"),
       {"6711", "hostA", "Ann", "Hello"}},
      {"blanks before the host",
       ComposeRequestText(7000, "  hostB ", "Ann", "x"),
       {"7000", "hostB ", "Ann", "x"}},
      {"0xFF inside the text",
       ComposeRequestText(1, "h", "Bob",
                          "a\xFF"
                          "b"),
       {"1", "h", "Bob",
        "a\xFF"
        "b"}},
      {"empty text", ComposeRequestText(6711, "h", "Ann", ""), {"6711", "h", "Ann", ""}},
      {"port only", "6711", {"6711", "", "", ""}},
      {"no name", "6711\xFFh", {"6711", "h", "", ""}},
      {"no text",
       "6711\xFFh\xFF"
       "Ann",
       {"6711", "h", "Ann", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const NoteRequest r = SplitRequestText(c.request);
    EXPECT_EQ(r.port, c.fields.port);
    EXPECT_EQ(r.host, c.fields.host);
    EXPECT_EQ(r.name, c.fields.name);
    EXPECT_EQ(r.text, c.fields.text);
  }
}

TEST_F(SendTest, ARecipientsTagAndNameTravelWithTheRequest) {
  idleThread(0);
  const ULONG tag = NextRequestTag();
  EXPECT_NE(tag, 0u);
  EXPECT_NE(NextRequestTag(), tag);
  HandOffResult handOff;
  EXPECT_EQ(SendTo(asking_.hwnd(), 6711, "hostA", "Hi", Recipient{tag, "Lee, Ann"}, &handOff), 0u);
  EXPECT_EQ(handOff.queued, 1);
  EXPECT_TRUE(handOff.failedHosts.empty());
  const Element e = take(0);
  EXPECT_EQ(e.text, ComposeRequestText(6711, "hostA", "Ann", "Hi"));
  EXPECT_EQ(e.recipient, "Lee, Ann");
  EXPECT_EQ(e.header.tag, tag);
  EXPECT_EQ(e.header.hwnd, asking_.hwnd());
}

// One host whose request no thread takes fails the whole call, wherever it stands in the list;
// the others are still queued.
TEST_F(SendTest, EveryHostWhoseHandOffFailedIsReported) {
  const struct {
    const char* hosts;
    ULONG working;     // with its queue
    ULONG broken;      // without a queue: the request it takes fails
    bool brokenFirst;  // first on the idle list, so it takes the first host
    std::string queued;
    std::vector<std::string> failed;
  } cases[] = {{"hostA;hostB", 0, 1, false, "hostA", {"hostB"}},
               {"hostB;hostA", 3, 2, true, "hostA", {"hostB"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hosts);
    idleThread(c.brokenFirst ? c.broken : c.working, !c.brokenFirst);
    idleThread(c.brokenFirst ? c.working : c.broken, c.brokenFirst);
    HandOffResult handOff;
    EXPECT_EQ(SendTo(asking_.hwnd(), 6711, c.hosts, "x", Recipient{1, "Lee"}, &handOff),
              kSendFailed);
    EXPECT_EQ(handOff.queued, 1);
    EXPECT_EQ(handOff.failedHosts, c.failed);
    EXPECT_EQ(take(c.working).text, ComposeRequestText(6711, c.queued, "Ann", "x"));
    EXPECT_EQ(GetThread(), static_cast<LONG>(c.broken)) << "the broken thread was given back";
  }
}

TEST_F(SendTest, TheQueueIsOpenedOnceAndKept) {
  idleThread(0);
  ASSERT_EQ(SendTo(asking_.hwnd(), 6711, "hostA", "x"), 0u);
  take(0);
  const HQUEUE first = gPorts[0].que;
  ReleaseThread(0);
  ASSERT_EQ(SendTo(asking_.hwnd(), 6711, "hostA", "y"), 0u);
  EXPECT_EQ(take(0).text, ComposeRequestText(6711, "hostA", "Ann", "y"));
  EXPECT_EQ(gPorts[0].que, first);
  EXPECT_EQ(debugLineCount("\\QUEUES\\JOTPIN2\\JOTPIN0.QUE"), 1u);
}

TEST_F(SendTest, TheIdleListIsFirstInFirstOut) {
  // Entries join in the order 2, 0, 1 and are given work in that order; an emptied list takes
  // the next entry as head and tail.
  for (ULONG ix : {2u, 0u, 1u}) idleThread(ix, false);
  EXPECT_EQ(GetThread(), 2);
  EXPECT_EQ(GetThread(), 0);
  ReleaseThread(2);
  EXPECT_EQ(GetThread(), 1);
  EXPECT_EQ(GetThread(), 2);
  EXPECT_EQ(GetThread(), -2);
  EXPECT_EQ(GetThread(), -2);
  ReleaseThread(1);
  EXPECT_EQ(gTblTop, &gPorts[1]);
  EXPECT_EQ(gTblBot, &gPorts[1]);
  EXPECT_EQ(GetThread(), 1);
  EXPECT_EQ(GetThread(), -2);
}

// A thread taken by its index leaves the list as it was without it: the head, a middle entry or
// the tail, and later entries still join at the end.
TEST_F(SendTest, AThreadTakenByItsIndexLeavesTheOthersInTheirOrder) {
  struct Case {
    ULONG taken;
    std::vector<LONG> rest;  // in the order GetThread() gives them after a release of 3
  } cases[] = {{2, {0, 1, 3}}, {0, {2, 1, 3}}, {1, {2, 0, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taken);
    for (ULONG ix : {2u, 0u, 1u}) idleThread(ix, false);
    EXPECT_EQ(GetThread(c.taken), static_cast<LONG>(c.taken));
    EXPECT_EQ(GetThread(c.taken), -2) << "no longer on the list";
    idleThread(3, false);
    std::vector<LONG> rest;
    for (LONG ix; (ix = GetThread()) >= 0;) rest.push_back(ix);
    EXPECT_EQ(rest, c.rest);
  }
  idleThread(1, false);
  EXPECT_EQ(GetThread(1), 1) << "the only entry";
  EXPECT_EQ(GetThread(), -2);
  EXPECT_EQ(GetThread(kThreadTableSize), -2) << "no such entry";
}

// A note for a thread that is idle goes to it, wherever it stands on the list; for one that is
// not, to the thread that waited longest.
TEST_F(SendTest, ANoteGoesToTheThreadItNamesWhenThatOneIsIdle) {
  idleThread(0);
  idleThread(1);
  ASSERT_EQ(QueueNote(1, 6711, "127.0.0.1", "a", Recipient{}, 1), 1);
  EXPECT_EQ(take(1).text.back(), 'a');
  ASSERT_EQ(QueueNote(1, 6711, "127.0.0.1", "b", Recipient{}, 1), 0) << "1 is busy";
  EXPECT_EQ(take(0).text.back(), 'b');
  EXPECT_EQ(QueueNote(1, 6711, "127.0.0.1", "c", Recipient{}, 1), -2) << "none is idle";
}

// Holds the idle-list mutex on another thread until released.
class TableHolder {
 public:
  TableHolder() {
    thread_ = std::thread([this] {
      gThreadTbl->request(SEM_INDEFINITE_WAIT);
      held_.set_value();
      release_.get_future().wait();
      gThreadTbl->release();
    });
    held_.get_future().wait();
  }
  ~TableHolder() {
    release();
    thread_.join();
  }
  void release() {
    if (!released_.exchange(true)) release_.set_value();
  }

 private:
  std::promise<void> held_, release_;
  std::atomic<bool> released_{false};
  std::thread thread_;
};

TEST_F(SendTest, AMutexNotGrantedGivesMinusOne) {
  idleThread(0);
  {
    TableHolder holder;
    EXPECT_EQ(GetThread(), -1);
  }
  EXPECT_EQ(GetThread(), 0) << "the list is untouched";
}

TEST_F(SendTest, WaitsForTheMutexAreNotCountedAgainstTheIdleWait) {
  idleThread(0);
  std::atomic<ULONG> result{1};
  std::atomic<bool> done{false};
  {
    TableHolder holder;
    std::thread writer([&] {
      result = SendTo(asking_.hwnd(), 6711, "hostA", "x");
      done = true;
    });
    // Well past the 21 counted waits of an empty list, the writer is still trying.
    std::this_thread::sleep_for(std::chrono::milliseconds(5000));
    EXPECT_FALSE(done.load());
    holder.release();
    writer.join();
  }
  EXPECT_EQ(result.load(), 0u);
  EXPECT_EQ(take(0).text, ComposeRequestText(6711, "hostA", "Ann", "x"));
}

TEST_F(SendTest, EachHostOfTheListGetsItsOwnRequestAndThreadInTurn) {
  idleThread(0);
  idleThread(1);
  EXPECT_EQ(SendTo(asking_.hwnd(), 7000, ";hostA;;hostB ;", "x"), 0u);
  EXPECT_EQ(take(0).text, ComposeRequestText(7000, "hostA", "Ann", "x"));
  EXPECT_EQ(take(1).text, ComposeRequestText(7000, "hostB ", "Ann", "x"));
}

TEST_F(SendTest, TheNameIsTakenWhenTheRequestIsBuilt) {
  idleThread(0);
  SendTo(asking_.hwnd(), 1, "h", "t");
  EXPECT_EQ(take(0).text, ComposeRequestText(1, "h", "Ann", "t"));
  gMyName.set("Bob");
  ReleaseThread(0);
  SendTo(asking_.hwnd(), 1, "h", "t");
  EXPECT_EQ(take(0).text, ComposeRequestText(1, "h", "Bob", "t"));
}

TEST_F(SendTest, AListWithoutAnyHostQueuesNothingAndFails) {
  idleThread(0);
  for (const char* hosts : {"", ";", ";;;"})
    EXPECT_EQ(SendTo(asking_.hwnd(), 6711, hosts, "x"), kSendFailed);
  EXPECT_EQ(SendTo(asking_.hwnd(), 6711, nullptr, "x"), kSendFailed);
  EXPECT_EQ(GetThread(), 0) << "the thread was never taken";
}

TEST_F(SendTest, NoIdleThreadWithinTheWaitFails) {
  EXPECT_EQ(SendTo(asking_.hwnd(), 6711, "hostA", "x"), kSendFailed);
}

TEST_F(SendTest, AThreadWhoseQueueDoesNotOpenGoesBackToTheIdleList) {
  idleThread(0, false);
  EXPECT_EQ(SendTo(asking_.hwnd(), 6711, "hostA", "x"), kSendFailed);
  EXPECT_TRUE(debugLogHas("Open Queue RC=" + std::to_string(ERROR_QUE_NAME_NOT_EXIST) +
                          ", Queue Handle=0"));
  EXPECT_EQ(GetThread(), 0);
}

TEST_F(SendTest, AThreadTakenWhenThePoolIsFullGoesBackToTheIdleList) {
  idleThread(0);
  void* hog = nullptr;
  for (std::size_t size = kSubMemSize; size >= 8; size /= 2)
    while (void* b = GetSubMem(gSubMemBase.load(), size)) hog = b;
  ASSERT_NE(hog, nullptr);
  EXPECT_EQ(SendTo(asking_.hwnd(), 6711, "hostA", "x"), kSendFailed);
  EXPECT_TRUE(debugLogHas("COMMS: no room in the pool for the request"));
  EXPECT_EQ(GetThread(), 0);
}

TEST_F(SendTest, AFailedWriteReturnsItsErrorAndTheThreadGoesBack) {
  idleThread(0);
  ASSERT_EQ(OpenQue(0), 0u);
  DosCloseQueue(queues_[0]);  // the reader is gone: writes fail
  queues_.clear();
  EXPECT_EQ(SendTo(asking_.hwnd(), 6711, "hostA", "x"), ERROR_QUE_INVALID_HANDLE);
  EXPECT_TRUE(debugLogHas("DosWriteQueue RC=" + std::to_string(ERROR_QUE_INVALID_HANDLE)));
  EXPECT_EQ(GetThread(), 0);
  // The block of the failed write went back: the whole pool is free.
  void* all = GetSubMem(gSubMemBase.load(), SubMemCapacity(gSubMemBase.load()));
  EXPECT_NE(all, nullptr);
  FreeSubMem(gSubMemBase.load(), all, SubMemCapacity(gSubMemBase.load()));
}

bool CompleteUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

TEST_F(SendTest, ALongTextIsCutToTheBufferAtACharacterBoundary) {
  idleThread(0);
  const std::string prefix = ComposeRequestText(6711, "h", "Ann", "");
  for (const std::string ch : {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
    for (std::size_t shift = 0; shift < 4; ++shift) {
      std::string text(shift, 'x');
      while (text.size() < kRequestTextBytes + 1000) text += ch;
      ASSERT_EQ(SendTo(asking_.hwnd(), 6711, "h", text.c_str()), 0u);
      const Element e = take(0);
      ReleaseThread(0);
      SCOPED_TRACE("character of " + std::to_string(ch.size()) + " bytes, shift " +
                   std::to_string(shift));
      EXPECT_LE(e.text.size(), kRequestTextBytes - 1);
      EXPECT_GT(e.text.size(), kRequestTextBytes - 1 - ch.size());
      EXPECT_EQ(e.text.substr(0, prefix.size()), prefix);
      const std::string sent = e.text.substr(prefix.size());
      EXPECT_EQ(sent, text.substr(0, sent.size()));
      EXPECT_TRUE(CompleteUtf8(sent));
    }
  }
}

TEST_F(SendTest, TextInASingleByteCodePageIsCutAtTheBufferOnly) {
  idleThread(0);
  const std::string text(kRequestTextBytes + 1000, '\xE9');  // Latin-1 e acute, not UTF-8
  ASSERT_EQ(SendTo(asking_.hwnd(), 6711, "h", text.c_str()), 0u);
  EXPECT_EQ(take(0).text.size(), kRequestTextBytes - 1);
}

// ---- Hand-offs off the calling thread ----

std::vector<PostedMessage> Only(const std::vector<PostedMessage>& all, ULONG msg) {
  std::vector<PostedMessage> picked;
  for (const PostedMessage& m : all)
    if (m.msg == msg) picked.push_back(m);
  return picked;
}

TEST_F(SendTest, AHandOffReturnsAtOnceAndReportsEachEntryInOrder) {
  idleThread(0);
  idleThread(1);
  std::vector<std::string> logged;
  std::mutex loggedMutex;
  std::vector<HandOffEntry> entries;
  for (const char* host : {"hostA", "hostB", "hostC"})
    entries.push_back({{7000}, host, {}, {}, [&, host](ULONG rc, const HandOffResult&) {
                         std::lock_guard lock(loggedMutex);
                         logged.push_back(std::string(host) + "=" + std::to_string(rc));
                       }});
  HandOff(asking_.hwnd(), "x", std::move(entries));
  // Two threads for three entries: the third waits for a thread, and the caller does not.
  ASSERT_TRUE(asking_.waitForCount(UM_HANDOFF, 2));
  EXPECT_TRUE(Only(asking_.messages(), UM_HANDOFF_DONE).empty());
  EXPECT_EQ(take(0).text, ComposeRequestText(7000, "hostA", "Ann", "x"));
  ReleaseThread(0);  // the waiting entry takes it at once
  ASSERT_TRUE(asking_.waitForCount(UM_HANDOFF_DONE, 1));
  EXPECT_EQ(take(1).text, ComposeRequestText(7000, "hostB", "Ann", "x"));
  EXPECT_EQ(take(0).text, ComposeRequestText(7000, "hostC", "Ann", "x"));

  const auto each = Only(asking_.messages(), UM_HANDOFF);
  ASSERT_EQ(each.size(), 3u);
  for (std::size_t i = 0; i < each.size(); ++i) {
    EXPECT_EQ(each[i].mp1, i);
    EXPECT_EQ(each[i].mp2, 0u);
  }
  const auto done = Only(asking_.messages(), UM_HANDOFF_DONE);
  EXPECT_EQ(done[0].mp1, 3u);
  EXPECT_EQ(done[0].mp2, 0u);
  EXPECT_EQ(logged, (std::vector<std::string>{"hostA=0", "hostB=0", "hostC=0"}));
}

// Batches given while the hand-off thread still waits for a sender thread go out after it, in
// the order they were given.
TEST_F(SendTest, BatchesGivenWhileTheHandOffThreadIsBusyGoOutInTheirOrder) {
  idleThread(0);
  const auto entry = [](const char* host) { return HandOffEntry{{7000}, host, {}, {}, {}}; };
  HandOff(asking_.hwnd(), "x", {entry("hostA"), entry("hostB")});
  // hostA has the only thread; hostB waits for it, and so the hand-off thread is busy.
  ASSERT_TRUE(asking_.waitForCount(UM_HANDOFF, 1));
  HandOff(asking_.hwnd(), "y", {entry("hostC")});
  HandOff(asking_.hwnd(), "z", {entry("hostD")});
  std::vector<std::string> sent;
  for (int i = 0; i < 4; ++i) {
    sent.push_back(take(0).text);
    ReleaseThread(0);
  }
  EXPECT_EQ(sent, (std::vector<std::string>{ComposeRequestText(7000, "hostA", "Ann", "x"),
                                            ComposeRequestText(7000, "hostB", "Ann", "x"),
                                            ComposeRequestText(7000, "hostC", "Ann", "y"),
                                            ComposeRequestText(7000, "hostD", "Ann", "z")}));
  ASSERT_TRUE(asking_.waitForCount(UM_HANDOFF_DONE, 3));
  std::vector<MPARAM> sizes;
  for (const auto& done : Only(asking_.messages(), UM_HANDOFF_DONE)) sizes.push_back(done.mp1);
  EXPECT_EQ(sizes, (std::vector<MPARAM>{2, 1, 1}));
}

TEST_F(SendTest, AHandOffTriesTheEntrysPortsInTurnAndCountsTheFailures) {
  idleThread(0, /*withQueue=*/false);  // its hand-off fails, and it goes back to the list
  idleThread(1);
  std::vector<std::string> before;
  HandOff(asking_.hwnd(), "t",
          {{{6712, 6711}, "h", {}, [&] { before.push_back("first"); }, {}},
           {{6712}, "h", {}, [&] { before.push_back("second"); }, {}}});
  ASSERT_TRUE(asking_.waitForCount(UM_HANDOFF_DONE, 1));
  EXPECT_EQ(take(1).text, ComposeRequestText(6711, "h", "Ann", "t"));
  const auto each = Only(asking_.messages(), UM_HANDOFF);
  ASSERT_EQ(each.size(), 2u);
  EXPECT_EQ(each[0].mp2, 0u) << "the second port went through";
  EXPECT_EQ(each[1].mp2, kSendFailed) << "thread 0 has no queue and thread 1 is still busy";
  EXPECT_EQ(Only(asking_.messages(), UM_HANDOFF_DONE)[0].mp2, 1u) << "one entry failed";
  EXPECT_EQ(before, (std::vector<std::string>{"first", "second"}));
}

TEST_F(SendTest, AnEmptyHandOffIsDoneWithoutAFailure) {
  HandOff(asking_.hwnd(), "t", {});
  ASSERT_TRUE(asking_.waitForCount(UM_HANDOFF_DONE, 1));
  const auto done = Only(asking_.messages(), UM_HANDOFF_DONE);
  EXPECT_EQ(done[0].mp1, 0u);
  EXPECT_EQ(done[0].mp2, 0u);
}

}  // namespace
