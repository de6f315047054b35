/*
 * Builds one dialog over two readings of the same database: the paged model behind the big list,
 * and a small tree of waiting notes read through a connection of its own. The filter fields are
 * gathered into one HistoryFilter for the model, and the selected row then drives the text below
 * and which buttons are enabled. Changes are not made in the list itself: they are handed to the
 * history functions, whose callback arrives on the writer's thread and is posted back to the
 * window thread as a reload. A one-second timer picks up whatever was written elsewhere. Rows
 * returned by the model point into its page cache, so whatever must outlast a refresh is copied
 * first.
 */
#include "windows/history_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <chrono>
#include <unordered_set>

#include "foundation/settings.h"
#include "foundation/startup.h"
#include "history/note_history.h"
#include "network/delivery_log.h"
#include "network/handoff.h"
#include "network/send.h"
#include "windows/help_window.h"
#include "windows/note_window.h"
#include "windows/services.h"
#include "windows/waiting_mark.h"
#include "windows/window_table.h"

// Goes back to null by itself when the window is deleted on closing, which is how Open knows that
// it has to build a new one.
QPointer<HistoryWindow> HistoryWindow::sCurrent;

namespace {

// The date fields' "no date" value.
const QDate kAnyDate(2000, 1, 1);

// The first moment of the day in local time, in milliseconds since the epoch like the times in the
// rows. startOfDay also copes with days on which a clock change skips midnight.
std::int64_t StartOfDay(const QDate& date) {
  return date.startOfDay().toMSecsSinceEpoch();
}

// Builds the line above the note's text, such as "Reply from Ann (desk, its address), time:
// outcome - detail". The address and the detail are left out when they would add nothing.
QString Details(const HistoryRow& r) {
  const bool in = r.direction == HistoryDirection::kIn;
  QString host = QString::fromStdString(r.host);
  // A row whose host is merely its address would otherwise show the same thing twice.
  if (!r.address.empty() && r.address != r.host)
    host += QStringLiteral(", ") + QString::fromStdString(r.address);
  QString kind = r.kind == kKindReply       ? HistoryWindow::tr("Reply")
                 : r.kind == kKindAutoReply ? HistoryWindow::tr("Auto-reply")
                                            : HistoryWindow::tr("Note");
  // The two directions are whole sentences, so a translation can order the parts its own way. All
  // four values go into a single arg call, which replaces the markers in one pass: a "%1" inside
  // somebody's name stays as it is.
  QString line =
      (in ? HistoryWindow::tr("%1 from %2 (%3), %4") : HistoryWindow::tr("%1 to %2 (%3), %4"))
          .arg(kind, QString::fromStdString(r.name), host,
               QDateTime::fromMSecsSinceEpoch(r.time).toString(Qt::TextDate));
  line += QStringLiteral(": ") + HistoryModel::OutcomeText(r);
  if (!r.detail.empty()) line += QStringLiteral(" - ") + QString::fromStdString(r.detail);
  return line;
}

}  // namespace

HistoryWindow* HistoryWindow::Open() {
  if (!sCurrent) {
    sCurrent = new HistoryWindow;
    sCurrent->show();
  }
  // Runs for a new window as well as an open one; on an open one it undoes minimizing, which raise
  // alone would not.
  sCurrent->showNormal();
  sCurrent->raise();
  sCurrent->activateWindow();
  return sCurrent;
}

HistoryWindow* HistoryWindow::Current() {
  return sCurrent;
}

// The order matters: the model must exist before buildControls gives it to the list, and the
// fields must exist before applyFilter reads them. Opening may fail while there is no database
// yet; the list is then empty and the timer tries again.
HistoryWindow::HistoryWindow() {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("historyWindow"));
  setWindowTitle(tr("Jotpin/2 History"));
  setProperty(kHelpPageProperty, QStringLiteral("history-window.html"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  model_ = new HistoryModel(this);
  buildControls();
  model_->open(NoteHistoryPath().empty() ? gHistoryFile.get() : NoteHistoryPath());
  off_->setVisible(!NoteHistoryOn());
  applyFilter();
  refreshWaiting();
  // Notes come and go while the window is open: it lists again when the database changed.
  watch_ = new QTimer(this);
  // Until the database can be opened each tick tries again and applies the filter afresh. Once it
  // is open, the list is read again only when another connection has written.
  connect(watch_, &QTimer::timeout, this, [this] {
    if (!model_->isOpen()) {
      model_->open(NoteHistoryPath().empty() ? gHistoryFile.get() : NoteHistoryPath());
      applyFilter();
    } else if (model_->changedElsewhere()) {
      reload();
    }
    // Done on every tick, whether or not the model saw a change, since the waiting notes are read
    // apart from it.
    refreshWaiting();
  });
  watch_->start(1000);
  resize(860, 560);
}

HistoryWindow::~HistoryWindow() = default;

// Replaces QDialog's handling, which would go through reject. Accepting lets WA_DeleteOnClose
// delete the window, and that clears sCurrent.
void HistoryWindow::closeEvent(QCloseEvent* e) {
  e->accept();
}

// Creates the controls, lays them out and connects them. The filter signals are connected near the
// end, so filling the fields here does not set off a search for each one.
void HistoryWindow::buildControls() {
  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("historySearch"));
  search_->setPlaceholderText(tr("Search"));
  search_->setClearButtonEnabled(true);
  person_ = new QLineEdit;
  person_->setObjectName(QStringLiteral("historyPerson"));
  person_->setPlaceholderText(tr("Person"));
  person_->setClearButtonEnabled(true);
  direction_ = new QComboBox;
  direction_->setObjectName(QStringLiteral("historyDirection"));
  // The item's data is what applyFilter hands to the filter as direction; -1 stands for both.
  direction_->addItem(tr("In and out"), -1);
  direction_->addItem(tr("In"), static_cast<int>(HistoryDirection::kIn));
  direction_->addItem(tr("Out"), static_cast<int>(HistoryDirection::kOut));
  // A date field cannot be empty, so its minimum plays that part: Qt shows the special text "any"
  // in place of the date while the field stands at its minimum, and applyFilter compares with the
  // same kAnyDate.
  const auto dateField = [](const QString& name) {
    auto* field = new QDateEdit;
    field->setObjectName(name);
    field->setCalendarPopup(true);
    field->setMinimumDate(kAnyDate);
    field->setSpecialValueText(tr("any"));
    field->setDate(kAnyDate);
    field->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return field;
  };
  since_ = dateField(QStringLiteral("historySince"));
  until_ = dateField(QStringLiteral("historyUntil"));

  auto* filters = new QHBoxLayout;
  filters->addWidget(search_, 3);
  filters->addWidget(person_, 2);
  filters->addWidget(direction_);
  auto* fromLabel = new QLabel(tr("&From"));
  fromLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  fromLabel->setBuddy(since_);
  auto* toLabel = new QLabel(tr("&To"));
  toLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  toLabel->setBuddy(until_);
  // The underlined mnemonic splits the text where it is drawn, which loses the kerning the size
  // was measured with ("To" drew as "Tc", its last letter cut): no kerning, so both agree.
  for (QLabel* label : {fromLabel, toLabel}) {
    QFont font = label->font();
    font.setKerning(false);
    label->setFont(font);
  }
  filters->addWidget(fromLabel);
  filters->addWidget(since_);
  filters->addWidget(toLabel);
  filters->addWidget(until_);

  off_ =
      new QLabel(tr("The history is off: no notes are kept. It is switched on in Config, on "
                    "the Debug page (\"Keep a history of notes\")."));
  off_->setObjectName(QStringLiteral("historyOff"));
  off_->setWordWrap(true);

  list_ = new QTableView;
  list_->setObjectName(QStringLiteral("historyList"));
  list_->setModel(model_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(false);
  list_->setWordWrap(false);
  list_->verticalHeader()->hide();
  // The row height follows the font, with 6 pixels to spare.
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
  list_->horizontalHeader()->setStretchLastSection(false);
  // The first line of the text takes the width the fixed columns leave, so the list fills the
  // window at any size.
  list_->horizontalHeader()->setSectionResizeMode(HistoryModel::kFirstLine, QHeaderView::Stretch);
  list_->setColumnWidth(HistoryModel::kTime, list_->fontMetrics().horizontalAdvance(
                                                 QStringLiteral("0000-00-00 00:00  ")));
  list_->setColumnWidth(HistoryModel::kDirection, 56);
  list_->setColumnWidth(HistoryModel::kPerson, 140);
  list_->setColumnWidth(HistoryModel::kHost, 120);
  list_->setColumnWidth(HistoryModel::kOutcome, 100);
  list_->setAccessibleName(tr("Notes"));
  connect(list_, &QTableView::doubleClicked, this, [this] { openSelected(); });

  details_ = new QLabel;
  details_->setObjectName(QStringLiteral("historyDetails"));
  // Names and details are shown as they are; with the label's automatic format, text that looks
  // like markup would be rendered.
  details_->setTextFormat(Qt::PlainText);
  details_->setWordWrap(true);
  text_ = new QPlainTextEdit;
  text_->setObjectName(QStringLiteral("historyText"));
  text_->setReadOnly(true);
  text_->setAccessibleName(tr("Text of the note"));

  const auto button = [this](const QString& text, const QString& name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in the search field
    // would then press one of them.
    b->setAutoDefault(false);
    return b;
  };
  open_ = button(tr("&Open"), QStringLiteral("historyOpen"));
  resend_ = button(tr("Send &again"), QStringLiteral("historyResend"));
  copy_ = button(tr("&Copy"), QStringLiteral("historyCopy"));
  read_ = button(tr("&Mark read"), QStringLiteral("historyMarkRead"));
  delete_ = button(tr("&Delete"), QStringLiteral("historyDelete"));
  deleteDate_ = new QDateEdit(QDate::currentDate().addMonths(-1));
  deleteDate_->setObjectName(QStringLiteral("historyDeleteDate"));
  deleteDate_->setCalendarPopup(true);
  deleteDate_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  deleteBefore_ = button(tr("Delete &before"), QStringLiteral("historyDeleteBefore"));
  auto* close = button(tr("Close"), QStringLiteral("historyClose"));
  connect(open_, &QPushButton::clicked, this, [this] { openSelected(); });
  connect(resend_, &QPushButton::clicked, this, [this] { resendSelected(); });
  connect(copy_, &QPushButton::clicked, this, [this] { copySelected(); });
  connect(read_, &QPushButton::clicked, this, [this] { markSelectedRead(); });
  connect(delete_, &QPushButton::clicked, this, [this] { deleteSelected(); });
  connect(deleteBefore_, &QPushButton::clicked, this,
          [this] { deleteBefore(deleteDate_->date()); });
  connect(close, &QPushButton::clicked, this, &QDialog::close);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {open_, resend_, copy_, read_, delete_}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(deleteBefore_);
  buttons->addWidget(deleteDate_);
  buttons->addSpacing(12);
  buttons->addWidget(close);

  // The notes that wait for their recipients come first, above everything kept.
  waiting_ = new QTreeWidget;
  waiting_->setObjectName(QStringLiteral("historyWaiting"));
  waiting_->setRootIsDecorated(false);
  waiting_->setColumnCount(4);
  waiting_->setHeaderLabels({tr("Waiting since"), tr("To"), tr("Host"), tr("Note")});
  waiting_->setColumnWidth(0, 150);
  waiting_->setColumnWidth(1, 140);
  waiting_->setColumnWidth(2, 120);
  waiting_->setAccessibleName(tr("Notes waiting for their recipients"));
  // About seven lines of text at most, header included, so that many waiting notes scroll instead
  // of pushing the list down.
  waiting_->setMaximumHeight(waiting_->fontMetrics().height() * 7);
  sendNow_ = button(tr("Send &now"), QStringLiteral("historySendNow"));
  cancel_ = button(tr("Ca&ncel"), QStringLiteral("historyCancel"));
  connect(sendNow_, &QPushButton::clicked, this, [this] { sendWaitingNow(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { cancelWaiting(); });
  auto* waitingButtons = new QVBoxLayout;
  waitingButtons->addWidget(sendNow_);
  waitingButtons->addWidget(cancel_);
  waitingButtons->addStretch(1);
  waitingBox_ = new QWidget;
  auto* waitingLayout = new QHBoxLayout(waitingBox_);
  waitingLayout->setContentsMargins(0, 0, 0, 0);
  waitingLayout->addWidget(waiting_, 1);
  waitingLayout->addLayout(waitingButtons);
  // Stays hidden until refreshWaiting finds a note that waits.
  waitingBox_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filters);
  layout->addWidget(off_);
  layout->addWidget(waitingBox_);
  layout->addWidget(list_, 3);
  layout->addWidget(details_);
  layout->addWidget(text_, 1);
  layout->addLayout(buttons);

  // Searching as one types: every change lists again (the last word counts as a prefix).
  connect(search_, &QLineEdit::textChanged, this, &HistoryWindow::applyFilter);
  connect(person_, &QLineEdit::textChanged, this, &HistoryWindow::applyFilter);
  connect(direction_, &QComboBox::currentIndexChanged, this, &HistoryWindow::applyFilter);
  connect(since_, &QDateEdit::dateChanged, this, &HistoryWindow::applyFilter);
  connect(until_, &QDateEdit::dateChanged, this, &HistoryWindow::applyFilter);
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &HistoryWindow::showSelected);
  // The handler must be attached to the selection model the list uses at the time.
  // UniqueConnection makes this a no-op when that is still the same object, so showSelected does
  // not run twice for one change.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HistoryWindow::showSelected, Qt::UniqueConnection);
  });
  search_->setFocus();
}

// Fills the tree from a reader opened for this call alone and closed at its end. If it cannot be
// opened there are no rows, and the whole box is hidden.
void HistoryWindow::refreshWaiting() {
  const std::string path = NoteHistoryPath().empty() ? gHistoryFile.get() : NoteHistoryPath();
  auto db = HistoryDb::openReader(path, nullptr);
  const std::vector<HistoryRow> rows =
      db ? db->waiting(static_cast<int>(NoteHistoryPort())) : std::vector<HistoryRow>{};
  // Remembered by note id before clear deletes the items; since this runs every second, the choice
  // would otherwise be lost while one reaches for a button. 0 means none was chosen.
  const qint64 selected =
      waiting_->currentItem() ? waiting_->currentItem()->data(0, Qt::UserRole).toLongLong() : 0;
  waiting_->clear();
  for (const HistoryRow& row : rows) {
    auto* item = new QTreeWidgetItem(waiting_);
    item->setIcon(0, WaitingMark());
    item->setText(
        0, QDateTime::fromMSecsSinceEpoch(row.time).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    item->setText(1, QString::fromStdString(row.name));
    item->setText(2, QString::fromStdString(row.host));
    const QString text = QString::fromStdString(row.text);
    item->setText(3, text.section(QLatin1Char('\n'), 0, 0).trimmed());
    const QString tip = WaitingTip(row.nextTry);
    for (int c = 0; c < 4; ++c) item->setToolTip(c, tip);
    // The id travels with the item in column 0; sendWaitingNow and cancelWaiting read it from
    // there.
    item->setData(0, Qt::UserRole, QVariant::fromValue<qint64>(row.id));
    if (row.id == selected) waiting_->setCurrentItem(item);
  }
  // With nothing chosen, or the chosen note no longer waiting, the first one is taken, so the
  // buttons have a note to act on while the box is shown.
  if (!waiting_->currentItem() && waiting_->topLevelItemCount() > 0)
    waiting_->setCurrentItem(waiting_->topLevelItem(0));
  waitingBox_->setVisible(!rows.empty());
}

bool HistoryWindow::sendWaitingNow() {
  const QTreeWidgetItem* item = waiting_->currentItem();
  return item != nullptr && SendWaitingNoteNow(item->data(0, Qt::UserRole).toLongLong());
}

bool HistoryWindow::cancelWaiting() {
  const QTreeWidgetItem* item = waiting_->currentItem();
  if (item == nullptr || !CancelWaitingNote(item->data(0, Qt::UserRole).toLongLong())) return false;
  // Changes are written on another thread, so they are flushed first, with a limit of two seconds;
  // otherwise the readings below could still find the note waiting.
  NoteHistoryWriter()->flush(std::chrono::seconds(2));
  refreshWaiting();
  reload();
  return true;
}

void HistoryWindow::applyFilter() {
  HistoryFilter f;
  const QString words = search_->text();
  f.words = words.toStdString();
  // While a word is being typed it matches as a beginning: "meet" also finds "meeting", but "meet
  // " with a space after it is a finished word.
  f.lastWordPrefix = !words.isEmpty() && !words.back().isSpace();
  f.person = person_->text().trimmed().toStdString();
  f.direction = direction_->currentData().toInt();
  if (since_->date() != kAnyDate) f.since = StartOfDay(since_->date());
  // The To day counts in full: the limit is the start of the following day, so To the 10th gives
  // the first moment of the 11th. A field at "any" leaves the filter's default bound alone.
  if (until_->date() != kAnyDate) f.before = StartOfDay(until_->date().addDays(1));
  model_->setFilter(f);
  if (model_->rowCount() > 0) selectRow(0);
  // Called outright because a model reset clears the selection without sending selectionChanged;
  // with no match, the text of the former note would stay on view.
  showSelected();
}

void HistoryWindow::reload() {
  const HistoryRow* selected = selectedNote();
  // Only the id is kept: the row belongs to the pages that refresh forgets, so the pointer must
  // not be used after it.
  const std::int64_t id = selected != nullptr ? selected->id : 0;
  const int scroll =
      list_->verticalScrollBar() != nullptr ? list_->verticalScrollBar()->value() : 0;
  model_->refresh();
  // The note is looked up by id because its row moves: one new note above turns row 3 into row 4.
  // When it was deleted or no longer matches, this gives -1 and the first row is selected instead.
  const int row = id != 0 ? model_->rowOfId(id) : -1;
  if (row >= 0)
    selectRow(row);
  else if (model_->rowCount() > 0)
    selectRow(0);
  // Comes after selectRow, whose scrollTo may have moved the view.
  list_->verticalScrollBar()->setValue(scroll);
  showSelected();
}

// The current row counts only while it is also selected: a Ctrl+click can deselect a row and leave
// it current. The pointer leads into the model's kept pages, so use it at once or copy what is
// needed before the model reads again.
const HistoryRow* HistoryWindow::selectedNote() const {
  const QModelIndex current = list_->selectionModel()->currentIndex();
  if (!current.isValid() || !list_->selectionModel()->isRowSelected(current.row(), {}))
    return nullptr;
  return model_->noteAt(current.row());
}

void HistoryWindow::selectRow(int row) {
  const QModelIndex index = model_->index(row, 0);
  // Column 0 stands for the row; the Rows flag extends the selection over all columns, and
  // ClearAndSelect drops what was selected before.
  list_->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  list_->scrollTo(index);
}

namespace {

// The rows sent again in this run: each click would send one more copy.
std::unordered_set<std::int64_t>& ResentRows() {
  // Lives in memory for as long as the program runs and is keyed by row id, so it outlasts closing
  // the window but not a restart.
  static std::unordered_set<std::int64_t> ids;
  return ids;
}

bool Resendable(const HistoryRow& r) {
  return r.direction == HistoryDirection::kOut && r.outcome == kOutcomeNotDelivered &&
         !ResentRows().contains(r.id);
}

}  // namespace

// Brings the text, the details and the buttons into line with the current note. Without one,
// everything is emptied and disabled; the checks on the row come after any, so a null row is not
// touched.
void HistoryWindow::showSelected() {
  const HistoryRow* r = selectedNote();
  details_->setText(r != nullptr ? Details(*r) : QString());
  text_->setPlainText(r != nullptr ? QString::fromStdString(r->text) : QString());
  const bool any = r != nullptr;
  open_->setEnabled(any);
  copy_->setEnabled(any);
  delete_->setEnabled(any);
  read_->setEnabled(any && r->unread);
  resend_->setEnabled(any && Resendable(*r));
}

HWND HistoryWindow::openSelected() {
  const HistoryRow* r = selectedNote();
  if (r == nullptr) return 0;
  // A copy, because the model may drop the page that holds the row while the note window is being
  // filled.
  const HistoryRow note = *r;
  // The note window of a received note, read-only, without a new record in the note log: Reply
  // and Reply Include answer from what it shows.
  const HWND hwnd = OpenJOTPIN();
  if (hwnd == 0) return 0;
  const std::string when = QDateTime::fromMSecsSinceEpoch(note.time)
                               .toString(QStringLiteral("ddd MMM d hh:mm:ss yyyy"))
                               .toStdString();
  // Three forms: a received note with number 12 gives "Note # 12 @ " and the time, one without a
  // number "Note @ ", and one sent to Ann "Note to Ann @ ".
  const std::string title =
      note.direction == HistoryDirection::kIn && note.number > 0
          ? "Note # " + std::to_string(note.number) + " @ " + when
          : (note.direction == HistoryDirection::kIn ? "Note @ " : "Note to " + note.name + " @ ") +
                when;
  WinSetWindowText(hwnd, title);
  // A note that went out names whom it went to.
  if (note.direction == HistoryDirection::kOut)
    WinSetDlgItemText(hwnd, NoteWindow::kFrom, "Note To:");
  WinSetDlgItemPeerText(hwnd, NoteWindow::kNameGroup, note.name);
  WinSetDlgItemPeerText(hwnd, NoteWindow::kHost, note.host.empty() ? note.address : note.host);
  MLESetText(hwnd, NoteWindow::kText, note.text);
  // Opening counts as reading. The list shows it only after the change is written, when afterWrite
  // reloads.
  if (note.unread) MarkHistoryRowRead(note.id, [this] { afterWrite(); });
  return hwnd;
}

// Sends a copy of an undelivered note to the same person and host. Returns false, with nothing
// sent, when no note is selected, it does not qualify or its text is empty.
bool HistoryWindow::resendSelected() {
  const HistoryRow* r = selectedNote();
  if (r == nullptr || !Resendable(*r) || r->text.empty()) return false;
  // Sent again once: a try that fails is a row of its own, which can be sent again in turn.
  ResentRows().insert(r->id);
  // Copied out of the row because the callbacks below keep them after this method returns, when
  // the row may be gone.
  const std::string name = r->name;
  const std::string host = r->host.empty() ? r->address : r->host;
  const std::string text = r->text;
  // A row without a recorded port, 0 or less, goes to 6711.
  const ULONG port = r->peerPort > 0 ? static_cast<ULONG>(r->peerPort) : 6711;
  HandOffEntry entry;
  entry.ports = {port};
  entry.hosts = host;
  entry.to = Recipient{NextRequestTag(), name, r->kind == kKindReply};
  // The log entry is made before the handoff, so the new try is recorded whatever comes of it; a
  // result other than 0 afterwards marks it as not delivered.
  entry.beforeHandOff = [name, host, text] { LogSentNote(name, host, text); };
  entry.afterHandOff = [name, host](ULONG rc, const HandOffResult&) {
    if (rc != 0) LogNotDelivered(name, host, kHandOffFailed);
  };
  // The new try is a row of its own; the old one stays as it was.
  HandOff(0, text, {std::move(entry)});
  // The id is now in ResentRows, so this disables Send again for the note at once.
  showSelected();
  return true;
}

void HistoryWindow::copySelected() {
  if (const HistoryRow* r = selectedNote())
    QApplication::clipboard()->setText(QString::fromStdString(r->text));
}

// Works on all selected rows, not just the current one, and passes over those already read. Each
// change written brings a reload of its own.
void HistoryWindow::markSelectedRead() {
  for (const QModelIndex& index : list_->selectionModel()->selectedRows())
    if (const HistoryRow* r = model_->noteAt(index.row()); r != nullptr && r->unread)
      MarkHistoryRowRead(r->id, [this] { afterWrite(); });
}

void HistoryWindow::deleteSelected() {
  // Ids and not row numbers are gathered before the question: the list may be read again while it
  // is being answered, and the rows can shift.
  std::vector<std::int64_t> ids;
  for (const QModelIndex& index : list_->selectionModel()->selectedRows())
    if (const HistoryRow* r = model_->noteAt(index.row())) ids.push_back(r->id);
  if (ids.empty()) return;
  const QString question =
      ids.size() == 1
          ? tr("Delete this note from the history?")
          : tr("Delete these %1 notes from the history?").arg(static_cast<qulonglong>(ids.size()));
  if (WinMessageBox(0, question, tr("Delete Notes"), MB_YESNO | MB_INFORMATION | MB_MOVEABLE) !=
      MBID_YES)
    return;
  for (const std::int64_t id : ids) RemoveHistoryRow(id, [this] { afterWrite(); });
}

// Takes neither the filter nor the selection into account: only the date decides. The day itself
// is kept, so the 10th removes what is older than the first moment of the 10th.
void HistoryWindow::deleteBefore(const QDate& date) {
  const QString question =
      tr("Delete every note from before %1 from the history?").arg(date.toString(Qt::ISODate));
  if (WinMessageBox(0, question, tr("Delete Notes"), MB_YESNO | MB_INFORMATION | MB_MOVEABLE) !=
      MBID_YES)
    return;
  RemoveHistoryBefore(StartOfDay(date), [this] { afterWrite(); });
}

// Runs on the writer's thread once a change is written: the list follows on the window thread.
void HistoryWindow::afterWrite() {
  QPointer<HistoryWindow> self(this);
  // Posted to the application object and not to the window, so the call does not depend on the
  // window as its receiver. When the window is closed before its turn comes, the pointer is null
  // and the reload is skipped.
  QMetaObject::invokeMethod(
      qApp,
      [self] {
        if (self) self->reload();
      },
      Qt::QueuedConnection);
}

void OpenHistoryWindow() {
  HistoryWindow::Open();
}

// One call serves the whole program, through the application-wide context. A second shortcut with
// the same keys would make them ambiguous, and Qt then does not send activated. The shortcut
// belongs to the given window and goes with it.
void InstallHistoryShortcut(QWidget* anyWindow) {
  auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), anyWindow);
  shortcut->setContext(Qt::ApplicationShortcut);
  QObject::connect(shortcut, &QShortcut::activated, anyWindow, [] { OpenHistoryWindow(); });
}
