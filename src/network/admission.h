#pragma once
// Which connections the receive service reads, and for how long, kept apart from the sockets:
// the slots, the connections one address may hold, the first-byte bound of a silent connection
// and the whole-note deadline, and which silent connection makes room when the slots are full.
// The service tells it what became of each connection and does what it answers.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/types.h"

class Admission {
 public:
  using Clock = std::chrono::steady_clock;
  using Id = std::uint64_t;

  Admission(std::size_t slots, std::size_t perAddress);

  // The bounds, from a connection's accept: for its first byte, and for its whole note and
  // answer. Read whenever a deadline is looked at.
  void setBounds(Clock::duration firstByte, Clock::duration wholeNote);

  enum class Verdict { kRoom, kTooManyFromAddress, kSlotsFull };
  // Whether a new connection from addr may be read now; with kSlotsFull, only once one of the
  // silent connections has made room.
  Verdict ask(ULONG addr) const;
  // The silent connections (nothing heard, no answer going), the one silent longest first.
  std::vector<Id> silentLongestFirst() const;

  // A slot taken for a connection accepted at `now`.
  Id admit(ULONG addr, Clock::time_point now);
  void heard(Id id);      // a byte came
  void answering(Id id);  // its note is in and its answer goes out
  void release(Id id);    // closed: its slot is free

  // When the connection is closed without an answer (or with its answer untaken).
  Clock::time_point deadline(Id id) const;
  // The soonest deadline of all (Clock::time_point::max() without connections).
  Clock::time_point nextDeadline() const;
  // The connections past their deadline at `now`, in the order they were accepted.
  std::vector<Id> expired(Clock::time_point now) const;

  std::size_t taken() const { return slots_.size(); }
  std::size_t capacity() const { return capacity_; }
  std::size_t from(ULONG addr) const;

 private:
  struct Slot {
    Id id;
    ULONG addr;
    Clock::time_point accepted;
    bool heard = false;
    bool answering = false;
  };
  const Slot* find(Id id) const;
  Slot* find(Id id);
  Clock::time_point deadlineOf(const Slot& s) const;

  std::size_t capacity_;
  std::size_t perAddress_;
  Clock::duration firstByte_ = std::chrono::seconds(2);
  Clock::duration wholeNote_ = std::chrono::seconds(10);
  std::vector<Slot> slots_;  // in the order accepted
  Id lastId_ = 0;
};
