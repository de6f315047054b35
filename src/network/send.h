#pragma once
// Send requests: the entry through which a window hands a note to the sender pool.
#include "platform/types.h"
#include "platform/window_handles.h"

constexpr ULONG kSendFailed = 65535;

// Queues one request per host of the ";"-separated list. The result of the last host's
// SockSendMsg: 0 queued, 65535 no thread or queue (or no host at all), else the write's error.
ULONG SendTo(HWND hwnd, ULONG port, const char* hosts, const char* msg);
USHORT SockSendMsg(ULONG socketPort, HWND hwnd, ULONG len, const char* data);
APIRET OpenQue(ULONG ix);
