// Status events posted to windows and the texts windows make of them.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "net_support.h"
#include "network/messages.h"
#include "network/status.h"

namespace {

// Checks how a status code and its value become text through SetTextError, and how UserStatus
// posts the same pair to windows and then to the debug log. The text tests compare whole strings;
// the posting tests build Mailbox windows, put their handles into StatusTargets with the main
// window first, call UserStatus once and read back what arrived.
class StatusTest : public NetworkTest {};

TEST_F(StatusTest, EveryCodeHasItsText) {
  const ULONG peer = inet_addr("10.1.2.3");
  // The last three rows have no text of their own and fall to the general form, which prints both
  // numbers. Some rows pass a value their text leaves out, such as the peer address with
  // ST_NOT_SENT.
  struct Case {
    ULONG code;
    ULONG value;
    const char* text;
  } cases[] = {
      {ST_SENT, 23, "Message Sent! # characters = 23"},
      {ST_NOT_SENT, peer, "Message was not SENT"},
      {ST_SEND_READY, 2, "SEND Thread READY! [2]"},
      {ST_TCP_ERROR, 10050, "Error starting TCP subsystem"},
      {ST_SOCKET_ERROR, ULONG(-1), "Error getting a TCP socket!"},
      {ST_HOST_NOT_FOUND, 3, "HOST was not found [3]"},
      {ST_NO_SOCKETS, 0, "No Sockets available"},
      {ST_CONNECT_ERROR, peer, "Can not connect to HOST [10.1.2.3]"},
      {ST_CONNECTED, peer, "Connected, sending message to [10.1.2.3]"},
      {ST_SEND_ERROR, peer, "Error sending message"},
      {ST_QUEUED, 1, "Message queued to thread 1 ..."},
      {ST_BIND_ERROR, ULONG(-1), "Error Binding to Socket! - Can't continue..."},
      {ST_LISTEN_ERROR, ULONG(-1), "Error setting Listen count!"},
      {ST_SEND_STARTING, 0, "Starting SEND Thread! [0]"},
      {ST_RECV_STARTING, 6711, "Starting RECEIVE Thread! [6711]"},
      {ST_RECV_READY, 6711, "RECEIVE Thread READY! [6711]"},
      {ST_CLEAR, 0, ""},
      {ST_SEND_EXIT, 5, "USER STATUS MP1=4, MP2=5"},
      {0, 7, "USER STATUS MP1=0, MP2=7"},
      {99, 12345, "USER STATUS MP1=99, MP2=12345"},
  };
  for (const auto& c : cases) {
    // Starting with old text makes an appended result fail, and shows that ST_CLEAR really empties
    // the buffer.
    std::string buf = "left over from before";
    EXPECT_EQ(SetTextError(c.code, c.value, buf), c.code);
    EXPECT_EQ(buf, c.text) << "code " << c.code;
  }
}

TEST_F(StatusTest, TextsWithoutTheirOwnGoToTheDebugLogToo) {
  std::string buf;
  SetTextError(ST_SEND_EXIT, 5, buf);
  SetTextError(42, 9, buf);
  // A code with its own text must stay out of the log, which the npos below checks.
  SetTextError(ST_SENT, 9, buf);
  EXPECT_TRUE(debugLogHas("USER STATUS MP1=4, MP2=5"));
  EXPECT_TRUE(debugLogHas("USER STATUS MP1=42, MP2=9"));
  EXPECT_EQ(debugLog().find("Message Sent!"), std::string::npos);
}

TEST_F(StatusTest, OneWindowGetsOneCopy) {
  Mailbox main;
  StatusTargets tg{main.hwnd(), main.hwnd()};
  UserStatus(&tg, ST_RECV_READY, 6711);
  const auto messages = main.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].msg, UM_STATUS);
  EXPECT_EQ(messages[0].mp1, ST_RECV_READY);
  EXPECT_EQ(messages[0].mp2, 6711u);
  EXPECT_TRUE(debugLogHas("UserStatus: 17 [6711]"));
}

TEST_F(StatusTest, AskingWindowFirstThenTheMainWindowThenTheDebugLine) {
  std::vector<std::string> order;
  std::mutex m;
  const auto note = [&](const char* who) {
    std::lock_guard lock(m);
    order.push_back(who);
    // If the debug line were written before either window was told, "logged" would slip into the
    // order and the comparison below would fail.
    if (debugLogHas("UserStatus: 12 [1]")) order.push_back("logged");
  };
  Mailbox main([&](const PostedMessage&) { note("main"); });
  Mailbox asking([&](const PostedMessage&) { note("asking"); });
  StatusTargets tg{main.hwnd(), asking.hwnd()};
  UserStatus(&tg, ST_QUEUED, 1);
  EXPECT_EQ(order, (std::vector<std::string>{"asking", "main"}));
  EXPECT_TRUE(debugLogHas("UserStatus: 12 [1]"));
  EXPECT_EQ(main.statusCodes(), std::vector<ULONG>{ST_QUEUED});
  EXPECT_EQ(asking.statusCodes(), std::vector<ULONG>{ST_QUEUED});
}

TEST_F(StatusTest, AClosedAskingWindowStillLetsTheMainWindowHaveItsCopy) {
  Mailbox main;
  Mailbox asking;
  // The closed window's handle still goes into the targets.
  asking.close();
  StatusTargets tg{main.hwnd(), asking.hwnd()};
  UserStatus(&tg, ST_CONNECTED, Loopback());
  EXPECT_EQ(main.statusCodes(), std::vector<ULONG>{ST_CONNECTED});
  EXPECT_TRUE(asking.messages().empty());
  // The log shows the value as a signed number, hence the int.
  EXPECT_TRUE(debugLogHas("UserStatus: 10 [" + std::to_string(int(Loopback())) + "]"));
}

}  // namespace
