#pragma once
// A received note counts as read once its window has been active past its key guard: then its
// history row is marked read (the tray's count and the History window follow).
#include <cstdint>

class QWidget;

// Watches the note window; `row` is its history row (0: nothing to mark).
void WatchNoteRead(QWidget* note, std::int64_t row);
