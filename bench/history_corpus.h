#pragma once
// Notes as people write them, for the history benchmarks: short sentences from a vocabulary of
// office words, with names, accented words and now and then Japanese, from a fixed seed.
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "history/history_db.h"
#include "history/history_writer.h"

class NoteCorpus {
 public:
  explicit NoteCorpus(std::uint32_t seed = 25) : random_(seed) {}

  std::string text() {
    static const std::vector<std::string> kWords = {
        "the",      "a",        "is",      "at",       "on",       "for",      "to",
        "in",       "and",      "with",    "meeting",  "lunch",    "printer",  "build",
        "server",   "release",  "backup",  "review",   "report",   "call",     "tomorrow",
        "today",    "noon",     "room",    "floor",    "coffee",   "deadline", "budget",
        "ticket",   "customer", "invoice", "network",  "password", "laptop",   "project",
        "schedule", "moved",    "ready",   "broken",   "fixed",    "again",    "please",
        "thanks",   "check",    "send",    "need",     "quick",    "question", "about",
        "minutes",  "agenda",   "slides",  "draft",    "update",   "weekly",   "monthly",
        "office",   "parking",  "visitor", "delivery", "package",  "café",     "naïve",
        "résumé",   "Müller",   "señor",   "façade",   "jalapeño", "crème",    "Zürich"};
    static const std::vector<std::string> kJapanese = {"明日の会議は東京で", "資料を送ります",
                                                       "昼ごはんに行きませんか", "了解しました"};
    std::string out;
    const int words = 4 + static_cast<int>(random_() % 14);
    for (int i = 0; i < words; ++i) {
      if (i > 0) out += ' ';
      out += kWords[random_() % kWords.size()];
    }
    if (random_() % 10 == 0) out += " " + kJapanese[random_() % kJapanese.size()];
    if (random_() % 3 == 0) out += "?";
    return out;
  }

  HistoryRow row(std::int64_t timeMs) {
    static const std::vector<std::string> kNames = {
        "Bob Stone", "Ann Lee",  "Chloé Martin", "Ken Sato", "Dee Lo",  "Ravi Iyer",
        "Mia Kovač", "Tom Berg", "Sara Núñez",   "Li Wei",   "Olu Ade", "Eva Holm"};
    HistoryRow r;
    r.time = timeMs;
    r.id = NewHistoryId(timeMs);
    const bool out = random_() % 3 == 0;
    r.direction = out ? HistoryDirection::kOut : HistoryDirection::kIn;
    r.kind = out && random_() % 2 == 0 ? kKindReply : kKindNote;
    const std::size_t who = random_() % kNames.size();
    r.name = kNames[who];
    r.host = "host" + std::to_string(who) + ".example";
    r.address = "10.0.0." + std::to_string(who + 10);
    r.port = 6711;
    r.peerPort = out ? 6711 : 0;
    r.text = text();
    const unsigned outcome = random_() % 20;
    r.outcome = !out           ? kOutcomeReceived
                : outcome == 0 ? kOutcomeNotDelivered
                : outcome == 1 ? kOutcomeAutoReplied
                               : kOutcomeSent;
    if (r.outcome == kOutcomeNotDelivered) r.detail = "Can not connect to HOST [" + r.address + "]";
    if (r.outcome == kOutcomeAutoReplied) r.detail = "Out of the office until Monday";
    r.unread = !out && random_() % 50 == 0;
    return r;
  }

 private:
  std::mt19937 random_;
};

// Writes `count` notes, one every `stepMs` up to now, through the program's writer.
inline bool WriteCorpus(const std::string& path, int count, std::int64_t stepMs = 60'000) {
  NoteCorpus corpus;
  HistoryWriter writer(path);
  const std::int64_t start = HistoryNowMs() - static_cast<std::int64_t>(count) * stepMs;
  for (int i = 0; i < count; ++i) {
    HistoryChange change;
    change.row = corpus.row(start + i * stepMs);
    writer.push(std::move(change));
  }
  return writer.flush(std::chrono::minutes(5));
}
