#pragma once
// The received note window's template and control identifiers.
#include <string>

#include "windows/engine_inbox.h"
#include "windows/window_table.h"

namespace NoteWindow {
constexpr ULONG kId = ID_JOTPIN;

constexpr ULONG kFrom = 1000;
constexpr ULONG kHost = 1001;
constexpr ULONG kNameGroup = 1002;  // titled with the sender's name
constexpr ULONG kText = 1003;
constexpr ULONG kClose = 1004;
constexpr ULONG kReply = 1005;
constexpr ULONG kReplyInclude = 1006;
}  // namespace NoteWindow

// Shows the note in a note window opened for it; its note-log record and notification follow
// once the sender's host name is known.
void ShowReceivedNote(HWND window, const ReceivedNote& note);
// A note that opens no window for now: its record is written as its host name comes, as for a
// shown note; returns the title it got ("Note # n @ date-time", with the date's line feed).
std::string LogHeldNote(const ReceivedNote& note);
// Shows a held note in a window opened for it later, under the title it got as it came.
void ShowHeldNote(HWND window, const ReceivedNote& note, const std::string& title);
