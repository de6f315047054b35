#pragma once
// The rows of the History window's list: counted by the database and fetched a page at a time
// as the view asks for them, with only a few pages kept, so no number of notes is ever held
// in memory.
#include <QAbstractTableModel>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "history/history_db.h"

class HistoryModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kTime, kDirection, kPerson, kHost, kFirstLine, kOutcome, kColumnCount };
  static constexpr int kPageRows = 100;
  static constexpr std::size_t kKeptPages = 8;

  explicit HistoryModel(QObject* parent = nullptr);
  ~HistoryModel() override;

  // Reads the database at path (read-only); false while there is none.
  bool open(const std::string& path);
  bool isOpen() const { return db_ != nullptr; }

  void setFilter(const HistoryFilter& filter);
  const HistoryFilter& filter() const { return filter_; }
  // Counts again and forgets the pages read (after a change in the database).
  void refresh();
  // True when another connection wrote since the last look.
  bool changedElsewhere();

  // The note at a list row, or null; fetched when it is not among the kept pages.
  const HistoryRow* noteAt(int row) const;
  // The list row of the note with this id under the filter, or -1.
  int rowOfId(std::int64_t id) const;
  std::int64_t unreadCount() const;
  std::size_t keptRows() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // The texts the list shows.
  static QString TimeText(std::int64_t ms);
  static QString OutcomeText(const HistoryRow& row);
  static QString FirstLine(const std::string& text);

 private:
  std::unique_ptr<HistoryDb> db_;
  HistoryFilter filter_;
  int count_ = 0;
  std::int64_t dataVersion_ = -1;
  mutable std::map<int, std::vector<HistoryRow>> pages_;
  mutable std::list<int> recent_;  // page numbers, most recently used first
};
