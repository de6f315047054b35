#pragma once
// Send requests: the entry through which a window hands a note to the sender pool.
#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/window_handles.h"

constexpr ULONG kSendFailed = 65535;
// What the send and reply windows show, and the note log records, for a failed hand-off.
constexpr char kHandOffFailed[] = "Error Sending to Thread";

// Whom a request is for, as the asking window knows it. The tag (below 2^27; 0 for none) comes
// back above the code of the request's status events to that window (StatusTagOf); the sender
// thread puts the name into the note log's "Not delivered" record when delivery fails.
struct Recipient {
  ULONG tag = 0;
  std::string name;
  bool reply = false;  // a reply to a received note, as the history tells it
  // The person the history files the request under, first name first, when it is not `name`
  // (a reply goes to a host; the book shows its names last name first).
  std::string person{};
};

// What became of each host of one SendTo call.
struct HandOffResult {
  int queued = 0;                        // requests written to a sender thread's queue
  std::vector<std::string> failedHosts;  // hosts whose request no thread took
};

// Queues one request per host of the ";"-separated list. 0 when every host's request was
// queued; else the first failure: 65535 no thread, queue or pool room (or no host at all), or
// the queue write's error. A host whose hand-off failed is listed in *handOff.
ULONG SendTo(HWND hwnd, ULONG port, const char* hosts, const char* msg);
ULONG SendTo(HWND hwnd, ULONG port, const char* hosts, const char* msg, const Recipient& to,
             HandOffResult* handOff);
// One request for one host to the idle sender thread that waited longest (to thread
// `preferred` when it is idle), without waiting for one: the thread's index, -2 when no thread is
// idle, or the negated error of the write. The sender's name is gMyName.
LONG QueueNote(HWND hwnd, ULONG port, const std::string& host, const char* msg, const Recipient& to,
               LONG preferred = -1);
USHORT SockSendMsg(ULONG socketPort, HWND hwnd, ULONG len, const char* data);
USHORT SockSendMsg(ULONG socketPort, HWND hwnd, ULONG len, const char* data, const Recipient& to);

// A new tag for Recipient, never 0, unique within the run.
ULONG NextRequestTag();
APIRET OpenQue(ULONG ix);
