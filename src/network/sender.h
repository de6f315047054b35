#pragma once
// The sender thread pool: each thread owns a named request queue and delivers one note per
// request; idle threads wait in a first-in first-out list.
#include <atomic>
#include <cstdint>
#include <string>

#include "network/records.h"
#include "platform/control.h"

extern PIDQUE gPorts[kThreadTableSize];
extern MutexSem* gThreadTbl;
extern PIDQUE* gTblTop;
extern PIDQUE* gTblBot;
extern const char* const gJotpinQueue;  // "\\QUEUES\\JOTPIN2\\JOTPIN%ld.QUE"

// The name of sender thread ix's request queue, from gJotpinQueue.
std::string QueueName(ULONG ix);

// The table entry fields that the writer and the sender thread both touch (stid, sready, que,
// pid) are read and written through this.
template <class T>
std::atomic_ref<T> Shared(T& field) {
  return std::atomic_ref<T>(field);
}

// Clamps a "Threads" value to 1..64.
int SenderThreadCount(long configured);

// Starts sender thread `index` and returns once it has joined the idle list and reported so (or
// has ended, or a 10 s bound has passed): threads started one after another are given work in
// the order of their indexes.
USHORT SockInit(ULONG index, HWND hwnd);
void SendThread(ULONG ix);
// The index of the idle thread that waited longest, removed from the list; -2 when the list is
// empty; -1 when the mutex was not granted within 100 ms.
LONG GetThread();
// Thread ix taken off the idle list wherever it stands there, the others keeping their order;
// -2 when it is not on the list; -1 when the mutex was not granted within 100 ms.
LONG GetThread(ULONG ix);
void ReleaseThread(ULONG threadIndex);
// A count of ReleaseThread calls, read before GetThread so that a release in between is seen.
std::uint64_t IdleGeneration();
// True as soon as a thread has been released since `seen`; false after `ms` without one.
bool WaitForIdleThread(std::uint64_t seen, ULONG ms);

// Called on a sender thread each time it has joined the idle list and said so (status 18), just
// before it waits for its next request: a caller that keeps its own list of requests can give the
// thread the next one there and then, with no other thread woken for the hand-off. Set it before
// the threads are given work; nullptr (the default) calls nothing.
using SenderIdleHook = void (*)(ULONG ix);
void SetSenderIdleHook(SenderIdleHook hook);

// Creates gThreadTbl and points the idle list's tail at entry 0, once per process. RecvInit and
// SockInit call it, so senders also work in a process without a receive service.
void InitThreadTable();

// Bounds of a sender thread's waits, in milliseconds: the connect (then status 9), and the
// answer, read until the peer closes or 4096 bytes are in (nothing by then: status 2).
extern std::atomic<ULONG> gConnectTimeoutMs;  // 15000
extern std::atomic<ULONG> gAnswerTimeoutMs;   // 30000
