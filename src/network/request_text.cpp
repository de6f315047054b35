/*
 * Packs the four fields of a send request into one string and takes them apart again, so both
 * functions must keep the same field order. Port 5000, host h, name n and text hi travel as 11
 * bytes. The delimiter 0xFF never occurs in valid UTF-8.
 */
#include "network/request_text.h"

#include <cstdio>

#include "foundation/settings.h"
#include "foundation/utf8_cut.h"
#include "network/note_limits.h"

namespace {

constexpr char kDelimiter = '\xFF';
// The sender name is the "MyName" setting, whole.
static_assert(kSettings[S_MYNAME].capacity - 1 == kNameBytes);

}  // namespace

std::string ComposeRequestText(ULONG port, std::string_view host, std::string_view name,
                               std::string_view text) {
  char portText[kPortTextBytes + 1];
  std::snprintf(portText, sizeof portText, "%d", static_cast<int>(port));
  std::string request = portText;
  request += kDelimiter;
  request += host;
  request += kDelimiter;
  request += name;
  request += kDelimiter;
  request += text;
  // The cut takes bytes off the end, so an overlong request loses note text before name, host or
  // port.
  request.resize(Utf8CutLength(request, kRequestTextBytes - 1));
  return request;
}

NoteRequest SplitRequestText(std::string_view request) {
  NoteRequest r;
  std::size_t pos = request.find(kDelimiter);
  r.port = request.substr(0, pos);
  if (pos == std::string_view::npos) return r;
  ++pos;
  while (pos < request.size() && request[pos] == ' ') ++pos;
  // After a trailing delimiter pos equals the size: find gives npos and substr an empty host
  // instead of throwing.
  std::size_t end = request.find(kDelimiter, pos);
  r.host = request.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
  if (end == std::string_view::npos) return r;
  pos = end + 1;
  end = request.find(kDelimiter, pos);
  r.name = request.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
  if (end == std::string_view::npos) return r;
  r.text = request.substr(end + 1);
  return r;
}
