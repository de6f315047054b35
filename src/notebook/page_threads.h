#pragma once
// The Threads page's template and control identifiers.
#include "windows/window_table.h"

namespace ThreadsPage {
constexpr ULONG kId = ID_O_THREADS;

constexpr ULONG kThreads = 1000;
constexpr ULONG kThreadsLabel = 1001;
constexpr ULONG kHeading = 1002;
constexpr ULONG kMaxWindows = 1003;  // note windows open at most
constexpr ULONG kMaxWindowsLabel = 1004;
}  // namespace ThreadsPage
