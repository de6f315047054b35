#include "history/history_writer.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace {

// The pause after a failed attempt grows to this.
constexpr std::chrono::milliseconds kFirstRetry(500);
constexpr std::chrono::milliseconds kLongestRetry(30000);
using Clock = std::chrono::steady_clock;
// A burst's changes gathered into one transaction: at most this many, waiting at most this long.
constexpr std::size_t kBatchGoal = 256;
constexpr std::chrono::microseconds kGather(2000);

// Result codes that say "not now" rather than "never": the change is kept and tried again.
bool Transient(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_NOMEM:
    case SQLITE_PROTOCOL:
      return true;
    default:
      return false;
  }
}

}  // namespace

HistoryWriter::HistoryWriter(std::string path, Events events)
    : path_(std::move(path)), events_(std::move(events)) {
  thread_ = std::thread([this] { loop(); });
}

HistoryWriter::~HistoryWriter() {
  flush(std::chrono::seconds(2));
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void HistoryWriter::push(HistoryChange change) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(Item{std::move(change), {}});
    ++pushed_;
    wake_.notify_one();
  }
}

void HistoryWriter::run(std::function<void(HistoryDb&)> work) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(Item{{}, std::move(work)});
    ++pushed_;
    wake_.notify_one();
  }
}

bool HistoryWriter::flush(std::chrono::milliseconds bound) {
  std::unique_lock lock(mutex_);
  const std::uint64_t target = pushed_;
  return settled_.wait_for(lock, bound, [&] { return done_ >= target && heldCount_ == 0; });
}

std::size_t HistoryWriter::held() {
  std::lock_guard lock(mutex_);
  return heldCount_;
}

void HistoryWriter::retryNow() {
  {
    std::lock_guard lock(mutex_);
    retryNow_ = true;
  }
  wake_.notify_all();
}

bool HistoryWriter::ensureOpen() {
  if (db_) return true;
  std::string movedAside, why;
  db_ = HistoryDb::openWriter(path_, &movedAside, &why);
  if (!movedAside.empty() && events_.damaged) events_.damaged(movedAside);
  if (!db_) {
    if (events_.cannotWrite) events_.cannotWrite(why);
    return false;
  }
  if (events_.opened) events_.opened();
  return true;
}

int HistoryWriter::apply(HistoryChange& c) {
  const auto current = [this](std::int64_t id) {
    const auto it = renumbered_.find(id);
    return it == renumbered_.end() ? id : it->second;
  };
  switch (c.kind) {
    case HistoryChange::Kind::kInsert: {
      HistoryRow row = c.row;
      row.id = current(c.row.id);
      for (int tries = 0;; ++tries) {
        const int rc = db_->insert(row);
        // Another copy took the id in the same millisecond: the next free one.
        if (rc != SQLITE_CONSTRAINT_PRIMARYKEY || tries > 4096) {
          if (rc == SQLITE_OK && row.id != c.row.id) renumbered_[c.row.id] = row.id;
          return rc;
        }
        ++row.id;
      }
    }
    case HistoryChange::Kind::kOutcome: {
      HistoryOutcome o = c.outcome;
      o.id = current(o.id);
      return db_->setOutcome(o);
    }
    case HistoryChange::Kind::kHost:
      return db_->setHost(current(c.id), c.text);
    case HistoryChange::Kind::kRead:
      return db_->markRead(current(c.id));
    case HistoryChange::Kind::kRemove:
      return db_->remove(current(c.id));
    case HistoryChange::Kind::kRemoveBefore:
      return db_->removeBefore(c.id, c.port);
    case HistoryChange::Kind::kMeta:
      return db_->setMeta(c.text, c.value);
  }
  return SQLITE_OK;
}

bool HistoryWriter::writeBatch(std::vector<Item>& batch, bool firstAttempt) {
  for (int round = 0; round < 2; ++round) {
    if (!ensureOpen()) return false;
    db_->setBusyTimeout(firstAttempt ? kFirstBusyMs : kRetryBusyMs);
    int rc = SQLITE_OK;
    // Work items keep their own transactions; the changes between them go in one.
    std::size_t i = 0;
    while (rc == SQLITE_OK && i < batch.size()) {
      if (batch[i].work) {
        batch[i].work(*db_);
        ++i;
        continue;
      }
      const std::size_t start = i;
      rc = db_->begin();
      for (; rc == SQLITE_OK && i < batch.size() && !batch[i].work; ++i) {
        const int one = apply(batch[i].change);
        // A change the database refuses for good is dropped, not retried for ever.
        if (one != SQLITE_OK && (Transient(one) || HistoryDb::IsDamage(one))) rc = one;
      }
      if (rc == SQLITE_OK) rc = db_->commit();
      if (rc == SQLITE_OK) {
        for (std::size_t k = start; k < i; ++k)
          if (batch[k].change.after) std::exchange(batch[k].change.after, {})();
      } else {
        db_->rollback();
        // Work items already done stay done; the rest is tried again.
        std::size_t firstUndone = i;
        while (firstUndone > 0 && !batch[firstUndone - 1].work) --firstUndone;
        batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(firstUndone));
      }
    }
    if (rc == SQLITE_OK) {
      batch.clear();
      return true;
    }
    if (!HistoryDb::IsDamage(rc)) {
      if (events_.cannotWrite) events_.cannotWrite(db_->errorText());
      // A lock or a full disk may be gone next time; the connection is opened again then.
      db_.reset();
      return false;
    }
    db_.reset();
    std::string movedTo;
    if (HistoryDb::MoveAside(path_, movedTo) && events_.damaged) events_.damaged(movedTo);
  }
  return false;
}

void HistoryWriter::loop() {
  std::chrono::milliseconds retryPause = kFirstRetry;
  auto lastWrite = Clock::now() - kGather;
  auto nextRetry = Clock::now();
  for (;;) {
    std::vector<Item> fresh;
    bool retryDue = false;
    {
      std::unique_lock lock(mutex_);
      const auto ready = [&] { return stop_ || !queue_.empty() || retryNow_; };
      if (heldCount_ > 0)
        wake_.wait_until(lock, nextRetry, ready);
      else
        wake_.wait(lock, ready);
      if (stop_ && queue_.empty()) return;
      // In a burst the changes that come within a moment share one transaction: far less work
      // per note than one each, and what waits on them waits no longer than that moment.
      if (!stop_ && held_.empty() && queue_.size() < kBatchGoal &&
          Clock::now() - lastWrite < kGather)
        wake_.wait_for(lock, kGather, [&] { return stop_ || queue_.size() >= kBatchGoal; });
      retryDue = heldCount_ > 0 && (retryNow_ || Clock::now() >= nextRetry);
      retryNow_ = false;
      while (!queue_.empty()) {
        fresh.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
    }
    const std::size_t freshCount = fresh.size();
    lastWrite = Clock::now();
    for (Item& item : fresh)
      if (item.change.prepare) std::exchange(item.change.prepare, {})(item.change);

    bool written = false;
    if (held_.empty()) {
      written = writeBatch(fresh, true);
    } else if (retryDue || stop_) {
      // What was held goes first, so that changes keep their order.
      for (Item& item : fresh) held_.push_back(std::move(item));
      fresh.clear();
      written = writeBatch(held_, false);
    }
    for (Item& item : fresh) held_.push_back(std::move(item));
    {
      std::lock_guard lock(mutex_);
      heldCount_ = std::min(held_.size(), kHeldLimit);
    }
    // What waits on a change is let go whether or not it could be written now (a dropped change
    // too: its note's window still opens); by then the change is counted as held.
    for (Item& item : held_)
      if (item.change.after) std::exchange(item.change.after, {})();
    if (held_.size() > kHeldLimit)
      held_.erase(held_.begin(),
                  held_.begin() + static_cast<std::ptrdiff_t>(held_.size() - kHeldLimit));

    if (held_.empty()) {
      retryPause = kFirstRetry;
      if (troubled_ && written && events_.writtenAgain) events_.writtenAgain();
      troubled_ = false;
    } else if (!written) {
      troubled_ = true;
      nextRetry = Clock::now() + retryPause;
      retryPause = std::min(retryPause * 2, kLongestRetry);
    }
    {
      std::lock_guard lock(mutex_);
      heldCount_ = held_.size();
      done_ += freshCount;
    }
    settled_.notify_all();
  }
}
