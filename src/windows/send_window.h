#pragma once
// The send note window's template and control identifiers.
#include "windows/window_table.h"

namespace SendWindow {
constexpr ULONG kId = ID_SEND;

constexpr ULONG kSend = 1000;
constexpr ULONG kLabelTo = 1001;
constexpr ULONG kText = 1002;
constexpr ULONG kStatus = 1003;
constexpr ULONG kClose = 1004;
constexpr ULONG kList = 1005;
constexpr ULONG kLabelText = 1006;
constexpr ULONG kSummary = 1007;      // what became of the last send, until the next
constexpr ULONG kLabelNearby = 1008;  // "Nearby", over the people found who are in no entry
constexpr ULONG kNearbyList = 1009;
}  // namespace SendWindow
