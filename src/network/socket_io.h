#pragma once
// Bounded waits on blocking sockets, shared by the receive service and the sender threads.
#include <netinet/in.h>

#include "platform/types.h"

// True when fd became ready for `events` (POLLIN, POLLOUT) within timeoutMs, false on time-out
// or error.
bool WaitForSocket(int fd, short events, ULONG timeoutMs);
// Connects, giving up after timeoutMs. 0 on success, else -1 with errno set (ETIMEDOUT).
int ConnectWithin(int fd, const sockaddr_in& address, ULONG timeoutMs);
