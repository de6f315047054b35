#pragma once
// The text of a send request as it passes through a sender thread's queue: port, 0xFF, host,
// 0xFF, sender name, 0xFF, note text. Built by the send path, split by the sender thread.
#include <string>
#include <string_view>

#include "platform/types.h"

// The request for one host, cut (at a character boundary) to the request buffer,
// kRequestTextBytes with its terminator.
std::string ComposeRequestText(ULONG port, std::string_view host, std::string_view name,
                               std::string_view text);

struct NoteRequest {
  std::string port;
  std::string host;  // blanks before it skipped
  std::string name;
  std::string text;
};

// The fields of a request; the text is the rest and may hold 0xFF. Fields a short request
// lacks stay empty.
NoteRequest SplitRequestText(std::string_view request);
