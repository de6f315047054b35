#pragma once
// The receive service: one thread that listens on the program's port, reads many connections
// side by side and hands each note to the main window as UM_NOTE.
#include <atomic>
#include <cstddef>
#include <functional>

#include "platform/types.h"
#include "platform/window_handles.h"

// Whether this process's receive service listens yet: a copy is announced to others only once
// it does, since a peer that finds it earlier would be refused.
enum class ReceiveState { kNotStarted, kStarting, kListening, kFailed };
ReceiveState CurrentReceiveState();
// Called on the receive thread when the service listens or gives up before it could; any
// thread may set or clear it.
void SetReceiveStateHook(std::function<void(ReceiveState)> hook);

// Creates the idle-list mutex, sets up the receive slot and starts RecvThread. 0 on success.
USHORT RecvInit(ULONG socketPort, HWND hwnd);
void RecvThread(ULONG ix);

// Ends the receive service RecvInit started: its thread leaves its start pause or its poll,
// closes every connection it holds (one not answered yet gets no answer) and its listener, and
// posts nothing more. True once the thread has ended, at once when none runs: the process is
// then as before its first RecvInit (state kNotStarted, the port free, the connection slots
// measured again when next asked). False when the thread did not end within timeoutMs (it may be
// waiting to hand on a note); it ends as soon as it gets to its poll. A service started while a
// stop is under way ends with it.
bool RecvStop(ULONG timeoutMs = 10000);

// How long a connection has, from its accept, to deliver its whole note; then it is closed
// without an answer. Milliseconds.
extern std::atomic<ULONG> gRecvNoteDeadlineMs;  // 10000

// How long the receive thread rests after it starts, before it listens. Milliseconds.
extern std::atomic<ULONG> gRecvStartPauseMs;  // 2000

// Failed accept calls so far (each is retried after a short rest).
extern std::atomic<unsigned long> gRecvAcceptFailures;

// How long a connection may stay silent after its accept before the first byte of its note;
// then it is closed without an answer. Milliseconds; the whole-note deadline applies after the
// first byte.
extern std::atomic<ULONG> gRecvFirstByteMs;  // 2000

// Connections read at the same time from one peer address; beyond them a new one is closed.
constexpr std::size_t kRecvMaxPerAddress = 8;

// Connections read at the same time in all: what the descriptor limit leaves beside a reserve for
// the program's own files, at most kRecvMaxSlots. The process's first call raises the soft limit
// to the hard one. The first call (and the first after RecvStop) measures; later ones return
// that. The program calls it at start-up.
std::size_t RecvConnectionSlots();
constexpr std::size_t kRecvMaxSlots = 1024;
constexpr std::size_t kRecvMinSlots = 16;
constexpr std::size_t kDescriptorReserve = 96;
