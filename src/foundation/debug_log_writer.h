#pragma once
// The debug log's writer. Lines queue in memory, in the order of the calls (a bounded queue;
// when it is full, lines are counted and dropped, and one line later says how many). A caller
// writes what is queued itself, its own line included, before it goes on; threads that asked
// not to wait (the receive service) leave their lines to a thread of the writer's own, so a
// locked or slow file never holds them.
#include <cstddef>
#include <string>

constexpr std::size_t kDebugLogQueueCapacity = 4096;

// Queues a formatted line for the file at path (deleting the file first when asked) and, unless
// this thread asked not to wait, writes it out.
void WriteDebugLine(std::string path, std::string line, bool deleteFirst);
// From now on, lines of this thread are handed over without waiting.
void DebugLogWithoutWaiting();
// Writes (or gives up on) everything queued so far.
void FlushDebugLog();
