#pragma once
// The User page's template and control identifiers.
#include "windows/window_table.h"

namespace UserPage {
constexpr ULONG kId = ID_O_USER;

constexpr ULONG kName = 1000;
constexpr ULONG kNameGroup = 1001;
constexpr ULONG kHost = 1002;
constexpr ULONG kHostGroup = 1003;
constexpr ULONG kNearbyGroup = 1004;
constexpr ULONG kAnnounce = 1005;  // "Announce": this copy is found by the people nearby
constexpr ULONG kDiscover = 1006;  // "Discover": the people nearby are looked for
}  // namespace UserPage
