#pragma once
// Helpers of the network tests: an engine set up in a temporary folder, a main window that copies
// and frees the blocks it is given, loopback clients and a scripted fake peer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/pool.h"
#include "support/support.h"

// What a RecvMsg block carried, copied before the block went back to the pool.
struct BlockCopy {
  ULONG msg;  // UM_NOTE or UM_AUTOREPLY
  ULONG len;
  ULONG addr;
  ULONG jotpinnum;
  ULONG mp2;
  bool ownAddress;   // ptr named the block itself
  std::string data;  // msg up to its terminating zero
  bool terminated;   // a zero byte followed the data within the block
};

// A main-window mailbox that copies every UM_NOTE and UM_AUTOREPLY block and frees it.
class BlockBox {
 public:
  BlockBox();
  HWND hwnd() const { return box_.hwnd(); }
  Mailbox& box() { return box_; }
  std::vector<BlockCopy> blocks() const;
  // Waits until `count` blocks of kind msg have come; they are returned in order of arrival.
  std::vector<BlockCopy> waitBlocks(ULONG msg, std::size_t count,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(20));

 private:
  mutable std::mutex mutex_;
  std::vector<BlockCopy> blocks_;
  Mailbox box_;
};

// The engine's tunable bounds as a test found them, put back when it ends.
class SavedBounds {
 public:
  SavedBounds();
  ~SavedBounds();

 private:
  ULONG recvNoteDeadline_, recvStartPause_, recvFirstByte_, floodWindow_, connectTimeout_,
      answerTimeout_, nameLookupBound_;
};

// Engine state for one test: every setting as start-up loads it from a profile not written yet,
// in a temporary folder; the debug log on; a name. Each test ends what it started, so the tests
// of one process pass in any order.
class NetworkTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Ends the receive service and the idle sender threads the test started; before the process
  // ends and its settings are torn down, lets the others finish what they were writing.
  void TearDown() override;
  std::string debugLog() const;
  std::size_t debugLineCount(const std::string& line) const;
  bool debugLogHas(const std::string& line) const;
  // The first of `lines` that the debug log, from byte `from` on, does not hold after the one
  // before it; "" when all come in this order. An entry ending in "*" stands for any line that
  // begins with the rest.
  std::string firstLineOutOfOrder(const std::vector<std::string>& lines,
                                  std::size_t from = 0) const;
  // Waits (bounded) until the debug log holds the line.
  bool waitForDebugLine(const std::string& line,
                        std::chrono::milliseconds timeout = std::chrono::seconds(20),
                        std::size_t count = 1) const;
  // Starts the receive service with `main` as main window; waits for RECEIVE Thread READY.
  void startReceive(unsigned short port, Mailbox& main);
  // Starts sender thread ix and waits for its first ST_CLEAR at `main`.
  void startSender(ULONG ix, Mailbox& main);

  TempDir dir_;
  SavedBounds bounds_;

 private:
  // Ends idle sender thread ix, taken off the idle list; true once it has written its exit
  // status's debug line, the last thing it does whatever became of its windows.
  bool endSender(ULONG ix);
};

std::vector<ULONG> StatusValues(const Mailbox& box, ULONG code);
// Asks sender thread ix, taken off the idle list, to end, with its queue's CP_CLOSE_THREAD
// request marked for `asking`; false when the request could not be written.
bool WriteCloseRequest(ULONG ix, HWND asking);
// Ends sender thread ix, taken off the idle list; true once it has reported ST_SEND_EXIT to
// `main`.
bool CloseSender(ULONG ix, Mailbox& main);
// Waits until the mailbox has seen status `code` at least `count` times.
bool WaitStatus(Mailbox& box, ULONG code, std::size_t count = 1,
                std::chrono::milliseconds timeout = std::chrono::seconds(20));

ULONG Loopback();                            // 127.0.0.1 in network byte order
ULONG LoopbackAddress(int b, int c, int d);  // 127.b.c.d in network byte order

// A client connection to 127.0.0.1:port (no delay, reads bounded to 20 s).
class Client {
 public:
  explicit Client(unsigned short port);
  // From another loopback address (127.x.y.z in network byte order).
  Client(unsigned short port, ULONG from);
  ~Client();
  bool connected() const { return fd_ >= 0; }
  void send(const std::string& bytes);
  void shutdownWrite();
  // Reads until the peer closes (or 20 s pass); true when it closed without an error.
  std::string readAll(bool* closedCleanly = nullptr);
  // Reads until n bytes are in, the peer closes or 20 s pass.
  std::string read(std::size_t n);
  // True while the service holds the connection open without having answered or closed it.
  bool stillOpen() const;
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// Sends one note over a fresh connection and returns the whole answer.
std::string SendRawNote(unsigned short port, const std::string& bytes);

// The wire form of a note.

// A peer that accepts connections on 127.0.0.1, reads each note and answers with a script.
class FakePeer {
 public:
  struct Script {
    std::vector<std::string> segments;  // written one after another, with a short pause
    bool close = true;                  // close after answering, else hold until destroyed
    bool read = true;                   // read the note before answering
  };
  FakePeer(std::vector<Script> scripts);
  ~FakePeer();
  unsigned short port() const { return port_; }
  // The notes read so far, one per connection.
  std::vector<std::string> notes() const;
  bool waitNotes(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20));

 private:
  void run();
  int listen_ = -1;
  unsigned short port_ = 0;
  std::vector<Script> scripts_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::string> notes_;
  std::vector<int> held_;
  std::thread thread_;
};

// Creates a pool of `size` bytes as gSubMemBase (before any sender thread starts).
void MakePool(std::size_t size);
