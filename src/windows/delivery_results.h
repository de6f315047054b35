#pragma once
// What became of one send, recipient by recipient: the send and reply windows tag each
// recipient's requests, and the sender threads' tagged status events (network/messages.h) bring
// each host's result back. The results stay until the next send.
#include <QIcon>
#include <QString>
#include <string>
#include <vector>

#include "platform/window_handles.h"

class DeliveryResults {
 public:
  // kWaiting: no result yet; kHeld: not delivered now, the note waits to be tried again.
  enum class State { kWaiting, kSent, kAutoReplied, kFailed, kHeld };

  // Forgets the last send.
  void clear();
  // A recipient of this send; returns its tag for Recipient (network/send.h).
  ULONG add(const std::string& name);
  // After the recipient's SendTo: how many hosts were handed on, and the hosts whose hand-off
  // failed (a recipient without any host counts as one failed hand-off).
  void handedOff(ULONG tag, int queued, const std::vector<std::string>& failedHosts,
                 const std::string& reason);
  // A UM_STATUS; the recipient's index when it was one of this send's results, else -1.
  int status(MPARAM mp1, MPARAM mp2);

  int count() const { return static_cast<int>(entries_.size()); }
  ULONG tagOf(int index) const { return entries_.at(static_cast<std::size_t>(index)).tag; }
  State state(int index) const;
  // The reasons the recipient's note did not arrive (empty unless failed), one per line.
  std::string reasons(int index) const;
  // "Sent to 2 of 3 - Lee, Ann: Can not connect to HOST [127.0.0.1]"; while results are still
  // coming, the number waiting; empty before the first send.
  std::string summary() const;

 private:
  struct Entry {
    ULONG tag = 0;
    std::string name;
    bool handedOff = false;  // its SendTo has returned; results may come before that
    int expected = 0;        // hosts handed on
    int delivered = 0;
    int failedHosts = 0;  // of those handed on
    bool autoReplied = false;
    int held = 0;                       // hosts whose note waits
    std::vector<std::string> failures;  // reasons, hand-offs included
  };
  int indexOf(ULONG tag) const;
  std::vector<Entry> entries_;
};

// The mark beside a recipient (none while waiting; a clock while held) and its tooltip (with the
// next try, from the history's waiting notes).
QIcon DeliveryMark(DeliveryResults::State state);
QString DeliveryMarkTip(const DeliveryResults& results, int index);
