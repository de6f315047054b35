/*
 * Turns events of the network threads into window messages, and those messages into readable text.
 * UserStatus packs a request's marks and the status code into one value for the asking window,
 * sends the bare code to the main frame, and logs both numbers. On the reading side
 * SetTextErrorWithReason takes the packed value apart again and joins the code's text to the words
 * for the reason. Nothing here is kept between calls; the time-outs named in the texts are read
 * from the sender's settings.
 */
#include "network/status.h"

#include <cstdio>

#include "foundation/log.h"
#include "network/hostnames.h"
#include "network/messages.h"
#include "network/sender.h"
#include "platform/control.h"

namespace {

// Fifty attempts have 49 pauses between them, so a window that takes nothing holds the posting
// thread about 2.45 s, and UserStatus may wait that long for each of its two windows.
constexpr int kStatusPostAttempts = 50;
constexpr ULONG kStatusPostPauseMs = 50;

void PostStatus(HWND hwnd, MPARAM mp1, ULONG mp2) {
  PostWithRetry(hwnd, UM_STATUS, mp1, mp2, kStatusPostAttempts, kStatusPostPauseMs);
}

}  // namespace

bool PostWithRetry(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, int attempts, ULONG pauseMs) {
  // Handle 0 (a request with no asking window: a resend from the history, a tool) never takes a
  // post; waiting on it only held the poster, 2.5 s per status.
  if (hwnd == 0) return false;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    if (WinPostMsg(hwnd, msg, mp1, mp2)) return true;
    // No pause after the last attempt, since nothing follows it but the false result.
    if (attempt < attempts) DosSleep(pauseMs);
  }
  return false;
}

void UserStatus(const StatusTargets* tg, ULONG mp1, ULONG mp2, MPARAM marks) {
  // The OR keeps code and marks separable only while the marks stay clear of the code's bits. The
  // result of the post is dropped: a status no window took is still logged below.
  PostStatus(tg->hwnd, marks | mp1, mp2);
  if (tg->hwndMainFrame != tg->hwnd) PostStatus(tg->hwndMainFrame, mp1, mp2);
  MsgLogf("UserStatus: %d [%d]", static_cast<int>(mp1), static_cast<int>(mp2));
}

ULONG SetTextError(ULONG mp1, ULONG mp2, std::string& buf) {
  char text[96] = {};
  const int value = static_cast<int>(mp2);
  switch (mp1) {
    case ST_SENT:
      std::snprintf(text, sizeof text, "Message Sent! # characters = %d", value);
      break;
    case ST_NOT_SENT:
      std::snprintf(text, sizeof text, "Message was not SENT");
      break;
    case ST_SEND_READY:
      std::snprintf(text, sizeof text, "SEND Thread READY! [%d]", value);
      break;
    case ST_TCP_ERROR:
      std::snprintf(text, sizeof text, "Error starting TCP subsystem");
      break;
    case ST_SOCKET_ERROR:
      std::snprintf(text, sizeof text, "Error getting a TCP socket!");
      break;
    case ST_HOST_NOT_FOUND:
      // The value is the sender thread's index, not an address: show it as the number it is.
      std::snprintf(text, sizeof text, "HOST was not found [%d]", value);
      break;
    case ST_NO_SOCKETS:
      std::snprintf(text, sizeof text, "No Sockets available");
      break;
    case ST_CONNECT_ERROR:
      // Here mp2 is an IP address, not a count or thread index. The temporary string lives until
      // snprintf returns, so its c_str() is good for the call.
      std::snprintf(text, sizeof text, "Can not connect to HOST [%s]", DottedIP(mp2).c_str());
      break;
    case ST_CONNECTED:
      std::snprintf(text, sizeof text, "Connected, sending message to [%s]", DottedIP(mp2).c_str());
      break;
    case ST_SEND_ERROR:
      std::snprintf(text, sizeof text, "Error sending message");
      break;
    case ST_QUEUED:
      std::snprintf(text, sizeof text, "Message queued to thread %d ...", value);
      break;
    case ST_BIND_ERROR:
      std::snprintf(text, sizeof text, "Error Binding to Socket! - Can't continue...");
      break;
    case ST_LISTEN_ERROR:
      std::snprintf(text, sizeof text, "Error setting Listen count!");
      break;
    case ST_SEND_STARTING:
      std::snprintf(text, sizeof text, "Starting SEND Thread! [%d]", value);
      break;
    case ST_RECV_STARTING:
      std::snprintf(text, sizeof text, "Starting RECEIVE Thread! [%d]", value);
      break;
    case ST_RECV_READY:
      std::snprintf(text, sizeof text, "RECEIVE Thread READY! [%d]", value);
      break;
    case ST_RECV_REFUSED:
      std::snprintf(text, sizeof text, "Notes refused, too many at once! [%d]", value);
      break;
    // Leaves the zeroed buffer as it is; without this case the default would show the raw numbers.
    case ST_CLEAR:
      break;
    default:
      std::snprintf(text, sizeof text, "USER STATUS MP1=%ld, MP2=%ld", static_cast<long>(mp1),
                    static_cast<long>(mp2));
      MsgLogf("USER STATUS MP1=%ld, MP2=%ld", static_cast<long>(mp1), static_cast<long>(mp2));
      break;
  }
  buf = text;
  return mp1;
}

std::string FailureReasonText(ULONG reason) {
  // Whole seconds, rounded up: a bound of 1500 ms reads "2 s".
  const auto seconds = [](ULONG ms) { return std::to_string((ms + 999) / 1000) + " s"; };
  switch (reason) {
    case kReasonRefused:
      return "refused";
    case kReasonNoRoute:
      return "no route";
    case kReasonConnectTimedOut:
      // The bound is read when the text is made, not when the connect failed, so a setting changed
      // in between shows its new value.
      return "timed out after " + seconds(gConnectTimeoutMs.load());
    case kReasonNoAnswer:
      return "no answer after " + seconds(gAnswerTimeoutMs.load());
    case kReasonNameNotFound:
      return "name not found";
    default:
      return {};
  }
}

ULONG SetTextErrorWithReason(MPARAM mp1, ULONG mp2, std::string& buf) {
  // The marks must be stripped first, or the switch would match no case. SetTextError replaces
  // buf, so the reason can only be appended afterwards.
  const ULONG code = SetTextError(StatusCodeOf(mp1), mp2, buf);
  const std::string reason = FailureReasonText(StatusReasonOf(mp1));
  if (!reason.empty()) buf += ": " + reason;
  return code;
}
