#pragma once
// The Setup page's template and control identifiers.
#include <functional>

#include "windows/window_table.h"

namespace SetupPage {
constexpr ULONG kId = ID_O_CONFIG;

constexpr ULONG kAfterSend = 1000;
constexpr ULONG kAfterReply = 1001;
constexpr ULONG kPopUp = 1002;
constexpr ULONG kBeep = 1003;
constexpr ULONG kFrequency = 1004;
constexpr ULONG kDuration = 1005;
constexpr ULONG kFrequencyLabel = 1006;
constexpr ULONG kDurationLabel = 1007;
constexpr ULONG kBeepGroup = 1008;
constexpr ULONG kSure = 1009;
constexpr ULONG kMiniIcon = 1010;
constexpr ULONG kClearLabel = 1011;
constexpr ULONG kClearAuto = 1012;
constexpr ULONG kNotify = 1013;      // desktop notifications
constexpr ULONG kLoginStart = 1020;  // "Start at login": the autostart entry, no setting
}  // namespace SetupPage

// "Start at login" is the desktop's autostart entry, not a setting: the box shows whether the
// entry exists and the page's closing changes it when the box was clicked. The program's
// start-up sets these; without them the box is disabled.
struct LoginStartHooks {
  std::function<bool()> enabled;
  std::function<bool(bool)> change;  // false when it could not be changed
};
void SetLoginStartHooks(LoginStartHooks hooks);
