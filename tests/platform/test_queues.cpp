// Named priority queues: names, priority order, arrival order, blocking reads.
#include <gtest/gtest.h>

#include <thread>

#include "platform/control.h"
#include "platform/queues.h"

namespace {

// Exercises the named queues through their handles: one handle creates and owns a queue, others
// open it by name to write, and reads take elements off in the queue's order. ReadOne gathers what
// a read returns into one value so that the tests can compare code, length, pointer and priority.
// The threaded tests use an event to know that the consumer is running, and join it before they
// look at its results.
struct Read {
  ULONG code;
  ULONG length;
  void* data;
  BYTE priority;
};

Read ReadOne(HQUEUE q) {
  REQUESTDATA request{};
  Read r{};
  EXPECT_EQ(DosReadQueue(q, &request, &r.length, &r.data, 0, &r.priority), 0u);
  // The code given as the second argument of DosWriteQueue comes back in the request's ulData.
  r.code = request.ulData;
  return r;
}

TEST(Queues, NamesCreateOpenAndClose) {
  const std::string name = "\\QUEUES\\JOTPIN2\\JOTPIN0.QUE";
  HQUEUE reader = 0;
  ASSERT_EQ(DosCreateQueue(&reader, QUE_PRIORITY, name), 0u);
  HQUEUE again = 0;
  EXPECT_EQ(DosCreateQueue(&again, QUE_PRIORITY, name), ERROR_QUE_DUPLICATE);
  PID owner = 0;
  HQUEUE writer = 0;
  // The name was created in capitals and is found in small letters, so lookup must ignore case.
  EXPECT_EQ(DosOpenQueue(&owner, &writer, "\\queues\\jotpin2\\jotpin0.que"), 0u);
  EXPECT_NE(owner, 0u);
  EXPECT_NE(writer, reader);
  HQUEUE none = 0;
  EXPECT_EQ(DosOpenQueue(&owner, &none, "\\QUEUES\\JOTPIN2\\JOTPIN1.QUE"),
            ERROR_QUE_NAME_NOT_EXIST);
  EXPECT_EQ(DosCloseQueue(writer), 0u);  // a write handle only releases itself
  EXPECT_EQ(DosOpenQueue(&owner, &writer, name), 0u);
  EXPECT_EQ(DosCloseQueue(reader), 0u);  // the owner's close removes the name
  EXPECT_EQ(DosOpenQueue(&owner, &none, name), ERROR_QUE_NAME_NOT_EXIST);
  int x = 0;
  // After the owner's close the write handle can no longer write, yet it still exists and has to
  // be closed once; a second close then reports an invalid handle.
  EXPECT_NE(DosWriteQueue(writer, 1, 4, &x, 7), 0u);
  EXPECT_EQ(DosCloseQueue(writer), 0u);
  EXPECT_EQ(DosCloseQueue(writer), ERROR_QUE_INVALID_HANDLE);
  EXPECT_EQ(DosCreateQueue(&reader, QUE_PRIORITY, name), 0u);  // the name is free again
  EXPECT_EQ(DosCloseQueue(reader), 0u);
}

TEST(Queues, PriorityThenArrivalOrder) {
  HQUEUE reader = 0;
  HQUEUE writer = 0;
  PID owner = 0;
  ASSERT_EQ(DosCreateQueue(&reader, QUE_PRIORITY, "Q.PRIO"), 0u);
  ASSERT_EQ(DosOpenQueue(&owner, &writer, "Q.PRIO"), 0u);
  int blocks[6] = {};
  const struct {
    ULONG code;
    ULONG priority;
  } writes[] = {{1, 0}, {2, 7}, {3, 3}, {4, 7}, {5, 0}, {6, 15}};
  for (int i = 0; i < 6; ++i)
    ASSERT_EQ(DosWriteQueue(writer, writes[i].code, 10 + i, &blocks[i], writes[i].priority), 0u);
  // Highest priority first: 6 has 15, then 2 and 4 share 7 and keep their arrival order, then 3
  // with 3, and last 1 and 5 with 0.
  const ULONG expected[] = {6, 2, 4, 3, 1, 5};
  for (ULONG code : expected) {
    Read r = ReadOne(reader);
    EXPECT_EQ(r.code, code);
    EXPECT_EQ(r.data, &blocks[code - 1]);  // the pointer itself, not a copy
    EXPECT_EQ(r.length, 10 + code - 1);
    EXPECT_EQ(r.priority, writes[code - 1].priority);
  }
  DosCloseQueue(writer);
  DosCloseQueue(reader);
}

TEST(Queues, FifoQueueIgnoresPriority) {
  HQUEUE reader = 0;
  ASSERT_EQ(DosCreateQueue(&reader, QUE_FIFO, "Q.FIFO"), 0u);
  // The creating handle can write as well as read, so no second handle is needed here.
  ASSERT_EQ(DosWriteQueue(reader, 1, 0, nullptr, 0), 0u);
  // Under QUE_PRIORITY this element with priority 9 would overtake the first one; here it must
  // stay second.
  ASSERT_EQ(DosWriteQueue(reader, 2, 0, nullptr, 9), 0u);
  EXPECT_EQ(ReadOne(reader).code, 1u);
  EXPECT_EQ(ReadOne(reader).code, 2u);
  DosCloseQueue(reader);
}

TEST(Queues, ReadBlocksUntilAnElementArrives) {
  HQUEUE reader = 0;
  ASSERT_EQ(DosCreateQueue(&reader, QUE_PRIORITY, "Q.BLOCK"), 0u);
  // Needs no lock: the consumer alone touches it until the join, and the main thread reads it
  // afterwards.
  std::vector<ULONG> got;
  EventSem started;
  std::thread consumer([&] {
    started.post();
    for (int i = 0; i < 100; ++i) got.push_back(ReadOne(reader).code);
  });
  ASSERT_EQ(started.wait(20000), 0u);
  std::thread producer([] {
    HQUEUE writer = 0;
    PID owner = 0;
    ASSERT_EQ(DosOpenQueue(&owner, &writer, "Q.BLOCK"), 0u);
    for (ULONG i = 0; i < 100; ++i) {
      // One priority for every element, so arrival order alone decides and the value read at
      // position i must be i.
      ASSERT_EQ(DosWriteQueue(writer, i, 0, nullptr, 7), 0u);
      if (i % 10 == 0) std::this_thread::yield();
    }
    DosCloseQueue(writer);
  });
  producer.join();
  consumer.join();
  ASSERT_EQ(got.size(), 100u);
  for (ULONG i = 0; i < 100; ++i) EXPECT_EQ(got[i], i);
  DosCloseQueue(reader);
}

TEST(Queues, ClosingWakesABlockedReader) {
  HQUEUE reader = 0;
  ASSERT_EQ(DosCreateQueue(&reader, QUE_PRIORITY, "Q.CLOSE"), 0u);
  // Starts as 0, the success code, so the final check passes only if the read came back with an
  // error.
  std::atomic<APIRET> result{0};
  EventSem started;
  std::thread consumer([&] {
    REQUESTDATA request{};
    ULONG length = 0;
    void* data = nullptr;
    BYTE priority = 0;
    started.post();
    result = DosReadQueue(reader, &request, &length, &data, 0, &priority);
  });
  ASSERT_EQ(started.wait(20000), 0u);
  // The reader may not have blocked yet; either way it must come back with an error.
  HQUEUE copy = reader;
  DosCloseQueue(copy);
  consumer.join();
  EXPECT_NE(result.load(), 0u);
}

}  // namespace
