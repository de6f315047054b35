#include "windows/main_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "history/note_history.h"
#include "network/messages.h"
#include "network/name_lookup.h"
#include "network/receive.h"
#include "network/sender.h"
#include "network/socket_io.h"
#include "network/status.h"
#include "platform/tone.h"
#include "windows/address_book.h"
#include "windows/address_book_watch.h"
#include "windows/dialog.h"
#include "windows/engine_inbox.h"
#include "windows/help_window.h"
#include "windows/history_alert.h"
#include "windows/history_window.h"
#include "windows/note_arrivals.h"
#include "windows/note_log_alert.h"
#include "windows/services.h"
#include "windows/status_lines.h"
#include "windows/window_hooks.h"

HWND gHwndFrame = 0;

namespace {
void (*sSettingsChanged)() = nullptr;
}  // namespace

void SetSettingsChangedHook(void (*hook)()) {
  sSettingsChanged = hook;
}

SWP gSWP;

using namespace MainWindow;

namespace {

// The window's texts, in the user's language.
struct MainText {
  Q_DECLARE_TR_FUNCTIONS(MainWindow)
};

// The width a push button's text needs with the button's own margins, so a longer word in
// another language is never cut off by the template's width.
int TextRoom(const QPushButton* button) {
  const QStyle* style = button->style();
  return button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width() +
         2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
              style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
}

constexpr const char* kTitle = "Jotpin/2";
const QString kPositionApp = QStringLiteral("Jotpin/2");
const QString kPositionKey = QStringLiteral("WINDOW_POS");

constexpr int kMargin = 5;           // around the controls, in pixels
constexpr int kMiniIconPixels = 32;  // the mini icon's picture
constexpr int kStatusLinesInView = 5;

constexpr Qt::WindowFlags kFullFrame = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                       Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                       Qt::WindowCloseButtonHint;
// The mini icon: a bare title bar without text, system menu or frame buttons.
constexpr Qt::WindowFlags kMiniFrame = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

bool sInit = false;  // the threads run (once per process)

// The main window's own state.
struct MainState {
  QPointer<QMenu> popUpMenu;       // loaded at its first use
  ULONG frameState = SWP_RESTORE;  // the state of the last layout
};

// The controls sit on a canvas of the full layout's size, anchored to the window's lower left
// corner like the template's controls: a shorter window cuts the status list off at the top,
// a narrower one cuts the strip off at the right. The mini icon lies over the Send button.
class MainCanvas : public QWidget {
 public:
  explicit MainCanvas(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("canvas"));
    window->installEventFilter(this);
  }

  void setFullSize(QSize size) {
    full_ = size;
    place();
  }
  QSize fullSize() const { return full_; }
  void setMiniIcon(QWidget* icon) { miniIcon_ = icon; }
  void setStatusList(QWidget* list) { list_ = list; }

  // Height of the window that shows the button strip and nothing of the list above it.
  int compactHeight() const { return full_.height() - (list_->geometry().bottom() + 1); }
  // The mini icon with a margin around it.
  QSize miniIconSize() const {
    return {miniIcon_->x() + miniIcon_->width() + kMargin, full_.height() - miniIcon_->y() + 5};
  }
  void setSendButton(QWidget* send) { send_ = send; }
  // Over the Send button, at its left edge and vertically centred on it.
  void placeMiniIcon() {
    if (!miniIcon_ || !send_) return;
    const QRect send = send_->geometry();
    miniIcon_->move(send.left(), send.center().y() - miniIcon_->height() / 2 + 1);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == parent() && e->type() == QEvent::Resize) place();
    return false;
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    placeMiniIcon();
  }

 private:
  void place() {
    const QWidget* window = parentWidget();
    const int w = std::max(full_.width(), window->width());
    const int h = std::max(full_.height(), window->height());
    setGeometry(0, window->height() - h, w, h);
  }

  QSize full_;
  QWidget* miniIcon_ = nullptr;
  QWidget* list_ = nullptr;
  QWidget* send_ = nullptr;
};

MainCanvas* CanvasOf(Dialog* dlg) {
  return static_cast<MainCanvas*>(dlg->findChild<QWidget*>(QStringLiteral("canvas")));
}

void PostCommand(HWND hwnd, ULONG command) {
  WinPostMsg(hwnd, WM_COMMAND, MPFROM2SHORT(static_cast<USHORT>(command), CMDSRC_MENU), 0);
}

int ControlHeight(Dialog* dlg, ULONG id) {
  QWidget* w = dlg->control(id);
  return w ? w->height() : 0;
}

// The frame's title bar, as far as the window system tells (0 without decorations).
int TitleBarHeight(Dialog* dlg) {
  return dlg->geometry().y() - dlg->frameGeometry().y();
}

// Takes the system menu and the frame buttons out of the frame, or puts them back.
void SetFrameControls(Dialog* dlg, bool present) {
  const bool mini = dlg->property("miniFrame").toBool();
  if (mini == !present) return;
  dlg->setProperty("miniFrame", !present);
  const bool visible = dlg->isVisible();
  const QPoint pos = dlg->pos();
  const QSize size = dlg->size();
  dlg->setWindowFlags(present ? kFullFrame : kMiniFrame);  // hides the window
  dlg->resize(size);
  dlg->move(pos);
  if (visible) dlg->show();
}

void ShowMiniIconControls(HWND hwnd) {
  ShowDlgItem(hwnd, kSend, false);
  ShowDlgItem(hwnd, kMiniIcon, true);
  // A blank, not an empty title: for an empty one the window system shows the program's name.
  WinSetWindowText(hwnd, " ");
}

void ShowFullControls(HWND hwnd) {
  ShowDlgItem(hwnd, kSend, true);
  ShowDlgItem(hwnd, kMiniIcon, false);
}

void Beep() {
  if (!CheckYes(gBeep.get())) return;
  const long frequency = std::max(0L, TextToNumber(gFreq.get()));
  const long duration = std::max(0L, TextToNumber(gDur.get()));
  DosBeep(static_cast<unsigned>(std::min(frequency, 100000L)),
          static_cast<unsigned>(std::min(duration, 100000L)));
}

// A received note gets a window of its own (without the focus unless "PUS" says so), then the
// beep; beyond the bound of note windows it is held, and neither.
void NoteArrived(const ReceivedNote& note) {
  if (NoteArrivedInWindow(note)) Beep();
}

void AutoReplyArrived(const ReceivedAutoReply& reply) {
  if (AutoReplyArrivedInWindow(reply)) Beep();
}

// What the engine posts reaches this window through the inbox, as values.
void ListenToEngine(Dialog* dlg) {
  EngineInbox& inbox = EngineInbox::instance();
  QObject::connect(&inbox, &EngineInbox::noteReceived, dlg, [dlg](const ReceivedNote& note) {
    if (!dlg->destroyed()) NoteArrived(note);
  });
  QObject::connect(&inbox, &EngineInbox::autoReplyReceived, dlg,
                   [dlg](const ReceivedAutoReply& reply) {
                     if (!dlg->destroyed()) AutoReplyArrived(reply);
                   });
  QObject::connect(&inbox, &EngineInbox::statusReceived, dlg,
                   [dlg](ULONG code, ULONG value) { dlg->send(UM_STATUS, code, value); });
}

// The receive service could not have its port: said on standard error and in a box, whatever
// "SendStatus" says, since the status list is out of view; the program goes on without receiving.
void TellReceiveFailed(HWND hwnd) {
  const unsigned port = static_cast<unsigned>(gSocket.load());
  const int error = PortBindError(port);
  std::string why;
  if (error == EADDRINUSE || error == 0)
    why = "port " + std::to_string(port) + " is in use by another program";
  else
    why = "port " + std::to_string(port) + " cannot be opened (" + std::strerror(error) + ")";
  std::fprintf(stderr, "jotpin2: cannot receive notes: %s\n", why.c_str());
  std::fflush(stderr);
  // The box says it in the user's language; standard error keeps the words scripts look for.
  QString text = (error == EADDRINUSE || error == 0)
                     ? MainText::tr(
                           "Jotpin/2 cannot receive notes: port %1 is in use by another program. "
                           "Is Jotpin/2 already running?")
                           .arg(port)
                     : MainText::tr("Jotpin/2 cannot receive notes: port %1 cannot be opened (%2).")
                           .arg(port)
                           .arg(QString::fromLocal8Bit(std::strerror(error)));
  WinMessageBox(hwnd, text, QString::fromLatin1(kTitle), MB_OK | MB_INFORMATION | MB_MOVEABLE);
}

void StatusEvent(Dialog* dlg, MPARAM mp1, MPARAM mp2) {
  if (static_cast<ULONG>(mp1) == ST_BIND_ERROR) TellReceiveFailed(dlg->hwnd());
  if (!CheckYes(gSendStatus.get())) return;
  auto* list = dlg->control<QListWidget>(kStatusList);
  std::string text;
  SetTextError(static_cast<ULONG>(mp1), static_cast<ULONG>(mp2), text);
  text = CutUtf8(text, 254);
  StatusLines::of(list)->add(FromWire(text), TextToNumber(gSendLines.get()));
}

// Closes every top-level window with this identifier, whoever opened it.
void CloseAllWindows(ULONG id) {
  HWND last = 0;
  for (;;) {
    const HWND hwnd = FindWindowById(id);
    MsgLogf("hwnd=%d", static_cast<int>(hwnd));
    // A window that would not close is not asked twice, so Clear always ends.
    if (hwnd == 0 || hwnd == last) break;
    WinSendMsg(hwnd, WM_CLOSE, 0, 0);
    last = hwnd;
  }
}

// At `where` in the window (the pointer's place, or the keyboard's control for the menu keys).
void ShowPopUpMenu(Dialog* dlg, QPoint where) {
  QPointer<QMenu>& menu = dlg->state<MainState>().popUpMenu;
  if (!menu) {
    menu = new QMenu(dlg);
    menu->setObjectName(QStringLiteral("menu266"));
    AddPopUpCommands(menu, dlg->hwnd());
    // Restore is the window's own (the tray's menu has no layout to restore), before Exit.
    QAction* exit = menu->actions().constLast();
    auto* restore = new QAction(MainText::tr("&Restore"), menu);
    restore->setData(static_cast<uint>(kMenuRestore));
    menu->insertAction(exit, restore);
    const HWND hwnd = dlg->hwnd();
    QObject::connect(restore, &QAction::triggered, menu,
                     [hwnd] { PostCommand(hwnd, kMenuRestore); });
  }
  const bool full = dlg->state<MainState>().frameState == SWP_MAXIMIZE;
  for (QAction* action : menu->actions())
    if (action->data().toUInt() == kMenuRestore) action->setVisible(full);
  menu->popup(dlg->mapToGlobal(where));
}

void Initialize(Dialog* dlg) {
  const HWND hwnd = dlg->hwnd();
  // 1: placing the window is the framework's part.
  // 2, 3: the version from the template, then every setting.
  gHwndFrame = hwnd;
  gVersion.set(WinQueryDlgItemText(hwnd, kVersionText, kVersionCapacity));
  LoadSettings();
  WatchNoteLog();
  if (!PortSuffix().isEmpty()) dlg->setAccessibleDescription(WindowDescription(kId) + PortSuffix());

  // 4: the threads, once per process; they post to the inbox, which tells this window.
  ListenToEngine(dlg);
  if (!sInit) {
    PublishAddressBookHosts();
    WatchAddressBook();  // another copy's saves reach the known hosts and the lists
    StartHistoryForWindows([] { ShowHistoryUnreadCount(); });  // before the first note can come
    InstallHistoryShortcut(dlg);
    const HWND inbox = EngineInbox::instance().hwnd();
    RecvInit(gSocket.load(), inbox);
    const int senders = SenderThreadCount(TextToNumber(gThreads.get()));
    for (int i = 0; i < senders; ++i) SockInit(static_cast<ULONG>(i), inbox);
    StartWaitingNotes(inbox);  // notes an earlier run left waiting go now
    sInit = true;
    if (const auto& started = TheWindowHooks().mainWindowStarted) started(hwnd);  // the tray
    ShowHistoryUnreadCount();  // notes left unread by an earlier run count too
  }

  // 5: the mini icon's picture.
  ShowDlgItem(hwnd, kMiniIcon, false);
  if (auto* icon = dlg->control<QLabel>(kMiniIcon)) {
    icon->setPixmap(WinLoadPointer(8).pixmap(kMiniIconPixels, kMiniIconPixels));
    icon->update();
  }

  // 6, 7: the full layout as placed, then the place of the last run.
  gSWP = WinQueryWindowPos(hwnd);
  dlg->state<MainState>().frameState = SWP_RESTORE;
  // The layouts are the window's own: the full one counts as maximised.
  SetShownState(dlg, SWP_RESTORE);
  MsgLog("Restoring Window Position");
  if (!WinRestoreWindowPos(kPositionApp, kPositionKey, hwnd)) {
    MsgLog("Restore Window Pos not found - Defaults");
    dlg->resize(gSWP.cx, CanvasOf(dlg)->compactHeight());
  } else if (!dlg->isMinimized()) {
    // A size stored under another style or font can be smaller than the layout needs now (the
    // strip spans the full layout's width): it is grown to fit, so no button or the version is
    // cut off.
    const MainCanvas* canvas = CanvasOf(dlg);
    const QSize least = CheckYes(gJotpinIcon.get())
                            ? canvas->miniIconSize()
                            : QSize(canvas->fullSize().width(), canvas->compactHeight());
    if (dlg->size().expandedTo(least) != dlg->size()) dlg->resize(dlg->size().expandedTo(least));
  }

  // 8: never off the screen's top or left edge.
  const SWP now = WinQueryWindowPos(hwnd);
  MsgLogf("After Restore -> tswp.fl = %x", now.fl);
  dlg->state<MainState>().frameState = now.fl & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE);
  if (now.x < 0 || now.y < 0) dlg->move(std::abs(now.x), std::abs(now.y));
  if (!(now.fl & SWP_MINIMIZE)) {
    gSWP.x = std::abs(now.x);
    gSWP.y = std::abs(now.y);
  }

  // 9: the mini icon, keeping the restored size.
  if (CheckYes(gJotpinIcon.get()) && !(now.fl & (SWP_MINIMIZE | SWP_MAXIMIZE))) {
    MsgLog("Jotpin/2 ICON Mode");
    SetFrameControls(dlg, false);
    ShowMiniIconControls(hwnd);
  }

  // 10: no name yet: say so, then open the notebook.
  if (gMyName.get().empty()) {
    WinMessageBox(hwnd,
                  MainText::tr("Your name is not set.  Config screen will be displayed, "
                               "please set your name."),
                  MainText::tr("Name not Set"), MB_OK | MB_INFORMATION | MB_MOVEABLE);
    PostCommand(hwnd, kConfig);
  }
}

void MinMaxFrame(Dialog* dlg, SWP* swp);

// The commands that run a window modally over the main window.
bool OpensModalWindow(ULONG command) {
  switch (command) {
    case kMenuSend:
    case kMenuConfig:
    case kMenuAbout:
    case kSend:
    case kConfig:
    case kAbout:
      return true;
    default:
      return false;
  }
}

void Command(Dialog* dlg, ULONG command) {
  const HWND hwnd = dlg->hwnd();
  // The tray's menu reaches the main window while a modal window blocks it: that window comes
  // forward instead of a second one beside it, which would share its state.
  if (const HWND modal = ActiveModalWindow(); modal != 0 && OpensModalWindow(command)) {
    BringToFront(modal);
    return;
  }
  switch (command) {
    case kMenuSend:
      PostCommand(hwnd, kSend);
      break;
    case kMenuConfig:
      PostCommand(hwnd, kConfig);
      break;
    case kMenuClear:
      PostCommand(hwnd, kClear);
      break;
    case kMenuAbout:
      PostCommand(hwnd, kAbout);
      break;
    case kMenuExit:
      PostCommand(hwnd, kExit);
      break;
    case kMenuMaximize: {
      SetFrameControls(dlg, true);
      dlg->update();
      // Maximising is the full layout at the last place, so the window system is not asked to
      // maximise at all: the maximise handling gives the place and size directly.
      SWP swp = WinQueryWindowPos(hwnd);
      swp.fl = SWP_MAXIMIZE;
      MinMaxFrame(dlg, &swp);
      dlg->resize(swp.cx, swp.cy);
      dlg->move(swp.x, swp.y);
      break;
    }
    case kMenuRestore: {
      // From the full layout back to the compact one or the mini icon, as the frame's restore.
      SWP swp = WinQueryWindowPos(hwnd);
      swp.fl = SWP_RESTORE;
      MinMaxFrame(dlg, &swp);
      dlg->resize(swp.cx, swp.cy);
      dlg->move(swp.x, swp.y);
      break;
    }
    case kSend:
      if (const HWND send = OpenForModalRun(OpenSEND)) WinProcessDlg(send, hwnd);
      break;
    case kConfig:
      if (const auto& open = TheWindowHooks().openNotebook)
        if (const HWND notebook = open()) WinProcessDlg(notebook, hwnd);
      if (sSettingsChanged != nullptr) sSettingsChanged();
      break;
    case kClear:
      CloseAllWindows(ID_JOTPIN);
      CloseAllWindows(ID_AUTORPLY);
      break;
    case kExit:
      WinPostMsg(hwnd, WM_CLOSE, 0, 0);
      break;
    case kMenuHistory:
      OpenHistoryWindow();
      break;
    case kAbout:
      if (const HWND about = OpenForModalRun(OpenABOUT)) WinProcessDlg(about, hwnd);
      break;
    default:
      break;
  }
}

void RestoreMessage(Dialog* dlg) {
  const HWND hwnd = dlg->hwnd();
  MsgLog("User RESTORE Message");
  if (CheckYes(gJotpinIcon.get())) {
    MsgLog("Restore from MiniIcon");
    SetFrameControls(dlg, false);
    dlg->update();
    ShowMiniIconControls(hwnd);
    dlg->resize(CanvasOf(dlg)->miniIconSize());
  } else {
    ShowFullControls(hwnd);
    SetFrameControls(dlg, true);
    dlg->update();
    WinSetWindowText(hwnd, kTitle);
    MsgLogf("swp1.cy=%d, swp2.cy=%d", ControlHeight(dlg, kClear), TitleBarHeight(dlg));
    dlg->resize(gSWP.cx, CanvasOf(dlg)->compactHeight());
  }
}

void MinMaxFrame(Dialog* dlg, SWP* swp) {
  const HWND hwnd = dlg->hwnd();
  const SWP now = WinQueryWindowPos(hwnd);
  const bool minimizing = (swp->fl & SWP_MINIMIZE) != 0;
  ShowDlgItem(hwnd, kSend, !minimizing);
  ShowDlgItem(hwnd, kMiniIcon, !minimizing);
  MsgLogf("WM_MINMAXFRAME: mp1(swp) fl=%x, y=%d, x=%d", swp->fl, swp->y, swp->x);
  MsgLogf("oswp.fl=%x y=%d, x=%d", dlg->state<MainState>().frameState, now.y, now.x);
  MainCanvas* canvas = CanvasOf(dlg);

  if (swp->fl & SWP_MAXIMIZE) {
    // Maximising means the full layout at the last place, never the whole screen. The window
    // system shows it as a normal window; the program counts it as maximised.
    swp->cx = gSWP.cx;
    swp->cy = gSWP.cy;
    swp->x = gSWP.x;
    swp->y = gSWP.y;
    swp->fl = (swp->fl | SWP_SHOW) & ~SWP_HIDE;
    dlg->afterFrameRecord([dlg] { SetFrameControls(dlg, true); });
    WinSetWindowText(hwnd, kTitle);
    ShowFullControls(hwnd);
    SetShownState(dlg, SWP_MAXIMIZE);
    MsgLog("--->>> Maximize");
  } else if (swp->fl & SWP_RESTORE) {
    QSize size;
    if (CheckYes(gJotpinIcon.get())) {
      MsgLog("Restore from MiniIcon");
      SetFrameControls(dlg, false);
      dlg->update();
      size = canvas->miniIconSize();
      ShowMiniIconControls(hwnd);
    } else {
      size = QSize(gSWP.cx, canvas->compactHeight());
      SetFrameControls(dlg, true);
      WinSetWindowText(hwnd, kTitle);
      ShowFullControls(hwnd);
    }
    swp->cx = size.width();
    swp->cy = size.height();
    swp->x = gSWP.x;
    swp->y = gSWP.y;
    swp->fl = (swp->fl | SWP_SHOW) & ~SWP_HIDE;
    SetShownState(dlg, SWP_RESTORE);
    MsgLog("--->>> Restore");
  } else if (minimizing) {
    MsgLog("--->>> Minimize");
    gSWP.x = now.x;
    gSWP.y = now.y;
    ShowDlgItem(hwnd, kSend, false);
    ShowDlgItem(hwnd, kMiniIcon, false);
  }
  dlg->state<MainState>().frameState = swp->fl & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE);
}

void BuildControls(Dialog* dlg) {
  const QFontMetrics fm(dlg->font());
  // Dialog units of the template: a quarter of the average character width, an eighth of the
  // character height.
  const auto du = [&fm](double x, double y) {
    return QSize(qRound(x * fm.averageCharWidth() / 4.0), qRound(y * fm.height() / 8.0));
  };

  auto* canvas = new MainCanvas(dlg);
  auto* column = new QVBoxLayout(canvas);
  column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  column->setSpacing(kMargin + 2);

  auto* list = new QListWidget;
  list->setMinimumSize(0, 0);
  list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setTextElideMode(Qt::ElideRight);
  list->setFocusPolicy(Qt::ClickFocus);  // the keyboard starts on Send
  list->setAccessibleName(MainText::tr("Status lines"));
  dlg->addControl(kStatusList, list);
  column->addWidget(list, 1);
  new StatusLines(list, kStatusLinesInView);  // once the list is in its window

  auto* strip = new QHBoxLayout;
  strip->setSpacing(2);
  const struct {
    ULONG id;
    const char* text;
  } buttons[] = {{kSend, QT_TRANSLATE_NOOP("MainWindow", "Send")},
                 {kConfig, QT_TRANSLATE_NOOP("MainWindow", "Config")},
                 {kClear, QT_TRANSLATE_NOOP("MainWindow", "Clear")},
                 {kExit, QT_TRANSLATE_NOOP("MainWindow", "Exit")}};
  for (const auto& b : buttons) {
    auto* button = new QPushButton(MainText::tr(b.text));
    button->setMinimumSize(du(35, 15).expandedTo(QSize(TextRoom(button), 0)));
    button->setAutoDefault(false);
    if (b.id == kSend) {
      button->setDefault(true);
      // Hidden for the mini icon, the Send button keeps its place: the strip does not move.
      QSizePolicy policy = button->sizePolicy();
      policy.setRetainSizeWhenHidden(true);
      button->setSizePolicy(policy);
    }
    dlg->addControl(b.id, button);
    strip->addWidget(button);
  }
  strip->addSpacing(kMargin + 3);
  strip->addStretch(1);

  auto* info = new QGridLayout;
  info->setContentsMargins(0, 0, 0, 0);
  info->setHorizontalSpacing(4);
  info->setVerticalSpacing(1);
  auto* about = new QPushButton(MainText::tr("About"));
  about->setFont(DesktopFont(8));
  about->setAutoDefault(false);
  about->setMinimumWidth(du(35, 9).width());
  dlg->addControl(kAbout, about);
  auto* versionLabel = new QLabel(MainText::tr("Version:"));
  versionLabel->setFont(DesktopFont(8));
  dlg->addControl(kVersionLabel, versionLabel);
  auto* version = new QLabel(QStringLiteral("OS/2 1.31"));
  version->setFont(DesktopFont(8));
  dlg->addControl(kVersionText, version);
  info->addWidget(about, 0, 0, 1, 2, Qt::AlignRight | Qt::AlignBottom);
  info->addWidget(versionLabel, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
  info->addWidget(version, 1, 1, Qt::AlignLeft | Qt::AlignVCenter);
  strip->addLayout(info);
  strip->addSpacing(kMargin);

  auto* programIcon = new QLabel;
  programIcon->setPixmap(WinLoadPointer(kProgramIconId).pixmap(kMiniIconPixels, kMiniIconPixels));
  programIcon->setFixedSize(kMiniIconPixels, kMiniIconPixels);
  programIcon->setAccessibleName(MainText::tr("Jotpin/2 icon"));
  dlg->addControl(kProgramIcon, programIcon);
  strip->addWidget(programIcon, 0, Qt::AlignVCenter);
  column->addLayout(strip);

  // The mini icon lies over the Send button, outside the layouts.
  auto* miniIcon = new QLabel(canvas);
  miniIcon->setPixmap(WinLoadPointer(kProgramIconId).pixmap(kMiniIconPixels, kMiniIconPixels));
  miniIcon->setFixedSize(kMiniIconPixels, kMiniIconPixels);
  miniIcon->setAccessibleName(MainText::tr("Jotpin/2 icon"));
  miniIcon->setAlignment(Qt::AlignCenter);
  miniIcon->hide();
  miniIcon->raise();
  dlg->addControl(kMiniIcon, miniIcon);
  canvas->setMiniIcon(miniIcon);
  canvas->setSendButton(dlg->control(kSend));
  canvas->setStatusList(list);

  column->activate();
  const QSize full = du(256, 114).expandedTo(column->minimumSize());
  canvas->setFullSize(full);
  canvas->resize(full);
  column->setGeometry(QRect(QPoint(0, 0), full));
  canvas->placeMiniIcon();
  dlg->resize(full);
}

}  // namespace

DialogResult MainDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const HWND hwnd = dlg->hwnd();
  switch (msg) {
    case WM_INITDLG:
      Initialize(dlg);
      return 0;
    case WM_COMMAND:
      Command(dlg, SHORT1FROMMP(mp1));
      return 0;
    case WM_BUTTON1DBLCLK:
      PostCommand(hwnd, kSend);
      return 0;
    case WM_BUTTON2DOWN:
      ShowPopUpMenu(dlg, QPoint(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)));
      return 0;
    case UM_STATUS:
      StatusEvent(dlg, mp1, mp2);
      return 0;
    case UM_RESTORE:
      RestoreMessage(dlg);
      return 0;
    case WM_MINMAXFRAME: {
      auto* swp = reinterpret_cast<SWP*>(mp1);
      // The full layout is the maximised state, though the window system shows it as a normal
      // window: its maximise (the button, a double click on the title bar, the window menu)
      // is then the way back to the small layout.
      if ((swp->fl & SWP_MAXIMIZE) && dlg->state<MainState>().frameState == SWP_MAXIMIZE)
        swp->fl = (swp->fl & ~SWP_MAXIMIZE) | SWP_RESTORE;
      MinMaxFrame(dlg, swp);
      return 0;
    }
    case WM_MOVE:
      // Read once the move has settled: while a frame is first shown its position is briefly
      // that of the client area.
      QTimer::singleShot(0, dlg, [dlg, hwnd] {
        // A frame the window system maximised is only on its way back to the full layout at
        // the last place; the full layout itself is moved like any window.
        // Nor is a move on the way to a place the program gave (the window manager's own
        // restore on the way back from a maximise lands a border off).
        const SWP now = WinQueryWindowPos(hwnd);
        if (now.hwnd != 0 && !(dlg->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) &&
            !dlg->framePlacing()) {
          gSWP.x = now.x;
          gSWP.y = now.y;
        }
      });
      return 0;
    case WM_CLOSE:
      // A modal window still open is closed first, as its own close would (the notebook saves
      // its pages); one that stays open (a note not to be discarded) keeps the program running.
      if (const HWND modal = ActiveModalWindow()) {
        WinSendMsg(modal, WM_CLOSE, 0, 0);
        if (DialogFromHwnd(modal) == nullptr) WinPostMsg(hwnd, WM_CLOSE, 0, 0);
        return 0;
      }
      WinStoreWindowPos(kPositionApp, kPositionKey, hwnd);
      MsgLog("Saving Window Location/Position");
      // Notes whose record waits for the sender's host name are logged before the run ends.
      FinishHostNameLookups();
      // The quit message ends the message loop only (quit() would first ask every window to
      // close); it goes with the window, so a window destroyed at once posts none.
      QMetaObject::invokeMethod(
          dlg, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
      return 0;  // handled: the window stays until the run ends
    case WM_DESTROY:
      if (gHwndFrame == hwnd) gHwndFrame = 0;
      return 0;
  }
  return kDefaultHandling;
}

HWND OpenMain() {
  static const bool beepFallback = [] {
    // The tone's worker has no window system; the fallback beep is queued to the window thread.
    SetBeepFallback([] {
      if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { QApplication::beep(); }, Qt::QueuedConnection);
    });
    return true;
  }();
  (void)beepFallback;

  auto* dlg = new Dialog(kId, MainDlgProc);
  dlg->setWindowFlags(kFullFrame);
  dlg->setWindowTitle(QString::fromLatin1(kTitle));
  BuildControls(dlg);
  dlg->initialize(/*show=*/true);
  if (dlg->destroyed()) return 0;
  return dlg->hwnd();
}

void AddPopUpCommands(QMenu* menu, HWND main) {
  const struct {
    const char* text;
    ULONG command;
  } items[] = {{QT_TRANSLATE_NOOP("MainWindow", "&Send"), kMenuSend},
               {QT_TRANSLATE_NOOP("MainWindow", "&Config"), kMenuConfig},
               {QT_TRANSLATE_NOOP("MainWindow", "C&lear"), kMenuClear},
               {QT_TRANSLATE_NOOP("MainWindow", "&History"), kMenuHistory},
               {QT_TRANSLATE_NOOP("MainWindow", "&About"), kMenuAbout},
               {nullptr, 0},
               {QT_TRANSLATE_NOOP("MainWindow", "&Maximize"), kMenuMaximize},
               {QT_TRANSLATE_NOOP("MainWindow", "E&xit"), kMenuExit}};
  for (const auto& item : items) {
    if (item.text == nullptr) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(MainText::tr(item.text));
    action->setData(static_cast<uint>(item.command));
    QObject::connect(action, &QAction::triggered, menu,
                     [main, command = item.command] { PostCommand(main, command); });
  }
}
