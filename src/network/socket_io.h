#pragma once
// Bounded waits on blocking sockets, shared by the receive service and the sender threads.
#include <netinet/in.h>

#include "platform/types.h"

// True when fd became ready for `events` (POLLIN, POLLOUT) within timeoutMs, false on time-out
// or error.
bool WaitForSocket(int fd, short events, ULONG timeoutMs);
// Sets the socket's SO_SNDTIMEO or SO_RCVTIMEO to timeoutMs (0: the shortest wait, never none).
bool SetSocketTimeout(int fd, int option, ULONG timeoutMs);
// Connects a blocking socket, giving up after timeoutMs. 0 on success, else -1 with errno set
// (ETIMEDOUT). Leaves the socket's send time-out at timeoutMs.
int ConnectWithin(int fd, const sockaddr_in& address, ULONG timeoutMs);
// Why the receive service's socket on `port` (all addresses) cannot be had right now: 0 when a
// trial bind succeeds, else its errno (EADDRINUSE: another program listens there).
int PortBindError(ULONG port);
