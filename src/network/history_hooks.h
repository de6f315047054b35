#pragma once
// Where the network threads tell the note history what happened. main.cpp sets the hooks once,
// before the threads start; without them (tools, tests of the network alone) nothing is kept.
#include <string>
#include <string_view>

#include "network/records.h"
#include "platform/types.h"
#include "platform/window_handles.h"

struct Recipient;

struct NoteHistoryHooks {
  // On the receive thread, once a note is answered: keeps it, and once it is kept (or could not
  // be written at once) posts the block to hwnd as UM_NOTE the way HandOnRecvMsg does. Never
  // waits for the database. False when it does not take the block; the caller posts it then.
  bool (*received)(HWND hwnd, RecvMsg* block, ULONG port) = nullptr;
  // A window's note for one host, just before its request goes to a sender thread.
  void (*handingOn)(const Recipient& to, ULONG port, const std::string& host,
                    std::string_view text) = nullptr;
  // ... and when no sender thread took it (reason as the note log has it).
  void (*notHandedOn)(const Recipient& to, const std::string& host,
                      std::string_view reason) = nullptr;
  // On a sender thread: what became of a tagged request. code ST_SENT: delivered, detail the
  // auto-reply payload ("" without one); any other status code: not delivered, detail the
  // reason's text. addr is the peer's address, 0 when none was found. True when the note was
  // not delivered but waits to be tried again: its failure is not the end, nothing is logged.
  bool (*outcome)(ULONG tag, const std::string& host, ULONG addr, ULONG code,
                  std::string_view detail) = nullptr;
};

void SetNoteHistoryHooks(const NoteHistoryHooks* hooks);
// The hooks in force, or null.
const NoteHistoryHooks* NoteHistory();
