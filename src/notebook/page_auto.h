#pragma once
// The Auto Reply page's template and control identifiers.
#include "windows/window_table.h"

namespace AutoReplyPage {
constexpr ULONG kId = ID_O_AUTO;

constexpr ULONG kEnable = 1000;
constexpr ULONG kVersion = 1001;
constexpr ULONG kTime = 1002;
constexpr ULONG kName = 1003;
constexpr ULONG kOptions = 1004;
constexpr ULONG kText = 1005;
constexpr ULONG kTextLabel = 1006;
}  // namespace AutoReplyPage
