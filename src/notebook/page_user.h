#pragma once
// The User page's template and control identifiers.
#include "windows/window_table.h"

namespace UserPage {
constexpr ULONG kId = ID_O_USER;

constexpr ULONG kName = 1000;
constexpr ULONG kNameGroup = 1001;
constexpr ULONG kHost = 1002;
constexpr ULONG kHostGroup = 1003;
}  // namespace UserPage
