/*
 * Converts between IPv4 addresses and text, asks the system resolver in both directions, and wraps
 * a few POSIX socket calls under other names. Addresses stay in network byte order throughout, so
 * they pass between the socket structures and the formatting without swapping. All ones marks a
 * failed conversion to an address; the functions returning names use an empty string, which
 * ReverseLookup replaces with the dotted form.
 */
#include "network/hostnames.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/settings.h"
#include "network/note_limits.h"

namespace {

void FormatDotted(ULONG addr, char* out, std::size_t size) {
  unsigned char b[4];
  // Copying the bytes in memory order gives the first octet first on any machine, because the
  // address is in network order.
  std::memcpy(b, &addr, sizeof b);
  std::snprintf(out, size, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}

}  // namespace

const char* CvtIP(ULONG addr) {
  static char sBuf[16];
  FormatDotted(addr, sBuf, sizeof sBuf);
  return sBuf;
}

std::string DottedIP(ULONG addr) {
  char buf[16];
  FormatDotted(addr, buf, sizeof buf);
  return buf;
}

ULONG DottedToAddress(const char* text) {
  if (text == nullptr) return INADDR_ALL_ONES;
  // inet_addr keeps no state of its own, so any thread may call it.
  return static_cast<ULONG>(inet_addr(text));
}

ULONG ResolveHost(const char* host) {
  if (host == nullptr || *host == '\0') return INADDR_ALL_ONES;
  ULONG addr = DottedToAddress(host);
  if (addr != INADDR_ALL_ONES) return addr;

  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &result) != 0 || result == nullptr) return INADDR_ALL_ONES;
  for (const addrinfo* ai = result; ai != nullptr; ai = ai->ai_next) {
    if (ai->ai_family == AF_INET && ai->ai_addr != nullptr) {
      sockaddr_in sin;
      std::memcpy(&sin, ai->ai_addr, sizeof sin);
      addr = sin.sin_addr.s_addr;
      break;
    }
  }
  freeaddrinfo(result);
  // Without an IPv4 entry in the list, addr still holds the all ones left by the dotted attempt.
  return addr;
}

std::string LookupAddress(ULONG addr) {
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  sin.sin_addr.s_addr = addr;
  char host[NI_MAXHOST];
  // NI_NAMEREQD makes an address without a name fail here instead of coming back as numeric text.
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&sin), sizeof sin, host, sizeof host, nullptr,
                  0, NI_NAMEREQD) != 0)
    return {};
  return host;
}

ULONG ReverseLookup(const ULONG* ip, std::string& host) {
  ULONG addr = 0;
  if (ip != nullptr) std::memcpy(&addr, ip, sizeof addr);
  host.clear();
  if (CheckYes(gReverseLookup.get())) host = LookupAddress(addr);
  if (host.empty()) host = DottedIP(addr);
  return 0;
}

std::string LocalHostName() {
  char name[kHostBytes + 1];
  if (gethostname(name, sizeof name) != 0) return {};
  // POSIX leaves it open whether a name cut to fit is terminated, so the last byte is set here.
  name[sizeof name - 1] = '\0';
  return name;
}

int WSAStartup(USHORT /*versionRequired*/, WSADATA* data) {
  // POSIX sockets need no start-up of their own.
  if (data != nullptr) data->unused = 0;
  return 0;
}

int closesocket(int s) {
  return ::close(s);
}

int WSAGetLastError() {
  // Read this straight after the failing call, since a later library call may change errno.
  return errno;
}
