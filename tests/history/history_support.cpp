/*
 * Makes received-note rows, stores them through a HistoryWriter and reads them back through a
 * separate reader, so tests see what reached the database file. The engine fixture adds its
 * settings, path and port on top of the network fixture.
 */
#include "history_support.h"

#include <gtest/gtest.h>

#include <chrono>

#include "foundation/pool.h"
#include "foundation/settings.h"
#include "support/support.h"

HistoryRow InRow(const std::string& name, const std::string& text, std::int64_t time) {
  HistoryRow row;
  // Time 0 means now. The id is made from the time stored in the row, so the two agree.
  row.time = time != 0 ? time : HistoryNowMs();
  row.id = NewHistoryId(row.time);
  row.direction = HistoryDirection::kIn;
  row.kind = kKindNote;
  row.name = name;
  row.host = "127.0.0.1";
  row.address = "127.0.0.1";
  row.port = 6711;
  row.text = text;
  row.outcome = kOutcomeReceived;
  row.unread = true;
  return row;
}

void WriteRows(const std::string& path, const std::vector<HistoryRow>& rows) {
  HistoryWriter writer(path);
  for (const HistoryRow& row : rows) {
    HistoryChange change;
    change.row = row;
    writer.push(change);
  }
  // A failed assertion leaves only this helper; the calling test goes on.
  ASSERT_TRUE(writer.flush(std::chrono::seconds(20)));
}

std::vector<HistoryRow> AllRows(const std::string& path) {
  std::string why;
  auto db = HistoryDb::openReader(path, &why);
  EXPECT_TRUE(db) << why;
  if (!db) return {};
  return db->page(HistoryFilter{}, 0, 1 << 20);
}

std::vector<std::string> FoundTexts(const std::string& path, const std::string& words,
                                    bool lastWordPrefix) {
  std::string why;
  auto db = HistoryDb::openReader(path, &why);
  EXPECT_TRUE(db) << why;
  if (!db) return {};
  HistoryFilter filter;
  filter.words = words;
  filter.lastWordPrefix = lastWordPrefix;
  std::vector<std::string> texts;
  for (const HistoryRow& row : db->page(filter, 0, 1000)) texts.push_back(row.text);
  // Checks that count and page agree, which can hold only up to the page limit of 1000 rows.
  EXPECT_EQ(db->count(filter), static_cast<std::int64_t>(texts.size()));
  return texts;
}

void HistoryEngineTest::SetUp() {
  NetworkTest::SetUp();
  MakePool(kSubMemSize);
  gAutoReply.set("No");
  gHistory.set("Yes");
  path_ = dir_.file("history.sqlite");
  port_ = FreeLoopbackPort();
}

void HistoryEngineTest::TearDown() {
  // Stopped first, while what the base fixture set up still stands.
  StopNoteHistory();
  NetworkTest::TearDown();
}
