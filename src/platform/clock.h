#pragma once
// The local clock.
#include <string>

#include "platform/types.h"

struct DATETIME {
  BYTE hours;
  BYTE minutes;
  BYTE seconds;
  BYTE hundredths;
  BYTE day;
  BYTE month;
  USHORT year;
  BYTE weekday;  // 0 = Sunday
};

DATETIME DosGetDateTime();

// The local date and time as the standard 25-character text, for example
// "Wed Jun 14 10:15:00 1995\n" (day of the month padded with a blank, trailing line feed).
std::string DateTimeText();
// The same text for a given date and time.
std::string DateTimeText(const DATETIME& dt);
