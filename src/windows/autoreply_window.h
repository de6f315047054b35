#pragma once
// The auto-reply window's template and control identifiers.
#include <string>

#include "windows/engine_inbox.h"
#include "windows/window_table.h"

namespace AutoReplyWindow {
constexpr ULONG kId = ID_AUTORPLY;

constexpr ULONG kFrom = 1000;
constexpr ULONG kHost = 1001;
constexpr ULONG kNameGroup = 1002;  // titled with the peer's name
constexpr ULONG kText = 1003;
constexpr ULONG kClose = 1004;
constexpr ULONG kTimeLabel = 1006;
constexpr ULONG kVersionLabel = 1007;
constexpr ULONG kTime = 1008;
constexpr ULONG kVersion = 1009;

constexpr ULONG kClearTimer = 100;  // the window timer that closes it
}  // namespace AutoReplyWindow

// Shows the auto-reply in an auto-reply window opened for it, and writes its note-log record.
void ShowReceivedAutoReply(HWND window, const ReceivedAutoReply& reply);

// An auto-reply numbered as it came and written to the note log once its host name is known,
// for a window that may open later.
struct LoggedAutoReply {
  ReceivedAutoReply reply;
  std::string title;  // "AutoReply # n @ date-time", with the date's line feed
};
LoggedAutoReply LogAutoReplyArrived(const ReceivedAutoReply& reply);
// Fills an auto-reply window opened later for it (no second record, no notification).
void ShowLoggedAutoReply(HWND window, const LoggedAutoReply& logged);
