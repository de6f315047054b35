/*
 * Builds the receiver's reply to a note and takes such a reply apart on the sender's side. The
 * reply starts as the four bytes "OK\r\n"; the auto-reply settings then add the text and
 * information lines, each through a helper that cuts at the buffer size. The reading half relies
 * on that four-byte start to find the payload.
 */
#include "network/acknowledgement.h"

#include <cstdio>

#include "foundation/settings.h"
#include "platform/clock.h"

namespace {

// The longest answer: "OK\r\n", the auto text, the separator and the three information lines,
// each setting at its capacity, fits the buffer uncut.
constexpr std::size_t kLongestAnswer =
    4 + (kSettings[S_AUTOTEXT].capacity - 1) + 2 + sizeof "[Received by : ][]\n" - 1 +
    (kSettings[S_MYNAME].capacity - 1) + sizeof "[Jotpin Version : ][]\n" - 1 +
    (kVersionCapacity - 1) + sizeof "[At Local Time : ][00:00:00]" - 1;
static_assert(kLongestAnswer < kAckBufferSize);

void AppendCut(std::string& out, const std::string& text) {
  // The reply starts at 4 bytes and no append takes it past kAckBufferSize - 1, so this
  // subtraction cannot wrap below zero.
  const std::size_t room = kAckBufferSize - 1 - out.size();
  out.append(text, 0, text.size() < room ? text.size() : room);
}

}  // namespace

std::string ComposeAcknowledgement() {
  std::string ack = "OK\r\n";
  if (!CheckYes(gAutoReply.get())) return ack;

  AppendCut(ack, gAutoText.get());
  bool autostuff = false;
  auto line = [&](const std::string& text) {
    if (!autostuff) {
      // The separator goes in once, ahead of the first information line, so a reply without such
      // lines ends with the plain auto text.
      AppendCut(ack, "\xE1\n");
      autostuff = true;
    }
    AppendCut(ack, text);
  };
  if (CheckYes(gAutoName.get())) line("[Received by : ][" + gMyName.get() + "]\n");
  if (CheckYes(gAutoVer.get())) line("[Jotpin Version : ][" + gVersion.get() + "]\n");
  if (CheckYes(gAutoTime.get())) {
    const DATETIME now = DosGetDateTime();
    char time[64];
    std::snprintf(time, sizeof time, "[At Local Time : ][%02d:%02d:%02d]", now.hours, now.minutes,
                  now.seconds);
    line(time);
  }
  return ack;
}

AcknowledgementClass ClassifyAcknowledgement(std::string_view answer) {
  // A bare "OK" counts as delivered with an empty payload. The payload is a view into answer, so
  // it is valid only while the caller keeps those bytes.
  AcknowledgementClass c{answer.size() >= 2 && answer[0] == 'O' && answer[1] == 'K', {}};
  // Exactly 4 bytes are skipped, whatever they are.
  if (c.delivered && answer.size() > 4) c.payload = answer.substr(4);
  return c;
}
