#pragma once
// Starts this copy's note history and tells the user, once each, when its database was damaged
// and moved aside or cannot be written for now.
#include <QString>
#include <functional>
#include <string>

// Starts the history for the settings just loaded (the database of the place, this copy's
// port, the note log to import on a first start). `unreadChanged` runs on the window thread.
void StartHistoryForWindows(std::function<void()> unreadChanged = {});

// Counts the unread notes of this copy's history and shows them in the tray's badge.
void ShowHistoryUnreadCount();

// The message boxes' texts.
QString HistoryDamagedText(const std::string& movedTo);
QString HistoryNotWrittenText(const std::string& why);
