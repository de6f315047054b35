/*
 * Shows address-book records as rows of a flat view and reports Enter, double-clicks and selection
 * changes to the dialog around it. The model keeps the records in a vector whose order is the row
 * order, and links them in the same order through preccNextRecord. NameList hands changes to the
 * model, which announces them to Qt; marks come from a side table and presence from a callback,
 * both read when a cell is drawn. An inserted record belongs to the model, and pointers to it go
 * stale once it is removed, the list is cleared or the list is destroyed. The selection lives in
 * Qt's selection model and is copied into the records' flags before the dialog hears of it.
 */
#include "windows/name_list.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <unordered_map>

#include "windows/dialog.h"
#include "windows/services.h"

namespace {
constexpr int kIconColumnWidth = 24;

QString PresenceText(bool away) {
  return away ? QCoreApplication::translate("NameList", "away")
              : QCoreApplication::translate("NameList", "here");
}

// "here": a green dot; "away": a hollow amber ring, told apart without colour too.
QIcon PresenceIcon(bool away) {
  // Painted once, on the first call, since data() asks for an icon at each repaint. They must stay
  // inside the function: a QPixmap needs the application object to exist first.
  static const QIcon icons[2] = {[] {
                                   QPixmap p(16, 16);
                                   p.fill(Qt::transparent);
                                   QPainter g(&p);
                                   g.setRenderHint(QPainter::Antialiasing);
                                   g.setPen(QPen(QColor(0x1e, 0x7d, 0x32), 1));
                                   g.setBrush(QColor(0x43, 0xa0, 0x47));
                                   g.drawEllipse(QRectF(3.5, 3.5, 9, 9));
                                   return QIcon(p);
                                 }(),
                                 [] {
                                   QPixmap p(16, 16);
                                   p.fill(Qt::transparent);
                                   QPainter g(&p);
                                   g.setRenderHint(QPainter::Antialiasing);
                                   // The pen straddles the outline, so the 8-pixel circle with a
                                   // 2.5-pixel pen is 10.5 pixels across, close to the dot's 9 + 1
                                   // = 10.
                                   g.setPen(QPen(QColor(0xc7, 0x7c, 0x02), 2.5));
                                   g.setBrush(Qt::NoBrush);
                                   g.drawEllipse(QRectF(4, 4, 8, 8));
                                   return QIcon(p);
                                 }()};
  return icons[away ? 1 : 0];
}
}  // namespace

// The records in list order; the model owns them.
class NameListModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  ~NameListModel() override {
    for (PNAMEENTRY r : rows_) NameList::freeRecord(r);
  }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    // Rows exist only below the invisible root; a valid parent is a record, which has no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : 4;
  }

  // The Icon column is answered first and completely, then the presence roles of the Name column,
  // then text. A role that no branch handles gets an empty value, which leaves the view its
  // default.
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const PNAMEENTRY r = rows_[static_cast<std::size_t>(index.row())];
    if (index.column() == NameList::kIconColumn) {
      // Marks are keyed by record, not by row, so they stay with their records through a sort.
      const auto mark = marks_.find(r);
      if (mark == marks_.end()) return {};
      if (role == Qt::DecorationRole) return mark->second.first;
      if (role == Qt::ToolTipRole) return mark->second.second;
      return {};
    }
    if (index.column() == NameList::kNameColumn && presence_ &&
        (role == Qt::DecorationRole || role == Qt::AccessibleDescriptionRole)) {
      // Nothing is shown for an entry nobody announces: absence says nothing.
      const std::optional<bool> away = presence_(r);
      if (!away) return {};
      if (role == Qt::AccessibleDescriptionRole) return PresenceText(*away);
      return PresenceIcon(*away);
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
      // A null text reads as empty. Peer text takes a different conversion from the list's own
      // entries.
      const auto text = [this](const char* t) {
        return peerText_ ? PeerLineText(t ? t : "") : FromWire(t ? t : "");
      };
      if (role == Qt::ToolTipRole && index.column() == NameList::kNameColumn && presence_) {
        // Gives for example "Ann - away"; with no presence known it falls through to the plain
        // name below.
        if (const std::optional<bool> away = presence_(r))
          return text(r->Record.pszIcon) + QStringLiteral(" - ") + PresenceText(*away);
      }
      switch (index.column()) {
        case NameList::kNameColumn:
          return text(r->Record.pszIcon);
        case NameList::kHostColumn:
          return text(r->pszHost);
        case NameList::kPortColumn:
          return FromWire(r->pszPort ? r->pszPort : "");
        default:
          return {};
      }
    }
    if (role == Qt::TextAlignmentRole)
      return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) {
      // The macro only marks the titles for the translation tools; the lookup happens at each
      // call.
      static const char* const kTitles[4] = {
          QT_TRANSLATE_NOOP("NameList", "Icon"), QT_TRANSLATE_NOOP("NameList", "Name"),
          QT_TRANSLATE_NOOP("NameList", "Host"), QT_TRANSLATE_NOOP("NameList", "Port")};
      return (section >= 0 && section < 4)
                 ? QCoreApplication::translate("NameList", kTitles[section])
                 : QVariant();
    }
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    // No editable flag, so the cells stay read-only whatever the view's triggers; the last flag
    // spares the view from asking for children.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  }

  void append(const std::vector<PNAMEENTRY>& records) {
    // Nothing to insert would give beginInsertRows a last row before its first. The range is
    // inclusive: two records after three rows are rows 3 to 4.
    if (records.empty()) return;
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row + static_cast<int>(records.size()) - 1);
    for (PNAMEENTRY r : records) {
      // Only the old tail and the new records need links: each record ends the chain until the
      // next one is hooked on. Null records must be filtered out by the caller.
      if (!rows_.empty()) rows_.back()->Record.preccNextRecord = &r->Record;
      r->Record.preccNextRecord = nullptr;
      rows_.push_back(r);
    }
    endInsertRows();
  }

  void remove(int row) {
    // The selection model drops the row during this call and can signal it, so the record has to
    // be in rows_ still.
    beginRemoveRows(QModelIndex(), row, row);
    PNAMEENTRY r = rows_[static_cast<std::size_t>(row)];
    // A later record could be allocated at the same address and would inherit a mark left behind.
    marks_.erase(r);
    rows_.erase(rows_.begin() + row);
    relink();
    endRemoveRows();
    // Freed last, when neither the vector, the chain nor the view refers to it.
    NameList::freeRecord(r);
  }

  void clear() {
    if (rows_.empty()) return;
    beginResetModel();
    std::vector<PNAMEENTRY> old;
    // The records are moved aside so that the view finds an empty model when the reset ends; they
    // are freed only after that.
    old.swap(rows_);
    marks_.clear();
    endResetModel();
    for (PNAMEENTRY r : old) NameList::freeRecord(r);
  }

  void changed(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }

  void setPresence(std::function<std::optional<bool>(PNAMEENTRY)> presence) {
    presence_ = std::move(presence);
    presenceChanged();
  }
  void presenceChanged() {
    // An empty list has no last row to build an index from.
    if (!rows_.empty())
      emit dataChanged(index(0, NameList::kNameColumn),
                       index(rowCount() - 1, NameList::kNameColumn));
  }
  // Announces nothing to the view; the caller has to repaint, as NameList::setPeerText does.
  void setPeerText(bool on) { peerText_ = on; }

  // Reorders the rows; persistent indexes (the selection) follow their records.
  void sort(SHORT (*compare)(PNAMEENTRY, PNAMEENTRY, void*), void* storage) {
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    // The persistent indexes still hold old row numbers, so the old order is needed to tell which
    // record each one meant.
    std::vector<PNAMEENTRY> old = rows_;
    // Records that compare equal keep their order. The callback must be a consistent ordering, as
    // std::stable_sort requires.
    std::stable_sort(rows_.begin(), rows_.end(), [compare, storage](PNAMEENTRY a, PNAMEENTRY b) {
      return compare(a, b, storage) < 0;
    });
    std::unordered_map<PNAMEENTRY, int> newRow;
    newRow.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) newRow.emplace(rows_[i], static_cast<int>(i));
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before) {
      const PNAMEENTRY r = old[static_cast<std::size_t>(i.row())];
      // If A, B, C becomes C, A, B, an index on row 0 meant A and now points to row 1, in the same
      // column.
      after.append(index(newRow.at(r), i.column()));
    }
    changePersistentIndexList(before, after);
    // Rebuilt before layoutChanged, so whoever reacts to the signal finds the chain in the new
    // order.
    relink();
    emit layoutChanged();
  }

  // A linear search by pointer, which never dereferences the record; -1 when it is not in the
  // list.
  int rowOf(PNAMEENTRY r) const {
    auto it = std::find(rows_.begin(), rows_.end(), r);
    return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
  }
  const std::vector<PNAMEENTRY>& rows() const { return rows_; }

  void setMark(PNAMEENTRY r, const QIcon& icon, const QString& toolTip) {
    const int row = rowOf(r);
    // A record outside the list gets no mark, so marks_ holds listed records only.
    if (row < 0) return;
    if (icon.isNull())
      marks_.erase(r);
    else
      marks_[r] = {icon, toolTip};
    emit dataChanged(index(row, NameList::kIconColumn), index(row, NameList::kIconColumn));
  }
  void clearMarks() {
    // A mark implies a listed record, since remove() and clear() drop marks along with rows; past
    // this check there is at least one row for the indexes below.
    if (marks_.empty()) return;
    marks_.clear();
    emit dataChanged(index(0, NameList::kIconColumn), index(rowCount() - 1, NameList::kIconColumn));
  }

 private:
  // Rewrites the whole chain from the vector; the last record gets null.
  void relink() {
    for (std::size_t i = 0; i < rows_.size(); ++i)
      rows_[i]->Record.preccNextRecord = i + 1 < rows_.size() ? &rows_[i + 1]->Record : nullptr;
  }

  std::vector<PNAMEENTRY> rows_;
  // An empty result means nobody announces the record, true means away, false means here. The
  // function itself may be empty, which switches presence off.
  std::function<std::optional<bool>(PNAMEENTRY)> presence_;
  bool peerText_ = false;
  // The icon and its tooltip for each marked record.
  std::unordered_map<PNAMEENTRY, std::pair<QIcon, QString>> marks_;
};

// The model is a child of the view, so destroying the list also frees its records.
NameList::NameList(QWidget* parent) : QTreeView(parent), model_(new NameListModel(this)) {
  // Must come before the selectionModel() connection below: setModel creates the selection model,
  // and a later call would replace it and lose that connection.
  setModel(model_);
  ShowFocusFrame(this);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // Lets the view measure one row instead of all of them.
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  header()->setSectionsMovable(false);
  header()->setDefaultAlignment(Qt::AlignCenter);
  header()->setStretchLastSection(true);
  setColumnHidden(kIconColumn, true);
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    notify(CN_ENTER, index.isValid() ? record(index.row()) : nullptr);
  });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    // The flags are brought up to date first, so the dialog procedure can rely on CRA_SELECTED
    // while it handles the notification.
    syncSelectionFlags();
    const QModelIndex current = currentIndex();
    notify(CN_EMPHASIS, current.isValid() ? record(current.row()) : nullptr);
  });
}

NameList::~NameList() = default;

void NameList::setUpColumns(int hostWidth, int portWidth) {
  // Hidden again on each call; the next non-null mark brings the column back.
  setColumnHidden(kIconColumn, true);
  header()->resizeSection(kHostColumn, hostWidth);
  header()->resizeSection(kPortColumn, portWidth);
}

void NameList::setRecordMark(PNAMEENTRY record, const QIcon& icon, const QString& toolTip) {
  if (!icon.isNull() && isColumnHidden(kIconColumn)) {
    // The split bar stays where it was: the Name column gives the room.
    const int split = splitBarPosition();
    setColumnHidden(kIconColumn, false);
    header()->resizeSection(kIconColumn, kIconColumnWidth);
    // With the split at 200 and the Icon column now 24 wide, Name starts at 24 and shrinks from
    // 200 to 176.
    setSplitBarPosition(split);
  }
  model_->setMark(record, icon, toolTip);
}

void NameList::clearMarks() {
  model_->clearMarks();
}

void NameList::setPresence(std::function<std::optional<bool>(PNAMEENTRY)> presence) {
  model_->setPresence(std::move(presence));
}

void NameList::presenceChanged() {
  model_->presenceChanged();
}

void NameList::setPeerText(bool on) {
  model_->setPeerText(on);
  // The model sends no change signal for this switch, so the visible cells are redrawn here.
  viewport()->update();
}

int NameList::splitBarPosition() const {
  // While the Icon column is hidden the Name column starts at the list's left edge.
  return header()->sectionPosition(kNameColumn) + header()->sectionSize(kNameColumn);
}

void NameList::setSplitBarPosition(int position) {
  const int start = header()->sectionPosition(kNameColumn);
  // A position left of the column's start gives width 0 rather than a negative one.
  header()->resizeSection(kNameColumn, std::max(0, position - start));
}

int NameList::splitBarFromSetting(long stored, int defaultPercent) const {
  // A list 400 pixels wide with a default of 40 percent gives 160. The width is the current one,
  // so the list needs its final size before this is called.
  if (stored == -1) return width() * defaultPercent / 100;
  return static_cast<int>(stored);
}

// The texts start as the shared gNoText rather than null, and the record never owns them:
// replacing one means pointing it elsewhere.
PNAMEENTRY NameList::allocRecord() {
  auto* r = new SEND_IP_CONTAINER_REC{};
  r->Record.cb = sizeof(MINIRECORDCORE);
  r->Record.flRecordAttr = 0;
  r->Record.hptrIcon = 0;
  r->Record.pszIcon = gNoText;
  r->pszHost = gNoText;
  r->pszPort = gNoText;
  return r;
}

void NameList::freeRecord(PNAMEENTRY record) {
  // Pairs with the new in allocRecord and deletes the record alone, not its texts. Null does
  // nothing.
  delete record;
}

void NameList::appendRecord(PNAMEENTRY record) {
  if (record == nullptr) return;
  model_->append({record});
}

void NameList::appendRecords(const std::vector<PNAMEENTRY>& records) {
  std::vector<PNAMEENTRY> present;
  present.reserve(records.size());
  // Nulls are dropped here because the model's append dereferences each record.
  for (PNAMEENTRY r : records)
    if (r != nullptr) present.push_back(r);
  model_->append(present);
}

void NameList::removeRecord(PNAMEENTRY record) {
  const int row = model_->rowOf(record);
  // A record that is not in the list is left alone and not freed; it stays the caller's.
  if (row >= 0) model_->remove(row);
}

void NameList::removeAll() {
  model_->clear();
  // An emptied list counts as never loaded until setLoadedBook is called again, so later edits are
  // not compared with the earlier book.
  loadedBook_.reset();
}

void NameList::recordChanged(PNAMEENTRY record) {
  const int row = model_->rowOf(record);
  if (row >= 0) model_->changed(row);
}

int NameList::count() const {
  return model_->rowCount();
}

PNAMEENTRY NameList::record(int row) const {
  // This check also makes firstRecord() return null for an empty list.
  if (row < 0 || row >= count()) return nullptr;
  return model_->rows()[static_cast<std::size_t>(row)];
}

PNAMEENTRY NameList::firstRecord() const {
  return record(0);
}

int NameList::rowOf(PNAMEENTRY record) const {
  return model_->rowOf(record);
}

const std::vector<PNAMEENTRY>& NameList::records() const {
  return model_->rows();
}

std::vector<PNAMEENTRY> NameList::selectedRecords() const {
  std::vector<PNAMEENTRY> out;
  const QItemSelectionModel* sel = selectionModel();
  const auto& rows = model_->rows();
  // Goes through the rows rather than the selection, so the result is in list order whatever order
  // the user selected in.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (sel->isRowSelected(static_cast<int>(i), QModelIndex())) out.push_back(rows[i]);
  return out;
}

void NameList::setRecordSelected(PNAMEENTRY record, bool selected) {
  const int row = model_->rowOf(record);
  if (row < 0) return;
  const QModelIndex index = model_->index(row, kNameColumn);
  // Adds to or takes from the selection without clearing the rest. A real change sends
  // CN_EMPHASIS, just as a click does.
  selectionModel()->select(
      index, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                 QItemSelectionModel::Rows);
  // Gives the keyboard a current row when there is none yet; NoUpdate keeps this from altering the
  // selection.
  if (selected && !currentIndex().isValid())
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

bool NameList::isRecordSelected(PNAMEENTRY record) const {
  const int row = model_->rowOf(record);
  return row >= 0 && selectionModel()->isRowSelected(row, QModelIndex());
}

void NameList::sortRecords(SHORT (*compare)(PNAMEENTRY, PNAMEENTRY, void*), void* storage) {
  model_->sort(compare, storage);
}

void NameList::setLoadedBook(std::vector<NameEntry> entries, bool lastNameFirst) {
  loadedBook_ = std::move(entries);
  loadedLastNameFirst_ = lastNameFirst;
}

void NameList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    const QModelIndex current = currentIndex();
    notify(CN_ENTER, current.isValid() ? record(current.row()) : nullptr);
    // Accepted here, so the key does not travel on to the parent widgets. With no current row the
    // dialog still gets CN_ENTER, with a null record.
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void NameList::notify(USHORT code, PNAMEENTRY record) {
  const QVariant id = property("pmId");
  // Without the pmId property the dialog could not tell which control is speaking, so nothing is
  // sent.
  if (!id.isValid()) return;
  // Climbs to the nearest Dialog, so the list may sit inside other widgets; with none above it the
  // notification is dropped.
  for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (auto* dlg = qobject_cast<Dialog*>(w)) {
      dlg->send(WM_CONTROL, MPFROM2SHORT(static_cast<USHORT>(id.toUInt()), code),
                reinterpret_cast<MPARAM>(record));
      return;
    }
  }
}

void NameList::syncSelectionFlags() {
  // From the selection's row ranges: asking each row would cost a search of the selection.
  const auto& rows = model_->rows();
  // Clears just the one bit, leaving the other attributes, before the selected ranges set it
  // again.
  for (PNAMEENTRY r : rows) r->Record.flRecordAttr &= ~CRA_SELECTED;
  const int last = static_cast<int>(rows.size()) - 1;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    if (range.parent().isValid()) continue;
    // Limited to existing rows, so a range reaching beyond the vector cannot index outside it.
    // Overlapping ranges do no harm, as setting the bit twice changes nothing.
    for (int row = std::max(0, range.top()); row <= std::min(last, range.bottom()); ++row)
      rows[static_cast<std::size_t>(row)]->Record.flRecordAttr |= CRA_SELECTED;
  }
}
