#pragma once
// The sender thread pool: each thread owns a named request queue and delivers one note per
// request; idle threads wait in a first-in first-out list.
#include "network/records.h"
#include "platform/control.h"

extern PIDQUE gPorts[kThreadTableSize];
extern MutexSem* gThreadTbl;
extern PIDQUE* gTblTop;
extern PIDQUE* gTblBot;
extern const char* const gJotpinQueue;  // "\\QUEUES\\JOTPIN2\\JOTPIN%ld.QUE"

// Clamps a "Threads" value to 1..64.
int SenderThreadCount(long configured);

USHORT SockInit(ULONG index, HWND hwnd);
void SendThread(ULONG ix);
// The index of the idle thread that waited longest, removed from the list; -2 when the list is
// empty; -1 when the mutex was not granted within 100 ms.
LONG GetThread();
void ReleaseThread(ULONG threadIndex);
