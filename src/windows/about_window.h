#pragma once
// The About window's template and control identifiers.
#include "windows/window_table.h"

namespace AboutWindow {
constexpr ULONG kId = ID_ABOUT;

constexpr ULONG kOkay = 1000;
constexpr ULONG kProgramName = 1001;
constexpr ULONG kVersionLabel = 1002;
constexpr ULONG kVersionText = 1003;
constexpr ULONG kDescription = 1004;
constexpr ULONG kNoteToUsers = 1005;
// The contact lines, top to bottom.
constexpr ULONG kContactProgram = 1006;
constexpr ULONG kContactMaintainer = 1007;
constexpr ULONG kContactQuestions = 1008;
constexpr ULONG kContactReports = 1009;
constexpr ULONG kContactVersionHint = 1011;
constexpr ULONG kContactDebugLogHint = 1012;
constexpr ULONG kIcon = 1010;
constexpr ULONG kHelpLink = 1013;  // to the manual's index
}  // namespace AboutWindow
