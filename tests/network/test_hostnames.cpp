// Host names, dotted addresses and the socket layer.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/settings.h"
#include "network/hostnames.h"

namespace {

// Lays the four parts out in memory in the order a, b, c, d, which is network byte order on every
// host. On a little-endian machine Address(10, 1, 2, 3) is therefore the number 0x0302010A. The
// copy takes sizeof addr bytes out of a four-byte array, so ULONG has to be four bytes wide.
ULONG Address(unsigned a, unsigned b, unsigned c, unsigned d) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(a), static_cast<unsigned char>(b),
                                  static_cast<unsigned char>(c), static_cast<unsigned char>(d)};
  ULONG addr;
  std::memcpy(&addr, bytes, sizeof addr);
  return addr;
}

TEST(CvtIP, FormatsTheBytesInMemoryOrder) {
  EXPECT_STREQ(CvtIP(Address(10, 1, 2, 3)), "10.1.2.3");
  EXPECT_STREQ(CvtIP(Address(192, 168, 0, 254)), "192.168.0.254");
  EXPECT_EQ(DottedIP(Address(10, 1, 2, 3)), "10.1.2.3");
}

TEST(CvtIP, AllOnesFillsTheSixteenByteBufferExactly) {
  const char* text = CvtIP(INADDR_ALL_ONES);
  EXPECT_STREQ(text, "255.255.255.255");
  EXPECT_EQ(std::strlen(text) + 1, 16u);
  // This compares pointers, not text: the second call hands back the same buffer and overwrites
  // it. A caller that needs two addresses at once must copy the first result.
  EXPECT_EQ(CvtIP(0), text) << "one static buffer for every call";
  EXPECT_STREQ(text, "0.0.0.0");
}

TEST(DottedToAddress, DottedTextOrAllOnes) {
  struct Case {
    const char* text;
    ULONG expected;
  } cases[] = {
      {"10.1.2.3", Address(10, 1, 2, 3)},
      {"127.0.0.1", Address(127, 0, 0, 1)},
      {"0.0.0.0", 0},
      {"localhost", INADDR_ALL_ONES},
      {"host.example", INADDR_ALL_ONES},
      {"", INADDR_ALL_ONES},
      {"1.2.3.4.5", INADDR_ALL_ONES},
      {"300.1.1.1", INADDR_ALL_ONES},
  };
  for (const auto& c : cases) EXPECT_EQ(DottedToAddress(c.text), c.expected) << c.text;
  EXPECT_EQ(DottedToAddress(nullptr), INADDR_ALL_ONES);
}

TEST(ResolveHost, DottedAsItIsElseTheFirstIPv4AddressElseAllOnes) {
  EXPECT_EQ(ResolveHost("10.9.8.7"), Address(10, 9, 8, 7));
  EXPECT_EQ(ResolveHost("localhost"), Address(127, 0, 0, 1));
  // The top-level domain "invalid" is reserved and never registered, so this lookup is meant to
  // fail on any network.
  EXPECT_EQ(ResolveHost("nohost.invalid"), INADDR_ALL_ONES);
  EXPECT_EQ(ResolveHost(""), INADDR_ALL_ONES);
  EXPECT_EQ(ResolveHost(nullptr), INADDR_ALL_ONES);
}

TEST(LookupAddress, OfficialNameOrEmpty) {
  EXPECT_EQ(LookupAddress(Address(127, 0, 0, 1)), "localhost");
}

TEST(ReverseLookup, SettingNoGivesTheDottedFormWithoutLookingUp) {
  gReverseLookup.set("No");
  const ULONG ip = Address(127, 0, 0, 1);
  // Starts non-empty to show that the call replaces the old content rather than appending to it.
  std::string host = "previous";
  EXPECT_EQ(ReverseLookup(&ip, host), 0u);
  EXPECT_EQ(host, "127.0.0.1");
}

TEST(ReverseLookup, SettingYesGivesTheNameTheResolverKnows) {
  gReverseLookup.set("Yes");
  const ULONG ip = Address(127, 0, 0, 1);
  std::string host;
  EXPECT_EQ(ReverseLookup(&ip, host), 0u);
  EXPECT_EQ(host, "localhost");
}

TEST(LocalHostName, IsTheSystemsHostName) {
  char name[256] = {};
  // One byte is held back because gethostname need not terminate a name it had to truncate; the
  // zeroed last byte does that.
  ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
  EXPECT_EQ(LocalHostName(), name);
}

TEST(SocketLayer, StartupSucceedsAndErrorsAreTheSystemsNumbers) {
  WSADATA data;
  EXPECT_EQ(WSAStartup(0x0101, &data), 0);
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  EXPECT_EQ(closesocket(s), 0);
  // The first close released the number, so the second fails, provided no other thread opens a
  // descriptor in between.
  EXPECT_EQ(closesocket(s), -1);
  EXPECT_EQ(WSAGetLastError(), EBADF);
}

}  // namespace
