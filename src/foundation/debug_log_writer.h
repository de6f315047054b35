#pragma once
// The debug log's writer: one thread that owns the file, so that a caller never waits on it.
// Lines queue in memory (a bounded queue; when it is full, lines are counted and dropped, and
// one line later says how many). Callers wait until their line is written, except on threads
// that asked not to (the receive service), which only hand their lines over.
#include <cstddef>
#include <cstdint>
#include <string>

constexpr std::size_t kDebugLogQueueCapacity = 4096;

// Queues a formatted line for the file at path (deleting the file first when asked). Returns the
// line's number in the queue, 0 when the queue was full and the line was dropped.
std::uint64_t QueueDebugLine(std::string path, std::string line, bool deleteFirst);
// Waits (bounded) until line `number` has been written or given up. No wait for 0.
void WaitForDebugLine(std::uint64_t number);
// Whether callers on this thread wait for their lines (the default).
bool DebugLogCallersWait();
// From now on, callers on this thread hand their lines over without waiting.
void DebugLogWithoutWaiting();
// Waits (bounded) until everything queued so far has been written or given up.
void FlushDebugLog();
