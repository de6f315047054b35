#pragma once
// User window messages and the status codes that the network threads post.
#include "platform/window_handles.h"

constexpr ULONG UM_STATUS = WM_USER + 1;     // mp1 status code, mp2 its value
constexpr ULONG UM_NOTE = WM_USER + 2;       // mp1 RecvMsg block, mp2 its size
constexpr ULONG UM_REPLYADDR = WM_USER + 3;  // mp1 IPv4 address (network order), mp2 0
constexpr ULONG UM_AUTOREPLY = WM_USER + 4;  // mp1 RecvMsg block, mp2 its size
constexpr ULONG UM_RESTORE = WM_USER + 5;    // 0, 0
constexpr ULONG UM_REPLYTEXT = WM_USER + 6;  // mp1 MsgText block, mp2 0

enum StatusCode : ULONG {
  ST_SENT = 1,
  ST_NOT_SENT = 2,
  ST_SEND_READY = 3,
  ST_SEND_EXIT = 4,
  ST_TCP_ERROR = 5,
  ST_SOCKET_ERROR = 6,
  ST_HOST_NOT_FOUND = 7,
  ST_NO_SOCKETS = 8,
  ST_CONNECT_ERROR = 9,
  ST_CONNECTED = 10,
  ST_SEND_ERROR = 11,
  ST_QUEUED = 12,
  ST_BIND_ERROR = 13,
  ST_LISTEN_ERROR = 14,
  ST_SEND_STARTING = 15,
  ST_RECV_STARTING = 16,
  ST_RECV_READY = 17,
  ST_CLEAR = 18,
  ST_RECV_REFUSED = 19,  // notes refused for want of room since the last such status
};

// A sender thread's UM_STATUS to the asking window carries the request's tag (Recipient, in
// network/send.h) above the 32-bit code, a failure's reason above the tag, and a flag when the
// peer answered with an auto-reply; the main window's copy carries the code alone. Readers take
// the code from the low 32 bits.
static_assert(sizeof(MPARAM) >= 8, "the tag rides above the status code");
constexpr MPARAM kStatusAutoReplied = MPARAM{1} << 63;
constexpr ULONG kStatusTagMask = 0x07FFFFFFu;
constexpr MPARAM TaggedStatus(ULONG code, ULONG tag) {
  return (MPARAM{tag & kStatusTagMask} << 32) | code;
}
constexpr ULONG StatusCodeOf(MPARAM mp1) {
  return static_cast<ULONG>(mp1);
}
constexpr ULONG StatusTagOf(MPARAM mp1) {
  return static_cast<ULONG>(mp1 >> 32) & kStatusTagMask;
}

// What the sender thread saw of a failure beyond its status code.
enum FailureReason : ULONG {
  kReasonNone = 0,
  kReasonRefused,          // the peer's host refused the connection
  kReasonNoRoute,          // no route to the host or its network
  kReasonConnectTimedOut,  // the connection was not made within the connect bound
  kReasonNoAnswer,         // connected and sent, but nothing came back within the answer bound
  kReasonNameNotFound,     // the host name has no address
};
constexpr MPARAM StatusReason(ULONG reason) {
  return MPARAM{reason & 0x7u} << 59;
}
constexpr ULONG StatusReasonOf(MPARAM mp1) {
  return static_cast<ULONG>(mp1 >> 59) & 0x7u;
}
// A failure after which the note waits to be tried again (the history's waiting notes).
constexpr MPARAM kStatusWaits = MPARAM{1} << 62;
constexpr bool StatusWaits(MPARAM mp1) {
  return (mp1 & kStatusWaits) != 0;
}
constexpr bool StatusAutoReplied(MPARAM mp1) {
  return (mp1 & kStatusAutoReplied) != 0;
}

// Whether a status code ends the work on a request: delivered, or why not.
constexpr bool IsDeliveryResult(ULONG code) {
  return code == ST_SENT || code == ST_NOT_SENT || code == ST_HOST_NOT_FOUND ||
         code == ST_NO_SOCKETS || code == ST_CONNECT_ERROR || code == ST_SEND_ERROR;
}
