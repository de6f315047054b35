#pragma once
// The reply window's template and control identifiers.
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

#include "windows/window_table.h"

namespace ReplyWindow {
constexpr ULONG kId = ID_REPLY;

constexpr ULONG kText = 1000;
constexpr ULONG kHost = 1001;
constexpr ULONG kHostGroup = 1002;
constexpr ULONG kSend = 1003;
constexpr ULONG kCancel = 1004;
constexpr ULONG kStatus = 1005;
constexpr ULONG kSummary = 1006;  // what became of the last reply, until the next
}  // namespace ReplyWindow

// Addresses an open reply window: the sender's IPv4 address (network order), shown by its host
// name, and the port the address book gives for the sender (0: none).
void AddressReply(HWND reply, ULONG addr, ULONG bookPort);
// The received text in the reply window, with the separator below it and the cursor after that.
void IncludeInReply(HWND reply, std::string_view text);
// Whom the reply window `reply` answers, first name first; the history files its replies under
// that name (empty: under the host).
void SetReplyPerson(HWND reply, std::string person);

// The lines of a note's own words: those below the last separator line a reply puts under an
// included text (all of them when there is none), without blank lines at either end.
QStringList NoteOwnLines(const QString& text);
