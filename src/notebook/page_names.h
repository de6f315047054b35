#pragma once
// The Names page's template and control identifiers.
#include "windows/window_table.h"

namespace NamesPage {
constexpr ULONG kId = ID_O_NAMES;

constexpr ULONG kName = 1000;
constexpr ULONG kHost = 1001;
constexpr ULONG kNameLabel = 1002;
constexpr ULONG kPortLabel = 1003;
constexpr ULONG kAdd = 1004;
constexpr ULONG kList = 1005;
constexpr ULONG kSort = 1006;
constexpr ULONG kLastFirst = 1007;
constexpr ULONG kDelete = 1008;
constexpr ULONG kModify = 1009;
constexpr ULONG kPort6711 = 1010;
constexpr ULONG kHostLabel = 1011;
constexpr ULONG kPort = 1012;
constexpr ULONG kReverse = 1013;
constexpr ULONG kOnlyKnownHosts = 1014;
constexpr ULONG kAddNearby = 1015;  // "Add from nearby": a menu of the people found
}  // namespace NamesPage
