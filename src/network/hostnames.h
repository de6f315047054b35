#pragma once
// IPv4 addresses (32-bit, network byte order) and host names, and the thin socket layer.
#include <string>

#include "platform/types.h"

constexpr ULONG INADDR_ALL_ONES = 0xFFFFFFFFu;

// Dotted form "%d.%d.%d.%d" of the bytes in memory order, in one static buffer (window thread).
const char* CvtIP(ULONG addr);
// The same into a caller's string (any thread).
std::string DottedIP(ULONG addr);

// Dotted text to an address; all ones for text that is not a dotted address.
ULONG DottedToAddress(const char* text);
// A dotted address as it is, else the first IPv4 address of a name lookup, else all ones.
ULONG ResolveHost(const char* host);
// The official name of the address, or "" when the resolver has none.
std::string LookupAddress(ULONG addr);

// The host name when "ReverseLookup" is yes and the resolver knows it, else the dotted form.
ULONG ReverseLookup(const ULONG* ip, std::string& host);

// The local host name ("" when it cannot be had).
std::string LocalHostName();

struct WSADATA {
  int unused;
};
int WSAStartup(USHORT versionRequired, WSADATA* data);
int closesocket(int s);
int WSAGetLastError();
