#pragma once
// RecvMsg blocks: a received note or an auto-reply payload, copied into a pool block and posted
// to the main window, which gives the block back.
#include <cstddef>

#include "network/records.h"
#include "platform/window_handles.h"

// The size of the message pool: room for a note of the longest kind in every receive slot, so
// every note the slots admit has its block, beside the base size for the senders' blocks.
std::size_t MessagePoolSize();

// A pool block of length + 32 bytes holding the data and a terminating zero; nullptr when the
// pool has no room.
RecvMsg* NewRecvMsg(const char* data, std::size_t length, ULONG addr, ULONG number);

// The debug line of a received note whose every post was refused.
constexpr char kNoteLostLine[] = "Error Posting JOTPIN Message to main window! - Msg lost!";

// Posts the block to hwnd as msg (mp2 its size), up to 50 times 100 ms apart. When every post
// is refused, writes lostLine to the debug log and gives the block back to the pool.
void HandOnRecvMsg(HWND hwnd, ULONG msg, RecvMsg* block, const char* lostLine);
