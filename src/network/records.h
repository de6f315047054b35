#pragma once
// Records that travel between threads in pool blocks, and the thread table.
#include <cstddef>
#include <cstdint>

#include "platform/control.h"
#include "platform/queues.h"
#include "platform/window_handles.h"

// A received note or an auto-reply payload: the header of a pool block of (data length + 32)
// bytes. msg holds the data and a terminating zero and runs to the end of the block.
struct RecvMsg {
  void* ptr;        // the block's own address
  ULONG len;        // the block's size as allocated
  ULONG addr;       // peer IPv4 address, network byte order
  ULONG jotpinnum;  // note number, or the sender thread's auto-reply count
  char msg[4];
};
constexpr std::size_t kRecvMsgExtra = 32;
static_assert(offsetof(RecvMsg, msg) + 1 <= kRecvMsgExtra);

// A request record (and the block handed to a reply window), in its two overlaid forms.
struct MsgParm {
  ULONG type;
  USHORT set;
  USHORT len;
  HWND hwnd;
  ULONG tag;
  ULONG data;
};
struct MsgText {
  ULONG type;    // 1
  USHORT ftype;  // 0
  USHORT len;    // the block's size in bytes
  HWND hwnd;     // the window that asked for the work
  ULONG tag;     // the asking window's mark for the request; 0 for none
  // Zero-terminated. A send request's text may be followed by the recipient's display name and
  // its zero. A block is only as long as its texts need.
  char msgtext[2048];
};
union MsgQue {
  MsgParm parm;
  MsgText text;
};
constexpr std::size_t kMsgTextHeader = offsetof(MsgText, msgtext);
// Size of a MsgText block for a text of textLen bytes and its terminating zero.
constexpr std::size_t MsgTextBlockSize(std::size_t textLen) {
  return kMsgTextHeader + textLen + 1;
}

constexpr ULONG CP_SEND_MSG = 1000;
constexpr ULONG CP_CLOSE_THREAD = 1001;

// Thread table entry.
struct PIDQUE {
  ULONG index;
  TID stid;
  ULONG sready;
  TID rtid;
  PID pid;
  HWND hwnd;
  HQUEUE que;
  ULONG socket;
  PIDQUE* next;
};

constexpr int kThreadTableSize = 66;
constexpr int kRecvSlot = 65;
constexpr int kMaxSenderThreads = 64;
