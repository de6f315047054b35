#pragma once
// The reply window's template and control identifiers.
#include "windows/window_table.h"

namespace ReplyWindow {
constexpr ULONG kId = ID_REPLY;

constexpr ULONG kText = 1000;
constexpr ULONG kHost = 1001;
constexpr ULONG kHostGroup = 1002;
constexpr ULONG kSend = 1003;
constexpr ULONG kCancel = 1004;
constexpr ULONG kStatus = 1005;
constexpr ULONG kSummary = 1006;  // what became of the last reply, until the next
}  // namespace ReplyWindow
