#pragma once
// The address-book list control: a details view with the columns Icon (hidden until a record has
// a mark), Name, Host and
// Port over the records in list order. Extended selection, read-only. The split bar is the
// boundary between the Name column and the rest, in pixels from the list's left edge.
//
// Notifications go to the dialog procedure of the Dialog that holds the list (registered with
// Dialog::addControl), as WM_CONTROL with MPFROM2SHORT(list id, code):
//   CN_ENTER     double-click or Enter on a record; mp2: the record (0 when none)
//   CN_EMPHASIS  the selection changed; mp2: the current record (0 when none)
#include <QIcon>
#include <QTreeView>
#include <functional>
#include <optional>
#include <vector>

#include "windows/address_book.h"

class NameListModel;

class NameList : public QTreeView {
  Q_OBJECT

 public:
  enum Column { kIconColumn = 0, kNameColumn = 1, kHostColumn = 2, kPortColumn = 3 };

  explicit NameList(QWidget* parent = nullptr);
  ~NameList() override;

  // Titles "Icon" (hidden), "Name", "Host", "Port"; the widths of Host and Port in pixels.
  void setUpColumns(int hostWidth, int portWidth);

  // Split bar position: the right edge of the Name column, in pixels.
  int splitBarPosition() const;
  void setSplitBarPosition(int position);
  // The position a stored "SplitPercent..." value gives: -1 is `defaultPercent` of the list's
  // width (width * defaultPercent / 100), any other value the position itself.
  int splitBarFromSetting(long stored, int defaultPercent) const;

  // A new record, not yet in the list: cb = sizeof(MINIRECORDCORE), flRecordAttr 0,
  // hptrIcon 0, texts gNoText. It belongs to the caller until inserted.
  static PNAMEENTRY allocRecord();
  static void freeRecord(PNAMEENTRY record);

  // Takes ownership of the record and appends it after the last one.
  void appendRecord(PNAMEENTRY record);
  // The same for several records, in their order, with one insertion into the view.
  void appendRecords(const std::vector<PNAMEENTRY>& records);
  // Removes the record and frees it (its texts are the caller's: they live in its address book's
  // pool).
  void removeRecord(PNAMEENTRY record);
  // Removes and frees every record.
  void removeAll();
  // Repaints a record after its texts were replaced.
  void recordChanged(PNAMEENTRY record);
  // A mark in the Icon column beside a record (what became of a note to it), with its tooltip;
  // a null icon takes it away. The column shows from the first mark on.
  void setRecordMark(PNAMEENTRY record, const QIcon& icon, const QString& toolTip);
  void clearMarks();

  // Presence beside a record's name: `presence` gives nothing for a record nobody announces (shown
  // plainly), else whether that person is away ("away" icon) or not ("here" icon). An empty
  // function shows none. presenceChanged() repaints after the people found changed.
  void setPresence(std::function<std::optional<bool>(PNAMEENTRY)> presence);
  void presenceChanged();
  // The records' texts came from peers: shown as peer text (PeerLineText).
  void setPeerText(bool on);

  int count() const;
  PNAMEENTRY record(int row) const;  // null when out of range
  PNAMEENTRY firstRecord() const;
  int rowOf(PNAMEENTRY record) const;  // -1 when not in the list
  // The records in list order, all or only the selected ones.
  const std::vector<PNAMEENTRY>& records() const;
  std::vector<PNAMEENTRY> selectedRecords() const;

  void setRecordSelected(PNAMEENTRY record, bool selected);
  bool isRecordSelected(PNAMEENTRY record) const;
  // Stable sort of the list order; compare < 0 puts p1 first.
  void sortRecords(SHORT (*compare)(PNAMEENTRY, PNAMEENTRY, void*), void* storage);

  // The address book as this list was last loaded from or saved to the file, in the form its
  // records are saved in, and whether "LastNameFirst" was on while the list was built. What the
  // list's edits are is told against it when another copy of the program wrote the book
  // meanwhile; none for a list that was never loaded.
  void setLoadedBook(std::vector<NameEntry> entries, bool lastNameFirst);
  const std::optional<std::vector<NameEntry>>& loadedBook() const { return loadedBook_; }
  bool loadedLastNameFirst() const { return loadedLastNameFirst_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void notify(USHORT code, PNAMEENTRY record);
  void syncSelectionFlags();

  NameListModel* model_;
  std::optional<std::vector<NameEntry>> loadedBook_;
  bool loadedLastNameFirst_ = false;
};
