#pragma once
// The one way from the engine to the windows. The network threads post to this object's handle
// (it is the "main window" they were given); it turns each pool block into a value as the post
// arrives, gives the block back to its pool at once, and hands the value on, on the window
// thread, by a signal. No window reads a block's layout.
#include <QObject>
#include <string>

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

class EngineInbox : public QObject, public MessageTarget {
  Q_OBJECT

 public:
  // The program's one inbox, created on the window thread at its first use and kept for the
  // rest of the run (the network threads keep its handle).
  static EngineInbox& instance();

  HWND hwnd() const { return hwnd_; }

  // Any thread: takes the block's contents, gives the block back, queues the value.
  void deliver(ULONG msg, MPARAM mp1, MPARAM mp2) override;

 signals:
  void noteReceived(const ReceivedNote& note);
  void autoReplyReceived(const ReceivedAutoReply& reply);
  void statusReceived(ULONG code, ULONG value);

 protected:
  bool event(QEvent* e) override;

 private:
  EngineInbox();
  HWND hwnd_ = 0;
};

// The values of a received note's and an auto-reply's blocks, as the inbox makes them.
ReceivedNote NoteFromBlock(const RecvMsg* block);
ReceivedAutoReply AutoReplyFromBlock(const RecvMsg* block);
