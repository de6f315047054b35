#include "history/note_history.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/utf8_cut.h"
#include "history/note_log_import.h"
#include "history/waiting_notes.h"
#include "network/delivery_log.h"
#include "network/history_hooks.h"
#include "network/hostnames.h"
#include "network/messages.h"
#include "network/name_lookup.h"
#include "network/note_parse.h"
#include "network/note_wire.h"
#include "network/recv_block.h"
#include "network/send.h"
#include "network/sender.h"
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
    HistoryRow row;  // what a note that waits is tried again with
  };
  std::unordered_map<ULONG, std::vector<Pending>> sent;  // request tag -> rows of its hosts

  // The next try of a waiting note by the tag of its first request, for the window that sent it.
  std::map<ULONG, std::int64_t> waitingTags;
  // Notes waiting for their recipients, once StartWaitingNotes ran.
  std::unique_ptr<WaitingNotes> waiting;
  HWND statusWindow = 0;

  // While waiting notes run, rows other programs leave waiting for this copy are looked for.
  std::thread look;
  std::mutex lookMutex;
  std::condition_variable lookWake;
  bool lookStop = false;
  std::atomic<bool> lookQueued{false};    // a look waits for the writer
  std::int64_t seenVersion = -1;          // the writer's thread only
  std::atomic<bool> unreadQueued{false};  // a count of the unread notes waits for the writer
};

State& S() {
  static State* state = new State;  // outlives the threads that may still call in at exit
  return *state;
}

std::atomic<HistoryWriter*> sWriter{nullptr};
std::atomic<WaitingNotes*> sWaiting{nullptr};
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

// Counted on the writer's thread, once for all the changes written before the count comes up
// in its queue: in a flood one count covers a whole batch of notes, and the windows only show
// the number (a count per note, on their thread, grew with every unread note kept).
void UnreadChanged() {
  HistoryWriter* writer = sWriter.load();
  if (writer == nullptr || !S().events.unreadCount || S().unreadQueued.exchange(true)) return;
  writer->run([](HistoryDb& db) {
    State& s = S();
    s.unreadQueued.store(false);  // a change written from here on asks again
    s.events.unreadCount(db.unreadCount(static_cast<int>(s.port)));
  });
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
  // A note from a host is a sign its program is up again.
  if (WaitingNotes* waiting = sWaiting.load()) waiting->seen(DottedIP(block->addr));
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
  row.name = AsUtf8(to.person.empty() ? to.name : to.person);
  row.host = AsUtf8(HostPart(host));
  row.peerPort = static_cast<int>(port);
  row.text = AsUtf8(text);
  row.time = HistoryNowMs();
  row.id = NewHistoryId(row.time);
  const std::int64_t id = KeepSentNote(row);
  std::lock_guard lock(S().mutex);
  S().sent[to.tag].push_back({HostPart(host), id, std::move(row)});
}

// The row of a tagged request for the host, taken out of the table (0 when none).
std::int64_t TakeSentRow(ULONG tag, const std::string& host, HistoryRow* kept = nullptr) {
  std::lock_guard lock(S().mutex);
  const auto it = S().sent.find(tag);
  if (it == S().sent.end()) return 0;
  std::vector<State::Pending>& rows = it->second;
  const std::string wanted = HostPart(host);
  std::size_t k = 0;
  while (k < rows.size() && rows[k].host != wanted) ++k;
  if (k == rows.size()) k = 0;  // the first one still open
  const std::int64_t id = rows[k].id;
  if (kept != nullptr) *kept = std::move(rows[k].row);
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

bool WaitsForPeers() {
  return !CheckNo(gWaitForPeers.get());
}

WaitingNote AsWaitingNote(const HistoryRow& row) {
  WaitingNote note;
  note.id = row.id;
  note.written = row.time;
  note.name = row.name;
  note.host = row.host;
  note.address = row.address;
  note.peerPort = row.peerPort;
  note.text = row.text;
  note.reply = row.kind == kKindReply;
  note.attempts = row.attempts;
  return note;
}

void WaitingChanged() {
  if (S().events.waitingChanged) S().events.waitingChanged();
}

// A try of a waiting note came back; true when the note waits on.
bool RetryOutcome(WaitingNotes& waiting, ULONG tag, ULONG addr, ULONG code, std::string_view detail,
                  bool* handled) {
  const auto result = code == ST_SENT         ? WaitingNotes::Result::kDelivered
                      : CouldNotConnect(code) ? WaitingNotes::Result::kConnectFailed
                                              : WaitingNotes::Result::kEnded;
  WaitingNote note;
  *handled = waiting.tried(tag, result, addr != 0 ? DottedIP(addr) : std::string(), &note);
  if (!*handled || result == WaitingNotes::Result::kConnectFailed) return *handled;
  HistoryOutcome change;
  change.id = note.id;
  change.attemptsAdded = 1;
  change.nextTry = 0;
  if (addr != 0) change.address = DottedIP(addr);
  if (result == WaitingNotes::Result::kEnded) {
    change.outcome = kOutcomeNotDelivered;
    change.detail = AsUtf8(detail);
    SetSentNoteOutcome(change);
    WaitingChanged();
    return false;
  }
  change.delivered = HistoryNowMs();
  change.outcome = kOutcomeSent;
  change.detail = "";
  SetSentNoteOutcome(change);
  if (S().events.waitingDelivered) S().events.waitingDelivered(note, change.delivered);
  WaitingChanged();
  return false;
}

bool Outcome(ULONG tag, const std::string& host, ULONG addr, ULONG code, std::string_view detail) {
  WaitingNotes* waiting = sWaiting.load();
  bool retry = false;
  if (waiting != nullptr) {
    const bool waitsOn = RetryOutcome(*waiting, tag, addr, code, detail, &retry);
    if (retry && code != ST_SENT) return waitsOn;
  }
  HistoryRow kept;
  const std::int64_t id = retry ? 0 : TakeSentRow(tag, host, &kept);
  if (id == 0 && !retry) return false;
  if (code == ST_SENT && waiting != nullptr && addr != 0) waiting->seen(DottedIP(addr));
  if (retry) return false;
  HistoryOutcome change;
  change.id = id;
  change.attemptsAdded = 1;
  if (addr != 0) change.address = DottedIP(addr);
  if (code != ST_SENT) {
    change.detail = AsUtf8(detail);
    if (waiting != nullptr && CouldNotConnect(code) && WaitsForPeers() && NoteHistoryOn()) {
      WaitingNote note = AsWaitingNote(kept);
      note.address = change.address;
      note.attempts = 1;
      change.outcome = kOutcomeWaiting;
      change.nextTry = waiting->add(std::move(note));
      {
        constexpr std::size_t kRememberedTags = 4096;
        std::lock_guard lock(S().mutex);
        S().waitingTags[tag] = change.nextTry;
        if (S().waitingTags.size() > kRememberedTags)
          S().waitingTags.erase(S().waitingTags.begin());
      }
      SetSentNoteOutcome(change);
      WaitingChanged();
      return true;
    }
    change.outcome = kOutcomeNotDelivered;
    SetSentNoteOutcome(change);
    return false;
  }
  change.delivered = HistoryNowMs();
  if (detail.empty()) {
    change.outcome = kOutcomeSent;
    SetSentNoteOutcome(change);
    return false;
  }
  const AutoReplyPayload payload = ParseAutoReplyPayload(detail);
  change.outcome = kOutcomeAutoReplied;
  change.detail = AsUtf8(payload.autoText);
  SetSentNoteOutcome(change);
  if (!NoteHistoryOn()) return false;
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
  return false;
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
  s.unreadQueued.store(false);  // one left queued by an earlier writer never ran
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

bool CouldNotConnect(ULONG code) {
  return code == ST_CONNECT_ERROR || code == ST_HOST_NOT_FOUND;
}

namespace {

// How often rows left waiting by other programs (jotpin2-send --wait) are looked for.
constexpr auto kLookForLeftRows = std::chrono::seconds(2);

// On the writer's thread: the rows waiting for this copy, when another connection has written
// since the last look; those this run never had join the waiting notes.
void AdoptWaitingRows(HistoryDb& db) {
  State& s = S();
  const std::int64_t version = db.dataVersion();
  if (version == s.seenVersion) return;
  s.seenVersion = version;
  WaitingNotes* waiting = sWaiting.load();
  if (waiting == nullptr) return;
  std::vector<std::pair<WaitingNote, std::int64_t>> found;
  for (const HistoryRow& row : db.waiting(static_cast<int>(s.port)))
    found.emplace_back(AsWaitingNote(row), row.nextTry);
  if (const std::size_t joined = waiting->adopt(found); joined > 0) {
    MsgLogf("Waiting notes: %zu taken from the history", joined);
    WaitingChanged();
  }
}

void LookForLeftRows() {
  State& s = S();
  std::unique_lock lock(s.lookMutex);
  while (!s.lookWake.wait_for(lock, kLookForLeftRows, [&s] { return s.lookStop; })) {
    HistoryWriter* writer = sWriter.load();
    // One look at a time: a writer in trouble does not pile them up.
    if (writer == nullptr || s.lookQueued.exchange(true)) continue;
    writer->run([](HistoryDb& db) {
      AdoptWaitingRows(db);
      S().lookQueued.store(false);
    });
  }
}

// Hands a waiting note's try to an idle sender thread, waiting a moment for one.
bool SendWaitingNote(const WaitingNote& note, unsigned long tag) {
  constexpr int kIdleWaits = 20;
  constexpr ULONG kIdleWaitMs = 100;
  const Recipient to{static_cast<ULONG>(tag), note.name, note.reply};
  for (int wait = 0; wait <= kIdleWaits; ++wait) {
    const std::uint64_t seen = IdleGeneration();
    const LONG rc = QueueNote(S().statusWindow, static_cast<ULONG>(note.peerPort), note.host,
                              note.text.c_str(), to);
    if (rc >= 0) return true;
    if (rc != -2) return false;
    WaitForIdleThread(seen, kIdleWaitMs);
  }
  return false;
}

// The text of a give-up's reason: "gave up after 24 hours".
std::string GaveUpText(double hours) {
  char text[64];
  std::snprintf(text, sizeof text, "gave up after %g hours", hours);
  return text;
}

void EndWaitingNote(const WaitingNote& note, const std::string& reason, bool gaveUp) {
  HistoryOutcome change;
  change.id = note.id;
  change.outcome = kOutcomeNotDelivered;
  change.detail = reason;
  change.nextTry = 0;
  SetSentNoteOutcome(change);
  LogNotDelivered(note.name, note.host, reason);
  if (gaveUp && S().events.waitingGaveUp) S().events.waitingGaveUp(note, reason);
  WaitingChanged();
}

}  // namespace

void StartWaitingNotes(HWND statusWindow, std::function<std::int64_t()> clock) {
  State& s = S();
  if (s.waiting || !s.writer) return;
  s.statusWindow = statusWindow;
  WaitingNotes::Hooks hooks;
  hooks.send = SendWaitingNote;
  hooks.stillWaiting = [](const WaitingNote& note, std::int64_t nextTry) {
    HistoryOutcome change;
    change.id = note.id;
    change.outcome = kOutcomeWaiting;
    change.nextTry = nextTry;
    change.attemptsAdded = 1;
    change.address = note.address;
    SetSentNoteOutcome(change);
    WaitingChanged();
  };
  hooks.gaveUp = [](const WaitingNote& note, double hours) {
    EndWaitingNote(note, GaveUpText(hours), true);
  };
  hooks.waitHours = [] {
    const double hours = std::atof(gWaitHours.get().c_str());
    return hours > 0 ? hours : 0.0;
  };
  hooks.newTag = [] { return static_cast<unsigned long>(NextRequestTag()); };
  s.waiting =
      std::make_unique<WaitingNotes>(clock ? std::move(clock) : HistoryNowMs, std::move(hooks));
  sWaiting.store(s.waiting.get());
  // Notes left waiting by an earlier run are tried at once.
  const int port = static_cast<int>(s.port);
  s.writer->run([port](HistoryDb& db) {
    S().seenVersion = db.dataVersion();
    std::vector<WaitingNote> notes;
    for (const HistoryRow& row : db.waiting(port)) notes.push_back(AsWaitingNote(row));
    if (WaitingNotes* waiting = sWaiting.load()) waiting->load(std::move(notes));
  });
  s.waiting->start();
  {
    std::lock_guard lock(s.lookMutex);
    s.lookStop = false;
  }
  s.lookQueued.store(false);
  s.look = std::thread(LookForLeftRows);
}

std::int64_t WaitingNextTry(ULONG tag) {
  std::lock_guard lock(S().mutex);
  const auto it = S().waitingTags.find(tag);
  return it == S().waitingTags.end() ? 0 : it->second;
}

WaitingNotes* NoteHistoryWaiting() {
  return sWaiting.load();
}

bool SendWaitingNoteNow(std::int64_t id) {
  WaitingNotes* waiting = sWaiting.load();
  return waiting != nullptr && waiting->sendNow(id);
}

bool CancelWaitingNote(std::int64_t id) {
  WaitingNotes* waiting = sWaiting.load();
  WaitingNote note;
  if (waiting == nullptr || !waiting->cancel(id, &note)) return false;
  EndWaitingNote(note, "cancelled", false);
  return true;
}

namespace {
void StopWaiting() {
  State& s = S();
  if (s.look.joinable()) {
    {
      std::lock_guard lock(s.lookMutex);
      s.lookStop = true;
    }
    s.lookWake.notify_all();
    s.look.join();
  }
  sWaiting.store(nullptr);
  if (!s.waiting) return;
  s.waiting->stop();
  // A sender thread may still be in a hook with it in hand: kept, as the writer is.
  static std::vector<std::unique_ptr<WaitingNotes>>* retired =
      new std::vector<std::unique_ptr<WaitingNotes>>;
  retired->push_back(std::move(s.waiting));
}
}  // namespace

void StopNoteHistory() {
  StopWaiting();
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
  change.after = UnreadChanged;  // old unread notes may have gone
  Push(std::move(change));
}
