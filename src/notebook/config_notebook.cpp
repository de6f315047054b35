#include "notebook/config_notebook.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "foundation/log.h"
#include "windows/dialog.h"
#include "windows/services.h"

using namespace ConfigNotebook;

namespace {

// The notebook's own state, made when it opens and gone with it.
struct NotebookState {
  ULONG pageIds[kConfigPages] = {};  // gPageId: slot k, id of the k-th page inserted (0: none)
  USHORT configTerm = 0;  // gConfigTerm: 1 while the notebook closes, page turns are ignored
};
NotebookState& StateOf(Dialog* dlg) {
  return dlg->state<NotebookState>();
}

struct PageEntry {
  const char* title;
  ULONG icon;
  HWND (*open)(HWND);
};

// List order, notebook order and slot order.
constexpr PageEntry kPages[kConfigPages] = {
    {QT_TRANSLATE_NOOP("ConfigNotebook", "User"), 2, OpenO_USER},
    {QT_TRANSLATE_NOOP("ConfigNotebook", "Debug"), 6, OpenO_DEBUG},
    {QT_TRANSLATE_NOOP("ConfigNotebook", "Setup"), 4, OpenO_CONFIG},
    {QT_TRANSLATE_NOOP("ConfigNotebook", "Names"), 5, OpenO_NAMES},
    {QT_TRANSLATE_NOOP("ConfigNotebook", "Auto\nReply"), 7, OpenO_AUTO},
    {QT_TRANSLATE_NOOP("ConfigNotebook", "Threads"), 10, OpenO_THREADS},
};

// An entry's title as the user reads it.
QString PageTitle(const PageEntry& entry) {
  return QCoreApplication::translate("ConfigNotebook", entry.title);
}

// The entry's title in the program's own words, whose first letter names its slot.
constexpr int kSlotTitleRole = Qt::UserRole + 1;

// The notebook: pages with ids (1, 2, ... in insertion order) in a stack, one on top.
class NotebookControl : public QStackedWidget {
 public:
  explicit NotebookControl(QWidget* parent) : QStackedWidget(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
  }
  // Pages removed while the window is torn down turn no page.
  ~NotebookControl() override { blockSignals(true); }

  ULONG insertPage() {
    pages_.push_back({++lastId_, 0, nullptr});
    return lastId_;
  }
  bool setPageWindow(ULONG pageId, Dialog* page) {
    for (Page& p : pages_) {
      if (p.id != pageId || page == nullptr) continue;
      p.hwnd = page->hwnd();
      p.widget = page;
      addWidget(page);
      return true;
    }
    return false;
  }
  void turnToPage(ULONG pageId) {
    for (const Page& p : pages_)
      if (p.id == pageId && p.widget != nullptr && currentWidget() != p.widget)
        setCurrentWidget(p.widget);
  }
  ULONG firstPageId() const { return pages_.empty() ? 0 : pages_.front().id; }
  ULONG nextPageId(ULONG pageId) const {
    for (std::size_t i = 0; i + 1 < pages_.size(); ++i)
      if (pages_[i].id == pageId) return pages_[i + 1].id;
    return 0;
  }
  HWND pageWindow(ULONG pageId) const {
    for (const Page& p : pages_)
      if (p.id == pageId) return p.hwnd;
    return 0;
  }
  ULONG pageIdOf(const QWidget* widget) const {
    for (const Page& p : pages_)
      if (p.widget == widget && widget != nullptr) return p.id;
    return 0;
  }
  ULONG currentPageId() const { return pageIdOf(currentWidget()); }

 private:
  struct Page {
    ULONG id;
    HWND hwnd;
    QWidget* widget;
  };
  std::vector<Page> pages_;
  ULONG lastId_ = 0;
};

NotebookControl* notebookOf(Dialog* dlg) {
  return dynamic_cast<NotebookControl*>(dlg->control(kNotebook));
}
QListWidget* pageListOf(Dialog* dlg) {
  return dlg->control<QListWidget>(kList);
}

int SlotOfLetter(QChar letter) {
  switch (letter.unicode()) {
    case 'U':
      return 0;
    case 'D':
      return 1;
    case 'S':
      return 2;
    case 'N':
      return 3;
    case 'A':
      return 4;
    case 'T':
      return 5;
    default:
      return 0;
  }
}

void FillPageList(QListWidget* list) {
  for (const PageEntry& entry : kPages) {
    auto* item = new QListWidgetItem(WinLoadPointer(entry.icon), PageTitle(entry));
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    item->setData(kSlotTitleRole, QString::fromUtf8(entry.title));
    // The line break is for the eye: a screen reader gets the name on one line.
    item->setData(Qt::AccessibleTextRole,
                  PageTitle(entry).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    list->addItem(item);
  }
}

void InsertPages(Dialog* dlg, NotebookControl* book) {
  ULONG(&pageIds)[kConfigPages] = StateOf(dlg).pageIds;
  int slot = 0;
  for (int k = 0; k < kConfigPages; ++k) {
    const HWND hwndPage = kPages[k].open(dlg->hwnd());
    const ULONG pageId = book->insertPage();
    if (k == 0) {
      slot = 0;
      MsgLog("Setting Notebook Pages");
    }
    if (pageId != 0 && book->setPageWindow(pageId, DialogFromHwnd(hwndPage))) {
      pageIds[slot++] = pageId;
    }
  }
  for (int k = slot; k < kConfigPages; ++k) pageIds[k] = 0;
}

// Selection to page: the selected entry's first letter names its slot.
void SelectionToPage(Dialog* dlg) {
  QListWidget* list = pageListOf(dlg);
  const QList<QListWidgetItem*> selected = list->selectedItems();
  if (selected.isEmpty()) return;
  // A title as the program gave it is read in the program's own words, whatever the language.
  const QListWidgetItem* item = selected.first();
  const QByteArray own = item->data(kSlotTitleRole).toString().toUtf8();
  const QString title =
      item->text() == QCoreApplication::translate("ConfigNotebook", own.constData())
          ? QString::fromUtf8(own)
          : item->text();
  const int slot = SlotOfLetter(title.isEmpty() ? QChar() : title.at(0));
  notebookOf(dlg)->turnToPage(StateOf(dlg).pageIds[slot]);
}

// Page to selection: the entry of the page's slot (the first when the page has none).
void PageToSelection(Dialog* dlg, ULONG newPageId) {
  const NotebookState& state = StateOf(dlg);
  const ULONG(&pageIds)[kConfigPages] = state.pageIds;
  if (state.configTerm != 0) return;
  int i = 0;
  while (i < kConfigPages && pageIds[i] != 0 && pageIds[i] != newPageId) ++i;
  QListWidget* list = pageListOf(dlg);
  if (list->count() == 0) return;
  const int row = (i > 0 && i < gOptions && i < list->count()) ? i : 0;
  list->setCurrentRow(row);
}

// The page on top starts with the keyboard in its first field (the user's name at a first run).
void FocusFirstField(QWidget* page) {
  if (page == nullptr) return;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isEnabled()) {
      w->setFocus();
      return;
    }
  }
}

void CloseNotebook(Dialog* dlg) {
  StateOf(dlg).configTerm = 1;
  NotebookControl* book = notebookOf(dlg);
  book->hide();
  ULONG pageId = book->firstPageId();
  MsgLogf("ulPageId = %d", static_cast<int>(pageId));
  while (pageId != 0) {
    WinSendMsg(book->pageWindow(pageId), WM_CLOSE, 0, 0);
    pageId = book->nextPageId(pageId);
    MsgLogf("ulPageId = %d", static_cast<int>(pageId));
  }
  QListWidget* list = pageListOf(dlg);
  const int records = list->count();
  MsgLogf("Deleting (%d) records from options container", records);
  if (records != 0) {
    const QSignalBlocker blocker(list);
    list->clear();
  }
}

// Notebook size in dialog units (from the average character of the window's font).
QSize DialogUnits(const QWidget* w, int cx, int cy) {
  const QFontMetrics fm(w->font());
  return {cx * fm.averageCharWidth() / 4, cy * fm.height() / 8};
}

}  // namespace

DialogResult CONFIGDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const HWND hwnd = dlg->hwnd();
  switch (msg) {
    case WM_INITDLG: {
      StateOf(dlg).configTerm = 0;
      QListWidget* list = pageListOf(dlg);
      NotebookControl* book = notebookOf(dlg);
      FillPageList(list);
      InsertPages(dlg, book);
      // The list and the notebook report to the procedure only once both are filled.
      QObject::connect(list, &QListWidget::itemSelectionChanged, dlg,
                       [dlg] { dlg->send(WM_CONTROL, MPFROM2SHORT(kList, CN_EMPHASIS), 0); });
      QObject::connect(book, &QStackedWidget::currentChanged, dlg, [dlg, book](int) {
        dlg->send(WM_CONTROL, MPFROM2SHORT(kNotebook, BKN_PAGESELECTED), book->currentPageId());
      });
      // The page on top at the start is marked in the list.
      PageToSelection(dlg, book->currentPageId());
      FocusFirstField(book->currentWidget());
      dlg->adjustSize();
      return 0;
    }
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == kDone) WinPostMsg(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kList && SHORT2FROMMP(mp1) == CN_EMPHASIS) {
        SelectionToPage(dlg);
      } else if (SHORT1FROMMP(mp1) == kNotebook && SHORT2FROMMP(mp1) == BKN_PAGESELECTED) {
        PageToSelection(dlg, static_cast<ULONG>(mp2));
      }
      return 0;
    case WM_CLOSE:
      CloseNotebook(dlg);
      break;  // then closed
    case WM_DESTROY:
      QObject::disconnect(pageListOf(dlg), nullptr, dlg, nullptr);
      QObject::disconnect(notebookOf(dlg), nullptr, dlg, nullptr);
      return 0;
  }
  return kDefaultHandling;
}

ULONG NotebookPageId(HWND notebook, int slot) {
  Dialog* dlg = DialogFromHwnd(notebook);
  if (dlg == nullptr || dlg->id() != kId || slot < 0 || slot >= kConfigPages) return 0;
  return StateOf(dlg).pageIds[slot];
}

bool NotebookClosing(HWND notebook) {
  Dialog* dlg = DialogFromHwnd(notebook);
  return dlg != nullptr && dlg->id() == kId && StateOf(dlg).configTerm != 0;
}

HWND OpenCONFIG() {
  auto* dlg = new Dialog(kId, CONFIGDlgProc);
  dlg->setWindowTitle(QCoreApplication::translate("ConfigNotebook", "Configure Jotpin/2"));

  auto* caption = new QLabel(QCoreApplication::translate("ConfigNotebook", "Click to Select"), dlg);
  caption->setFont(DesktopFont(8));
  caption->setAlignment(Qt::AlignCenter);
  dlg->addControl(kCaption, caption);

  auto* list = new QListWidget(dlg);
  list->setAccessibleName(QCoreApplication::translate("ConfigNotebook", "Pages"));
  ShowFocusFrame(list);
  // The icon view: entries in rows, two to a row, each icon above its title.
  list->setViewMode(QListView::IconMode);
  list->setFlow(QListView::LeftToRight);
  list->setWrapping(true);
  list->setMovement(QListView::Static);
  list->setResizeMode(QListView::Adjust);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setIconSize(QSize(32, 32));
  list->setWordWrap(true);
  // All six entries show at once (the list's least size holds them), so it never scrolls.
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const QFontMetrics metrics(list->font());
  // Wide enough for the widest line of any entry's title.
  int widest = 0;
  for (const PageEntry& entry : kPages)
    for (const QString& line : PageTitle(entry).split(QLatin1Char('\n')))
      widest = std::max(widest, metrics.horizontalAdvance(line));
  const QSize cell(std::max(64, widest + 16), 32 + 2 * metrics.lineSpacing() + 10);
  list->setGridSize(cell);
  const int frame = 2 * list->frameWidth() + 4;
  list->setFixedWidth(2 * cell.width() + frame);
  list->setMinimumHeight(3 * cell.height() + frame);
  dlg->addControl(kList, list);
  dlg->hideWhileMinimized(kList);

  // Done comes before the pages among the frame's children, so Enter in the frame presses it
  // rather than a page's own default button.
  auto* done = new QPushButton(QCoreApplication::translate("ConfigNotebook", "Done"), dlg);
  done->setFont(DesktopFont(8));
  done->setDefault(true);
  dlg->addControl(kDone, done);
  dlg->hideWhileMinimized(kDone);

  auto* book = new NotebookControl(dlg);
  book->setMinimumSize(DialogUnits(dlg, 234, 160));
  dlg->addControl(kNotebook, book);
  // The notebook's own page keys.
  auto* nextPage = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), dlg);
  QObject::connect(nextPage, &QShortcut::activated, book, [book] {
    if (book->count() > 0) book->setCurrentIndex((book->currentIndex() + 1) % book->count());
  });
  auto* previousPage = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), dlg);
  QObject::connect(previousPage, &QShortcut::activated, book, [book] {
    if (book->count() > 0)
      book->setCurrentIndex((book->currentIndex() + book->count() - 1) % book->count());
  });

  auto* left = new QVBoxLayout;
  left->addWidget(caption);
  left->addWidget(list, 1);
  left->addWidget(done, 0, Qt::AlignHCenter);
  auto* layout = new QHBoxLayout(dlg);
  layout->addLayout(left);
  layout->addWidget(book, 1);

  dlg->initialize(/*show=*/true);
  return dlg->destroyed() ? 0 : dlg->hwnd();
}
