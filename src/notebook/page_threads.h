#pragma once
// The Threads page's template and control identifiers.
#include "windows/window_table.h"

namespace ThreadsPage {
constexpr ULONG kId = ID_O_THREADS;

constexpr ULONG kThreads = 1000;
constexpr ULONG kThreadsLabel = 1001;
constexpr ULONG kHeading = 1002;
}  // namespace ThreadsPage
