#include "history/note_history.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/utf8_cut.h"
#include "history/note_log_import.h"
#include "network/history_hooks.h"
#include "network/hostnames.h"
#include "network/messages.h"
#include "network/name_lookup.h"
#include "network/note_parse.h"
#include "network/recv_block.h"
#include "network/send.h"
#include "network/status.h"

namespace {

constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
// Numbers of received notes remembered for their windows; older ones are forgotten.
constexpr std::size_t kRememberedNotes = 4096;

struct State {
  std::string path;
  ULONG port = 0;
  NoteHistoryEvents events;
  std::unique_ptr<HistoryWriter> writer;

  std::mutex mutex;
  std::map<ULONG, std::int64_t> received;  // note number -> row
  struct Pending {
    std::string host;
    std::int64_t id;
  };
  std::unordered_map<ULONG, std::vector<Pending>> sent;  // request tag -> rows of its hosts
};

State& S() {
  static State* state = new State;  // outlives the threads that may still call in at exit
  return *state;
}

std::atomic<HistoryWriter*> sWriter{nullptr};
std::atomic<std::int64_t> sLastPrune{0};

// Old rows go at start and then once a day, checked as notes come and go.
void PruneWhenDue() {
  const std::int64_t now = HistoryNowMs();
  std::int64_t last = sLastPrune.load();
  if (now - last < kDayMs || !sLastPrune.compare_exchange_strong(last, now)) return;
  PruneNoteHistory();
}

// The host as the sender thread sees it: up to its first blank.
std::string HostPart(const std::string& host) {
  std::size_t start = 0;
  while (start < host.size() && host[start] == ' ') ++start;
  const std::size_t end = host.find(' ', start);
  return host.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void Push(HistoryChange change) {
  if (HistoryWriter* writer = sWriter.load()) writer->push(std::move(change));
}

void UnreadChanged() {
  if (S().events.unreadChanged) S().events.unreadChanged();
}

// On the writer's thread: the row out of the block, before it goes to the window.
void FormReceivedRow(HistoryChange& change, const RecvMsg* block, ULONG port, std::int64_t time) {
  const NoteMessage note = ParseNoteMessage(RecvMsgData(block));
  HistoryRow& row = change.row;
  row.time = time;
  row.id = NewHistoryId(row.time);
  row.direction = HistoryDirection::kIn;
  row.kind = kKindNote;
  row.number = block->jotpinnum;
  row.name = AsUtf8(note.name);
  row.address = DottedIP(block->addr);
  row.host = row.address;
  row.port = static_cast<int>(port);
  row.text = AsUtf8(note.text);
  row.outcome = kOutcomeReceived;
  row.unread = true;
  std::lock_guard lock(S().mutex);
  S().received[block->jotpinnum] = row.id;
  if (S().received.size() > kRememberedNotes) S().received.erase(S().received.begin());
}

// The receive thread only queues the block: forming the row is the writer's work.
bool Received(HWND hwnd, RecvMsg* block, ULONG port) {
  HistoryWriter* writer = sWriter.load();
  if (writer == nullptr || !NoteHistoryOn()) return false;
  PruneWhenDue();
  HistoryChange change;
  const std::int64_t time = HistoryNowMs();
  change.prepare = [block, port, time](HistoryChange& c) { FormReceivedRow(c, block, port, time); };
  change.after = [hwnd, block] {
    const ULONG addr = block->addr;
    const std::int64_t id = ReceivedNoteRow(block->jotpinnum);
    const std::string dotted = DottedIP(addr);
    HandOnRecvMsg(hwnd, UM_NOTE, block, kNoteLostLine);
    UnreadChanged();
    LookUpHostName(addr, [id, dotted](const std::string& host) {
      if (id == 0 || host.empty() || host == dotted) return;
      HistoryChange named;
      named.kind = HistoryChange::Kind::kHost;
      named.id = id;
      named.text = AsUtf8(host);
      Push(std::move(named));
    });
  };
  writer->push(std::move(change));
  return true;
}

void HandingOn(const Recipient& to, ULONG port, const std::string& host, std::string_view text) {
  if (sWriter.load() == nullptr || !NoteHistoryOn()) return;
  HistoryRow row;
  row.direction = HistoryDirection::kOut;
  row.kind = to.reply ? kKindReply : kKindNote;
  row.name = AsUtf8(to.name);
  row.host = AsUtf8(HostPart(host));
  row.peerPort = static_cast<int>(port);
  row.text = AsUtf8(text);
  const std::int64_t id = KeepSentNote(row);
  std::lock_guard lock(S().mutex);
  S().sent[to.tag].push_back({HostPart(host), id});
}

// The row of a tagged request for the host, taken out of the table (0 when none).
std::int64_t TakeSentRow(ULONG tag, const std::string& host) {
  std::lock_guard lock(S().mutex);
  const auto it = S().sent.find(tag);
  if (it == S().sent.end()) return 0;
  std::vector<State::Pending>& rows = it->second;
  const std::string wanted = HostPart(host);
  std::size_t k = 0;
  while (k < rows.size() && rows[k].host != wanted) ++k;
  if (k == rows.size()) k = 0;  // the first one still open
  const std::int64_t id = rows[k].id;
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(k));
  if (rows.empty()) S().sent.erase(it);
  return id;
}

void NotHandedOn(const Recipient& to, const std::string& host, std::string_view reason) {
  const std::int64_t id = TakeSentRow(to.tag, host);
  if (id == 0) return;
  HistoryOutcome change;
  change.id = id;
  change.outcome = kOutcomeNotDelivered;
  change.detail = AsUtf8(reason);
  SetSentNoteOutcome(change);
}

void Outcome(ULONG tag, const std::string& host, ULONG addr, ULONG code, std::string_view detail) {
  const std::int64_t id = TakeSentRow(tag, host);
  if (id == 0) return;
  HistoryOutcome change;
  change.id = id;
  change.attemptsAdded = 1;
  if (addr != 0) change.address = DottedIP(addr);
  if (code != ST_SENT) {
    change.outcome = kOutcomeNotDelivered;
    change.detail = AsUtf8(detail);
    SetSentNoteOutcome(change);
    return;
  }
  change.delivered = HistoryNowMs();
  if (detail.empty()) {
    change.outcome = kOutcomeSent;
    SetSentNoteOutcome(change);
    return;
  }
  const AutoReplyPayload payload = ParseAutoReplyPayload(detail);
  change.outcome = kOutcomeAutoReplied;
  change.detail = AsUtf8(payload.autoText);
  SetSentNoteOutcome(change);
  if (!NoteHistoryOn()) return;
  HistoryRow row;
  row.time = HistoryNowMs();
  row.id = NewHistoryId(row.time);
  row.direction = HistoryDirection::kIn;
  row.kind = kKindAutoReply;
  for (const AutoReplyField& field : payload.fields)
    if (ClassifyAutoReplyKey(field.key) == AutoReplyFieldKind::kName)
      row.name = AsUtf8(field.value);
  row.host = AsUtf8(HostPart(host));
  row.address = addr != 0 ? DottedIP(addr) : std::string();
  row.port = static_cast<int>(S().port);
  row.text = change.detail;
  row.outcome = kOutcomeReceived;
  HistoryChange insert;
  insert.row = std::move(row);
  Push(std::move(insert));
}

const NoteHistoryHooks kHooks = [] {
  NoteHistoryHooks h;
  h.received = Received;
  h.handingOn = HandingOn;
  h.notHandedOn = NotHandedOn;
  h.outcome = Outcome;
  return h;
}();

// A change of the window's that may change the count of unread notes.
void PushChangingUnread(HistoryChange::Kind kind, std::int64_t id, std::function<void()> done) {
  HistoryChange change;
  change.kind = kind;
  change.id = id;
  change.after = [done = std::move(done)] {
    UnreadChanged();
    if (done) done();
  };
  Push(std::move(change));
}

HistoryChange RemoveBeforeChange(std::int64_t timeMs) {
  HistoryChange change;
  change.kind = HistoryChange::Kind::kRemoveBefore;
  change.id = timeMs;
  return change;
}

}  // namespace

void StartNoteHistory(const std::string& path, ULONG port, const std::string& noteLog,
                      NoteHistoryEvents events) {
  State& s = S();
  if (s.writer) return;
  s.path = path;
  s.port = port;
  s.events = std::move(events);
  HistoryWriter::Events writerEvents;
  writerEvents.damaged = [](const std::string& movedTo) {
    MsgLogf("History database damaged, moved aside to %s", movedTo.c_str());
    if (S().events.damaged) S().events.damaged(movedTo);
  };
  writerEvents.cannotWrite = [](const std::string& why) {
    MsgLogf("History not written now: %s", why.c_str());
    if (S().events.cannotWrite) S().events.cannotWrite(why);
  };
  writerEvents.writtenAgain = [] {
    MsgLog("History written again");
    if (S().events.writtenAgain) S().events.writtenAgain();
  };
  s.writer = std::make_unique<HistoryWriter>(path, std::move(writerEvents));
  sWriter.store(s.writer.get());
  if (!noteLog.empty()) {
    s.writer->run([noteLog, port](HistoryDb& db) {
      const NoteLogImport result = ImportNoteLogOnce(db, noteLog, static_cast<int>(port));
      if (!result.ran) return;
      MsgLogf("Note log imported: %d records, %zu not read", result.imported,
              result.unreadable.size());
      for (const std::string& why : result.unreadable) MsgLog(why);
      if (result.imported > 0) UnreadChanged();
    });
  }
  sLastPrune.store(HistoryNowMs());
  PruneNoteHistory();
  SetNoteHistoryHooks(&kHooks);
}

void StopNoteHistory() {
  SetNoteHistoryHooks(nullptr);
  State& s = S();
  sWriter.store(nullptr);
  if (!s.writer) return;
  s.writer->flush(std::chrono::seconds(2));
  // A network thread may still be inside a hook with the writer in hand: it is never freed, as
  // the threads themselves are never stopped.
  static std::vector<std::unique_ptr<HistoryWriter>>* retired =
      new std::vector<std::unique_ptr<HistoryWriter>>;
  retired->push_back(std::move(s.writer));
}

HistoryWriter* NoteHistoryWriter() {
  return sWriter.load();
}
std::string NoteHistoryPath() {
  return S().path;
}
ULONG NoteHistoryPort() {
  return S().port;
}
bool NoteHistoryOn() {
  return !CheckNo(gHistory.get());
}

std::int64_t KeepSentNote(HistoryRow row) {
  if (row.time == 0) row.time = HistoryNowMs();
  if (row.id == 0) row.id = NewHistoryId(row.time);
  row.direction = HistoryDirection::kOut;
  if (row.port == 0) row.port = static_cast<int>(S().port);
  if (row.outcome.empty()) row.outcome = kOutcomePending;
  PruneWhenDue();
  HistoryChange change;
  change.row = row;
  Push(std::move(change));
  return row.id;
}

void SetSentNoteOutcome(const HistoryOutcome& outcome) {
  HistoryChange change;
  change.kind = HistoryChange::Kind::kOutcome;
  change.outcome = outcome;
  Push(std::move(change));
}

std::int64_t ReceivedNoteRow(ULONG number) {
  std::lock_guard lock(S().mutex);
  const auto it = S().received.find(number);
  return it == S().received.end() ? 0 : it->second;
}

void MarkReceivedNoteRead(ULONG number) {
  const std::int64_t id = ReceivedNoteRow(number);
  if (id != 0) MarkHistoryRowRead(id);
}

void MarkHistoryRowRead(std::int64_t id, std::function<void()> done) {
  PushChangingUnread(HistoryChange::Kind::kRead, id, std::move(done));
}

void RemoveHistoryRow(std::int64_t id, std::function<void()> done) {
  PushChangingUnread(HistoryChange::Kind::kRemove, id, std::move(done));
}

void RemoveHistoryBefore(std::int64_t timeMs, std::function<void()> done) {
  PushChangingUnread(HistoryChange::Kind::kRemoveBefore, timeMs, std::move(done));
}

void PruneNoteHistory() {
  const long days = TextToNumber(gHistoryDays.get());
  if (days <= 0) return;
  HistoryChange change = RemoveBeforeChange(HistoryNowMs() - days * kDayMs);
  change.port = static_cast<int>(S().port);
  Push(std::move(change));
}
