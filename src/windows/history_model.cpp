/*
 * Shows the note history as a table, reading rows from the database a page at a time. open() and
 * refresh() take the row count and data version inside a model reset and drop the kept pages;
 * noteAt() then loads pages as rows are asked for and keeps the recently used ones. Counting and
 * paging use the same filter_, so row numbers and pages agree. changedElsewhere() only compares
 * versions and leaves the call to refresh() to its caller.
 */
#include "windows/history_model.h"

#include <QDateTime>
#include <QFont>
#include <algorithm>

#include "windows/reply_window.h"

HistoryModel::HistoryModel(QObject* parent) : QAbstractTableModel(parent) {}
HistoryModel::~HistoryModel() = default;

bool HistoryModel::open(const std::string& path) {
  beginResetModel();
  db_ = HistoryDb::openReader(path, nullptr);
  pages_.clear();
  recent_.clear();
  // Qt's row numbers are int, so a larger count is capped; without a database the table is empty.
  count_ = db_ ? static_cast<int>(std::min<std::int64_t>(db_->count(filter_), INT32_MAX)) : 0;
  dataVersion_ = db_ ? db_->dataVersion() : -1;
  endResetModel();
  return db_ != nullptr;
}

// A filter set before open() is kept, and open() counts with it.
void HistoryModel::setFilter(const HistoryFilter& filter) {
  filter_ = filter;
  refresh();
}

void HistoryModel::refresh() {
  beginResetModel();
  pages_.clear();
  recent_.clear();
  count_ = db_ ? static_cast<int>(std::min<std::int64_t>(db_->count(filter_), INT32_MAX)) : 0;
  if (db_) dataVersion_ = db_->dataVersion();
  endResetModel();
}

bool HistoryModel::changedElsewhere() {
  return db_ && db_->dataVersion() != dataVersion_;
}

// The pointer leads into a kept page. A later noteAt() can drop that page and a reset drops them
// all, so callers use it at once and do not store it. Were kPageRows 100, row 250 would be place
// 50 of page 2, read from offset 200.
const HistoryRow* HistoryModel::noteAt(int row) const {
  if (!db_ || row < 0 || row >= count_) return nullptr;
  const int page = row / kPageRows;
  auto it = pages_.find(page);
  if (it == pages_.end()) {
    it = pages_
             .emplace(page,
                      db_->page(filter_, static_cast<std::int64_t>(page) * kPageRows, kPageRows))
             .first;
    // recent_ lists the keys of pages_, latest used first. Both change together, and the page
    // dropped is the one unused for longest.
    recent_.push_front(page);
    while (recent_.size() > kKeptPages) {
      pages_.erase(recent_.back());
      recent_.pop_back();
    }
  } else if (recent_.front() != page) {
    recent_.remove(page);
    recent_.push_front(page);
  }
  const std::size_t within = static_cast<std::size_t>(row % kPageRows);
  // The database may have lost rows since they were counted, leaving a page shorter than expected;
  // such a row gives null.
  return within < it->second.size() ? &it->second[within] : nullptr;
}

int HistoryModel::rowOfId(std::int64_t id) const {
  if (!db_) return -1;
  const std::optional<HistoryRow> row = db_->find(id);
  if (!row) return -1;
  // With the newest note first, the number of newer notes is the row: among ids 9, 7 and 4, id 4
  // has two newer ones and stands in row 2.
  HistoryFilter newer = filter_;
  newer.newerThanId = id;
  const int index = static_cast<int>(db_->count(newer));
  // find() takes no filter, so the note may not be in the table. If only 9 and 4 are shown, id 7
  // counts one newer note, but row 1 holds 4 and the result is -1.
  const HistoryRow* at = noteAt(index);
  return at != nullptr && at->id == id ? index : -1;
}

std::int64_t HistoryModel::unreadCount() const {
  return db_ ? db_->unreadCount(0) : 0;
}

std::size_t HistoryModel::keptRows() const {
  std::size_t n = 0;
  for (const auto& [page, rows] : pages_) n += rows.size();
  return n;
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells of a table have no children.
  return parent.isValid() ? 0 : count_;
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QString HistoryModel::TimeText(std::int64_t ms) {
  // Milliseconds since 1970 in UTC, shown in local time.
  return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

QString HistoryModel::FirstLine(const std::string& text) {
  // A reply's own words come first, not the text it includes.
  const QStringList lines = NoteOwnLines(QString::fromStdString(text));
  return lines.isEmpty() ? QString() : lines.first();
}

QString HistoryModel::OutcomeText(const HistoryRow& row) {
  if (row.direction == HistoryDirection::kIn)
    return row.unread ? tr("unread") : row.kind == kKindAutoReply ? tr("auto-reply") : tr("read");
  if (row.outcome == kOutcomeSent) return tr("sent");
  if (row.outcome == kOutcomeAutoReplied) return tr("auto-replied");
  if (row.outcome == kOutcomeNotDelivered) return tr("not delivered");
  if (row.outcome == kOutcomeWaiting) return tr("waiting");
  // An outgoing note whose outcome matches none of the above counts as still on its way.
  return tr("sending");
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
  // Looked up before the role is tested, so a request for any role can load a page.
  const HistoryRow* row = noteAt(index.row());
  if (row == nullptr) return {};
  if (role == Qt::FontRole && row->unread) {
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  if (role == Qt::ToolTipRole && index.column() == kOutcome && !row->detail.empty())
    return QString::fromStdString(row->detail);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kTime:
      return TimeText(row->time);
    case kDirection:
      return row->direction == HistoryDirection::kIn ? tr("in") : tr("out");
    case kPerson:
      return QString::fromStdString(row->name);
    case kHost:
      return QString::fromStdString(row->host);
    case kFirstLine:
      return FirstLine(row->text);
    case kOutcome:
      return OutcomeText(*row);
  }
  return {};
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kTime:
      return tr("Time");
    case kDirection:
      return tr("In/Out");
    case kPerson:
      return tr("Person");
    case kHost:
      return tr("Host");
    case kFirstLine:
      return tr("Note");
    case kOutcome:
      return tr("Outcome");
  }
  return {};
}
