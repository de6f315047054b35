#pragma once
// The history of this copy of the program: one writer on the place's database, fed by the
// network's hooks (received notes, notes and replies handed on, their outcomes, auto-replies).
// "History" No keeps nothing; "HistoryDays" drops older rows at start and once a day.
#include <cstdint>
#include <functional>
#include <string>

#include "history/history_writer.h"
#include "history/waiting_notes.h"
#include "platform/types.h"
#include "platform/window_handles.h"

struct NoteHistoryEvents {
  std::function<void(const std::string& movedTo)> damaged;  // a damaged file was moved aside
  std::function<void(const std::string& why)> cannotWrite;  // rows are held in memory
  std::function<void()> writtenAgain;                       // the held rows are written
  // The count of this copy's unread notes, after a received note came or one was read; on the
  // writer's thread.
  std::function<void(std::int64_t count)> unreadCount;
  // A waiting note was delivered at `delivered` (ms), or given up (why); any change of the
  // waiting notes. On a network or the waiting notes' thread.
  std::function<void(const WaitingNote&, std::int64_t delivered)> waitingDelivered;
  std::function<void(const WaitingNote&, const std::string& why)> waitingGaveUp;
  std::function<void()> waitingChanged;
};

// Starts the writer on `path` for the copy listening on `port`, imports the note log at
// `noteLog` when the database is new and empty, and sets the network's hooks. Once per process.
void StartNoteHistory(const std::string& path, ULONG port, const std::string& noteLog,
                      NoteHistoryEvents events);
// Notes that could not connect wait ("WaitForPeers") and are tried again through the sender
// pool, their statuses posted to statusWindow; those an earlier run left waiting are tried at
// once; rows other programs leave waiting for this port (jotpin2-send --wait) are taken up
// within moments. After StartNoteHistory; `clock` (ms since the epoch) is the real one unless
// given.
void StartWaitingNotes(HWND statusWindow, std::function<std::int64_t()> clock = {});
// Which failed tries make a note wait: only a connection that could not be made (a peer that
// took the note and did not answer may have shown it).
bool CouldNotConnect(ULONG statusCode);
// The first next try of the note sent as request `tag` that waits (ms; 0 unknown).
std::int64_t WaitingNextTry(ULONG tag);
// The scheduler, or null when waiting notes were not started.
WaitingNotes* NoteHistoryWaiting();
// A waiting note's recipient is tried now; the note is cancelled ("Not delivered", cancelled).
// False when the note does not wait (or its try is out just now, for a cancel).
bool SendWaitingNoteNow(std::int64_t id);
bool CancelWaitingNote(std::int64_t id);

// Writes what is waiting within a moment, and keeps nothing more.
void StopNoteHistory();
// The writer, or null before the start and after the stop.
HistoryWriter* NoteHistoryWriter();
// The database's path and this copy's port ("" and 0 before the start).
std::string NoteHistoryPath();
ULONG NoteHistoryPort();
// Whether "History" is on now.
bool NoteHistoryOn();

// A note or reply for one recipient: its row (outcome "pending", or `row.outcome` when set),
// written in order with everything else. Returns the row's id.
std::int64_t KeepSentNote(HistoryRow row);
// A new outcome of a sent note's row (delivered, auto-replied, not delivered, waiting, a new
// next try, one attempt more).
void SetSentNoteOutcome(const HistoryOutcome& change);

// The row of a note received in this run, by its number (0 when it has none).
std::int64_t ReceivedNoteRow(ULONG number);
// The note of that number was read (its window shown and used).
void MarkReceivedNoteRead(ULONG number);

// Changes from the History window, written in order with everything else; `done` (may be
// empty) runs on the writer's thread once written.
void MarkHistoryRowRead(std::int64_t id, std::function<void()> done = {});
void RemoveHistoryRow(std::int64_t id, std::function<void()> done = {});
void RemoveHistoryBefore(std::int64_t timeMs, std::function<void()> done = {});

// Rows older than "HistoryDays" go (nothing when it is 0).
void PruneNoteHistory();
