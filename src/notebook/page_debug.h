#pragma once
// The Debug page's template and control identifiers.
#include "windows/window_table.h"

namespace DebugPage {
constexpr ULONG kId = ID_O_DEBUG;

constexpr ULONG kLogNotes = 1000;
constexpr ULONG kLogDebug = 1001;
constexpr ULONG kStatus = 1002;
constexpr ULONG kLines = 1003;
constexpr ULONG kLinesLabel = 1004;
constexpr ULONG kNotesFile = 1005;
constexpr ULONG kDebugFile = 1006;
constexpr ULONG kHistory = 1007;
constexpr ULONG kHistoryDays = 1008;
constexpr ULONG kHistoryDaysLabel = 1009;
// Notes that cannot connect wait in the history, so these follow the history's box.
constexpr ULONG kWaitForPeers = 1010;
constexpr ULONG kWaitHours = 1011;
constexpr ULONG kWaitHoursLabel = 1012;
}  // namespace DebugPage
