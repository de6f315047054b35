// Status events from a sender thread: the time one status takes to reach its windows when the
// request has an asking window, and when it has none (handle 0, as a resend from the history).
#include <chrono>
#include <cstdio>

#include "network/messages.h"
#include "network/status.h"
#include "support/support.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsPerStatus(const StatusTargets& tg, int count) {
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) UserStatus(&tg, ST_CONNECTED, 0x0100007f);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / count;
}

}  // namespace

int main() {
  Mailbox main;
  Mailbox asking;
  const double withWindow = MillisecondsPerStatus({main.hwnd(), asking.hwnd()}, 1000);
  const double withoutWindow = MillisecondsPerStatus({main.hwnd(), 0}, 20);
  std::printf("status with an asking window:   %.4f ms per status\n", withWindow);
  std::printf("status with no asking window:   %.4f ms per status\n", withoutWindow);
  return 0;
}
