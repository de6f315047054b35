/*
 * Reads the system's real-time clock, splits it into local calendar fields and renders such fields
 * as fixed-format English text; the overload without an argument chains the two steps.
 */
#include "platform/clock.h"

#include <cstdio>
#include <ctime>

DATETIME DosGetDateTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  DATETIME dt{};
  dt.hours = static_cast<BYTE>(local.tm_hour);
  dt.minutes = static_cast<BYTE>(local.tm_min);
  dt.seconds = static_cast<BYTE>(local.tm_sec);
  // Nanoseconds to hundredths: 987654321 / 10000000 gives 98, so the result stays within 0 to 99.
  dt.hundredths = static_cast<BYTE>(now.tv_nsec / 10000000);
  dt.day = static_cast<BYTE>(local.tm_mday);
  dt.month = static_cast<BYTE>(local.tm_mon + 1);
  dt.year = static_cast<USHORT>(local.tm_year + 1900);
  dt.weekday = static_cast<BYTE>(local.tm_wday);
  return dt;
}

std::string DateTimeText(const DATETIME& dt) {
  // Fixed English names, as the C library's time-to-text conversion gives whatever the locale.
  static const char kDays[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char kMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[64];
  // The remainders keep both table indexes in range whatever the bytes hold: month 1 gives (1 +
  // 11) % 12 = 0, "Jan", and month 0 gives 11, "Dec".
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[dt.weekday % 7],
                kMonths[(dt.month + 11) % 12], dt.day, dt.hours, dt.minutes, dt.seconds, dt.year);
  return text;
}

std::string DateTimeText() {
  return DateTimeText(DosGetDateTime());
}
