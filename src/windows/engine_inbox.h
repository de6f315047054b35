#pragma once
// The one way from the engine to the windows. The network threads post to this object's handle
// (it is the "main window" they were given); it turns each pool block into a value as the post
// arrives, gives the block back to its pool at once, and hands the value on, on the window
// thread, by a signal. No window reads a block's layout. A burst is handed on a few notes per
// event-loop turn, through one wake-up at a time, so the window thread keeps painting and
// answering input meanwhile and Qt's posted-event queue never holds the whole burst.
#include <QObject>
#include <deque>
#include <mutex>
#include <string>
#include <variant>

#include "network/note_parse.h"
#include "platform/window_handles.h"

// A note as the receive service took it off the wire.
struct ReceivedNote {
  std::string name;  // wire bytes, cut to the name's capacity
  std::string text;  // wire bytes
  ULONG addr = 0;    // the sender's IPv4 address, network byte order
  ULONG number = 0;  // the note's number in this run
};

// What a peer answered automatically to a note delivered to it.
struct ReceivedAutoReply {
  AutoReplyPayload payload;
  ULONG addr = 0;  // the peer's IPv4 address, network byte order
};

namespace inbox_detail {
// A block's value, with what giving the block back returned (for the debug log).
struct NoteValue {
  ReceivedNote note;
  APIRET freed;
};
struct AutoReplyValue {
  ReceivedAutoReply reply;
  APIRET freed;
};
struct StatusValue {
  ULONG code;
  ULONG value;
};
using EngineValue = std::variant<NoteValue, AutoReplyValue, StatusValue>;
}  // namespace inbox_detail

class EngineInbox : public QObject, public MessageTarget {
  Q_OBJECT

 public:
  // The program's one inbox, created on the window thread at its first use and kept for the
  // rest of the run (the network threads keep its handle).
  static EngineInbox& instance();

  HWND hwnd() const { return hwnd_; }

  // Any thread: takes the block's contents, gives the block back, queues the value.
  void deliver(ULONG msg, MPARAM mp1, MPARAM mp2) override;

  // Notes and auto-replies handed on per event-loop turn (statuses, being cheap, ride along up
  // to kValuesPerTurn).
  static constexpr int kWindowsPerTurn = 4;
  static constexpr int kValuesPerTurn = 64;

 signals:
  void noteReceived(const ReceivedNote& note);
  void autoReplyReceived(const ReceivedAutoReply& reply);
  void statusReceived(ULONG code, ULONG value);

 protected:
  bool event(QEvent* e) override;

 private:
  EngineInbox();
  // On the window thread: hands on the values of one turn; true when more are queued.
  bool handOnSome();

  HWND hwnd_ = 0;
  std::mutex lock_;
  std::deque<inbox_detail::EngineValue> queued_;  // in the order the threads posted them
  bool wakeUpPosted_ = false;                     // one wake-up in Qt's queue at most
};

// The values of a received note's and an auto-reply's blocks, as the inbox makes them.
ReceivedNote NoteFromBlock(const RecvMsg* block);
ReceivedAutoReply AutoReplyFromBlock(const RecvMsg* block);
