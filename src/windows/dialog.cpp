#include "windows/dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QWindow>
#include <deque>
#include <list>
#include <unordered_map>

#include "windows/services.h"
#include "windows/window_table.h"

namespace {

// A message posted to a window, carried by Qt's event queue to the window thread.
class PostedMessageEvent : public QEvent {
 public:
  static QEvent::Type eventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }
  PostedMessageEvent(ULONG message, MPARAM param1, MPARAM param2)
      : QEvent(eventType()), msg(message), mp1(param1), mp2(param2) {}
  const ULONG msg;
  const MPARAM mp1;
  const MPARAM mp2;
};

// Every live dialog in creation order, found by handle and by identifier without a scan, so
// that lookups cost the same however many notes are open.
class DialogIndex {
 public:
  void add(Dialog* d) {
    Places& places = places_[d];
    places.hwnd = d->hwnd();
    places.all = all_.insert(all_.end(), d);
    auto& sameId = byId_[d->id()];
    places.sameId = sameId.insert(sameId.end(), d);
    byHandle_[d->hwnd()] = d;
  }
  void remove(Dialog* d) {
    const auto found = places_.find(d);
    if (found == places_.end()) return;
    all_.erase(found->second.all);
    const auto sameId = byId_.find(d->id());
    sameId->second.erase(found->second.sameId);
    if (sameId->second.empty()) byId_.erase(sameId);
    const auto handle = byHandle_.find(found->second.hwnd);
    if (handle != byHandle_.end() && handle->second == d) byHandle_.erase(handle);
    places_.erase(found);
  }
  Dialog* byHandle(HWND hwnd) const {
    const auto found = byHandle_.find(hwnd);
    return found == byHandle_.end() || found->second->destroyed() ? nullptr : found->second;
  }
  // The oldest live window of the identifier (a destroyed one has left the index already).
  Dialog* firstWindow(ULONG id) const {
    const auto found = byId_.find(id);
    if (found == byId_.end()) return nullptr;
    for (Dialog* d : found->second)
      if (!d->destroyed() && d->isWindow()) return d;
    return nullptr;
  }
  const std::list<Dialog*>& all() const { return all_; }

 private:
  struct Places {
    HWND hwnd = 0;
    std::list<Dialog*>::iterator all, sameId;
  };
  std::list<Dialog*> all_;
  std::unordered_map<ULONG, std::list<Dialog*>> byId_;
  std::unordered_map<HWND, Dialog*> byHandle_;
  std::unordered_map<const Dialog*, Places> places_;
};

DialogIndex& liveIndex() {
  static DialogIndex index;
  return index;
}

struct WindowSteps {
  std::vector<WindowStep> before, after;
};
WindowSteps& windowSteps() {
  static WindowSteps steps;
  return steps;
}

std::deque<std::function<void(HWND)>>& modalCallbacks() {
  static std::deque<std::function<void(HWND)>> callbacks;
  return callbacks;
}

ULONG stateFlags(Qt::WindowStates state) {
  if (state & Qt::WindowMinimized) return SWP_MINIMIZE;
  if (state & Qt::WindowMaximized) return SWP_MAXIMIZE;
  return SWP_RESTORE;
}

}  // namespace

Dialog::Dialog(ULONG id, DialogProc proc, QWidget* parent) : QDialog(parent), id_(id), proc_(proc) {
  setObjectName(QStringLiteral("window%1").arg(id));
  setProperty("pmId", static_cast<uint>(id));
  if (parent == nullptr) {
    // Title bar, system menu, minimise and close: no maximise unless a window asks for it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
  } else {
    setWindowFlags(Qt::Widget);
  }
  lastState_ = windowState();
  hwnd_ = WinRegisterTarget(this);
  liveIndex().add(this);
}

Dialog::~Dialog() {
  if (hwnd_ != 0) WinUnregisterTarget(hwnd_);
  liveIndex().remove(this);
}

MRESULT Dialog::send(ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (destroyed_) return 0;
  return dispatch(msg, mp1, mp2);
}

MRESULT Dialog::dispatch(ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      if (isWindow() && !placeWhenShown_) sizeAndPlace();
      setWindowIcon(WindowIcon(id_));
      return procedure(msg, mp1, mp2).value_or(0);
    case WM_DESTROY:
      return procedure(msg, mp1, mp2).value_or(0);
    default:
      if (msg == WM_MINMAXFRAME && mp1 != 0) {
        const bool minimized = (reinterpret_cast<const SWP*>(mp1)->fl & SWP_MINIMIZE) != 0;
        for (ULONG id : hiddenWhileMinimized_)
          if (QWidget* c = control(id)) c->setVisible(!minimized);
      }
      if (const DialogResult result = procedure(msg, mp1, mp2)) return *result;
      // The window system's default handling: a close request closes the window.
      if (msg == WM_CLOSE) dismissAndDestroy(DID_CANCEL);
      return 0;
  }
}

DialogResult Dialog::procedure(ULONG msg, MPARAM mp1, MPARAM mp2) {
  return proc_(this, msg, mp1, mp2);
}

void Dialog::deliver(ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Any thread: only queue. The registry keeps this object alive while we are here.
  QCoreApplication::postEvent(this, new PostedMessageEvent(msg, mp1, mp2));
}

void Dialog::addControl(ULONG id, QWidget* control) {
  controls_.insert(id, control);
  control->setObjectName(QStringLiteral("ctl%1").arg(id));
  control->setProperty("pmId", static_cast<uint>(id));
  if (auto* button = qobject_cast<QPushButton*>(control)) {
    connect(button, &QPushButton::clicked, this, [this, id] {
      send(WM_COMMAND, MPFROM2SHORT(static_cast<USHORT>(id), CMDSRC_PUSHBUTTON),
           MPFROM2SHORT(0, 0));
    });
  } else if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
    auto* box = qobject_cast<QAbstractButton*>(control);
    connect(box, &QAbstractButton::clicked, this,
            [this, id] { send(WM_CONTROL, MPFROM2SHORT(static_cast<USHORT>(id), BN_CLICKED), 0); });
  } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
    // Programmatic changes are made under a QSignalBlocker, so only the user's reach here.
    connect(spin, &QSpinBox::valueChanged, this, [this, id](int) {
      send(WM_CONTROL, MPFROM2SHORT(static_cast<USHORT>(id), SPBN_CHANGE), 0);
    });
  }
}

QWidget* Dialog::control(ULONG id) const {
  return controls_.value(id, nullptr);
}

namespace {
bool sNextHidden = false;  // the next top-level window opens hidden, for a modal run
bool sNextToFill = false;  // ... or for its opener to fill and then show
std::vector<QPointer<Dialog>>& modalRuns() {
  static std::vector<QPointer<Dialog>> runs;
  return runs;
}
}  // namespace

void Dialog::initialize(bool show) {
  if (isWindow() && sNextHidden) {
    sNextHidden = false;
    show = false;
    placeWhenShown_ = sNextToFill;
  }
  sNextToFill = false;
  initialized_ = true;
  for (const WindowStep& step : windowSteps().before) step(this);
  send(WM_INITDLG, 0, 0);
  for (const WindowStep& step : windowSteps().after) step(this);
  if (show && !destroyed_) {
    if (TakeNextWindowInactive()) setAttribute(Qt::WA_ShowWithoutActivating);
    this->show();
  }
}

void Dialog::sizeAndPlace() {
  adjustSize();
  PlaceOnScreen(this);
}

void Dialog::dismissAndDestroy(ULONG result) {
  if (destroyed_) return;
  done(static_cast<int>(result));
  dispatch(WM_DESTROY, 0, 0);
  destroyed_ = true;
  liveIndex().remove(this);
  WinUnregisterTarget(hwnd_);
  hwnd_ = 0;
  for (auto it = timers_.cbegin(); it != timers_.cend(); ++it) killTimer(it.key());
  timers_.clear();
  deleteLater();
}

bool Dialog::startWindowTimer(ULONG timerId, ULONG periodMs) {
  stopWindowTimer(timerId);
  const int qtId = startTimer(static_cast<int>(periodMs));
  if (qtId == 0) return false;
  timers_.insert(qtId, timerId);
  return true;
}

void Dialog::stopWindowTimer(ULONG timerId) {
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it.value() == timerId) {
      killTimer(it.key());
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
}

bool Dialog::event(QEvent* e) {
  if (e->type() == PostedMessageEvent::eventType()) {
    auto* m = static_cast<PostedMessageEvent*>(e);
    send(m->msg, m->mp1, m->mp2);
    return true;
  }
  return QDialog::event(e);
}

void Dialog::closeEvent(QCloseEvent* e) {
  // The window system's close command: the procedure decides.
  e->ignore();
  send(WM_CLOSE, 0, 0);
}

void Dialog::reject() {
  // Escape arrives as the cancel command, which the windows ignore.
  send(WM_COMMAND, MPFROM2SHORT(DID_CANCEL, CMDSRC_PUSHBUTTON), 0);
}

void Dialog::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  // A window that a modal run blocks takes no input: when a click (or the window manager) makes
  // it active, the modal window comes to the front instead, with the window system's beep.
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && isWindow()) {
    Dialog* modal = DialogFromHwnd(ActiveModalWindow());
    if (modal != nullptr && modal != this && modal->windowHandle() != nullptr &&
        modal->windowHandle()->transientParent() == windowHandle()) {
      const HWND hwnd = modal->hwnd();
      QTimer::singleShot(0, modal, [hwnd] {
        QApplication::beep();
        BringToFront(hwnd);
      });
    }
  }
  if (e->type() != QEvent::WindowStateChange || destroyed_ || !isWindow()) return;
  const Qt::WindowStates now = windowState();
  const ULONG newFlags = stateFlags(now);
  const ULONG oldFlags = stateFlags(lastState_);
  lastState_ = now;
  if (newFlags == oldFlags) return;
  // Until the window system has answered the program's request to end a maximised state, its
  // word of the window maximised is about the earlier state, not a new maximise.
  if (settling_ && newFlags == SWP_MAXIMIZE) return;
  // A window whose maximised state the procedure replaced by a size of its own is never left
  // maximised; the window system's late word of that maximised state ending is no restore.
  const bool echo = replacedMaximized_ && oldFlags == SWP_MAXIMIZE && newFlags == SWP_RESTORE;
  if (newFlags != SWP_MAXIMIZE) replacedMaximized_ = false;
  if (echo) return;
  SWP before;
  before.fl = newFlags;
  before.x = x();
  before.y = y();
  before.cx = width();
  before.cy = height();
  before.hwnd = hwnd_;
  SWP after = before;
  inFrameRecord_ = true;
  send(WM_MINMAXFRAME, reinterpret_cast<MPARAM>(&after), 0);
  inFrameRecord_ = false;
  applyFrameRecord(before, after);
}

void Dialog::applyFrameRecord(const SWP& before, const SWP& after) {
  const bool moved = after.x != before.x || after.y != before.y;
  const bool sized = after.cx != before.cx || after.cy != before.cy;
  // A record marked to be shown was taken in hand, even where it keeps the place and size (a
  // second maximise of a window already at its maximised size must not cover the screen).
  const bool handled = after.fl != before.fl;
  std::vector<std::function<void()>> work = std::move(afterFrameRecord_);
  afterFrameRecord_.clear();
  QPointer<Dialog> self(this);
  if (!moved && !sized && !handled) {
    for (auto& w : work) QTimer::singleShot(0, this, std::move(w));
    return;
  }
  if (before.fl == SWP_MAXIMIZE) replacedMaximized_ = true;
  // The procedure gave the frame another place or size: a maximised window takes that size
  // instead of the whole screen.
  QTimer::singleShot(0, this, [self, after, work = std::move(work)]() mutable {
    if (!self || self->destroyed_) return;
    if (!(self->windowState() & Qt::WindowMaximized)) {
      self->placeFrame(after, work);
      return;
    }
    // Ending the maximised state is a request the window system answers later, and its answer
    // puts back the size from before the maximise. The place, the size and a rebuilt frame are
    // applied once that answer is in, so they are not overwritten by it.
    self->settling_ = SettlingRecord{after, std::move(work)};
    if (QWindow* window = self->windowHandle()) window->installEventFilter(self);
    if (!self->settleBound_) {
      self->settleBound_ = new QTimer(self);
      self->settleBound_->setSingleShot(true);
      // A window system that never answers must not keep the window at its old size.
      self->settleBound_->setInterval(1000);
      QObject::connect(self->settleBound_, &QTimer::timeout, self, &Dialog::finishSettling);
    }
    self->settleBound_->start();
    self->lastState_ = Qt::WindowNoState;  // not a restore the user asked for
    self->setWindowState(Qt::WindowNoState);
    self->lastState_ = self->windowState();
  });
}

void Dialog::placeFrame(const SWP& after, const std::vector<std::function<void()>>& work) {
  if (!normalFrame_.isNull() && normalFrameFlags_ == windowFlags()) {
    // Placed by the client area: a move of the frame's corner is placed by the window manager,
    // and openbox counts its border differently while a maximised state ends, so the window
    // crept by that border every few rounds.
    const QRect target(after.x + normalFrame_.left(), after.y + normalFrame_.top(), after.cx,
                       after.cy);
    if (geometry() != target) {
      placing_ = target;
      if (!placeBound_) {
        placeBound_ = new QTimer(this);
        placeBound_->setSingleShot(true);
        // A window manager that puts the window elsewhere has the last word after a while.
        placeBound_->setInterval(1000);
        QObject::connect(placeBound_, &QTimer::timeout, this, &Dialog::endPlacing);
      }
      placeBound_->start();
    }
    setGeometry(target);
  } else {
    resize(after.cx, after.cy);
    move(after.x, after.y);
  }
  for (const auto& w : work) w();
}

QPoint Dialog::framePosition() const {
  if (!normalFrame_.isNull() && normalFrameFlags_ == windowFlags() &&
      windowState() == Qt::WindowNoState)
    return geometry().topLeft() - QPoint(normalFrame_.left(), normalFrame_.top());
  return pos();
}

void Dialog::endPlacing() {
  if (!placing_) return;
  placing_.reset();
  if (placeBound_) placeBound_->stop();
  if (!destroyed_ && initialized_) send(WM_MOVE, 0, 0);  // where it ended up
}

void Dialog::noteNormalFrame() {
  if (placing_ && geometry() == *placing_) {
    QTimer::singleShot(0, this, &Dialog::endPlacing);
    return;
  }
  // Taken once per kind of frame: the window manager's word on the frame's edges changes while a
  // maximised state comes and goes (openbox drops the border), and Qt's copy of it can lag.
  if (!normalFrame_.isNull() && normalFrameFlags_ == windowFlags()) return;
  if (!isWindow() || settling_ || placing_ || windowState() != Qt::WindowNoState || !isVisible())
    return;
  const QRect frame = frameGeometry();
  const QRect client = geometry();
  if (frame == client) return;  // not framed (yet)
  normalFrame_ = QMargins(client.left() - frame.left(), client.top() - frame.top(),
                          frame.right() - client.right(), frame.bottom() - client.bottom());
  normalFrameFlags_ = windowFlags();
}

void Dialog::finishSettling() {
  if (!settling_) return;
  if (QWindow* window = windowHandle()) window->removeEventFilter(this);
  if (settleBound_) settleBound_->stop();
  SettlingRecord record = std::move(*settling_);
  settling_.reset();
  if (destroyed_) return;
  placeFrame(record.after, record.work);
}

bool Dialog::eventFilter(QObject* watched, QEvent* e) {
  // The window system's own word on the state (not the request the widget made): the
  // maximised state is over once it reports a state without it.
  if (settling_ && watched == windowHandle() && e->type() == QEvent::WindowStateChange &&
      e->spontaneous() && !(windowHandle()->windowStates() & Qt::WindowMaximized)) {
    QTimer::singleShot(0, this, &Dialog::finishSettling);
  }
  return QDialog::eventFilter(watched, e);
}

void Dialog::afterFrameRecord(std::function<void()> work) {
  if (inFrameRecord_)
    afterFrameRecord_.push_back(std::move(work));
  else
    work();
}

void Dialog::keyPressEvent(QKeyEvent* e) {
  // The menu key and Shift+F10 are the keyboard's right button: at the control that has the
  // keyboard, else at the window's middle.
  const bool menuKey = e->key() == Qt::Key_Menu && e->modifiers() == Qt::NoModifier;
  const bool shiftF10 = e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier;
  if (menuKey || shiftF10) {
    QWidget* focus = QApplication::focusWidget();
    const QPoint p = focus != nullptr && isAncestorOf(focus)
                         ? focus->mapTo(this, focus->rect().center())
                         : rect().center();
    send(WM_BUTTON2DOWN, MPFROM2SHORT(static_cast<USHORT>(p.x()), static_cast<USHORT>(p.y())), 0);
    e->accept();
    return;
  }
  // Enter presses the push button that has the keyboard; elsewhere the default button.
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (button != nullptr && isAncestorOf(button) && button->isVisible() && button->isEnabled()) {
      button->click();
      e->accept();
      return;
    }
  }
  QDialog::keyPressEvent(e);
}

void Dialog::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  noteNormalFrame();
}

void Dialog::moveEvent(QMoveEvent* e) {
  QDialog::moveEvent(e);
  noteNormalFrame();
  if (!destroyed_ && initialized_ && isWindow() && !framePlacing()) send(WM_MOVE, 0, 0);
}

void Dialog::timerEvent(QTimerEvent* e) {
  auto it = timers_.constFind(e->timerId());
  if (it == timers_.cend()) {
    QDialog::timerEvent(e);
    return;
  }
  send(WM_TIMER, it.value(), 0);
}

void Dialog::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    const QPoint p = e->position().toPoint();
    send(WM_BUTTON1DBLCLK, MPFROM2SHORT(static_cast<USHORT>(p.x()), static_cast<USHORT>(p.y())), 0);
    return;
  }
  QDialog::mouseDoubleClickEvent(e);
}

void Dialog::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    const QPoint p = e->position().toPoint();
    send(WM_BUTTON2DOWN, MPFROM2SHORT(static_cast<USHORT>(p.x()), static_cast<USHORT>(p.y())), 0);
    return;
  }
  QDialog::mousePressEvent(e);
}

// ---- Handle-based services ----

Dialog* DialogFromHwnd(HWND hwnd) {
  return hwnd == 0 ? nullptr : liveIndex().byHandle(hwnd);
}

HWND FindWindowById(ULONG id) {
  const Dialog* d = liveIndex().firstWindow(id);
  return d ? d->hwnd() : 0;
}

QList<Dialog*> LiveDialogs() {
  QList<Dialog*> out;
  for (Dialog* d : liveIndex().all())
    if (!d->destroyed()) out.append(d);
  return out;
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Dialog* d = DialogFromHwnd(hwnd);
  return d ? d->send(msg, mp1, mp2) : 0;
}

void QueueModalCallback(std::function<void(HWND)> callback) {
  modalCallbacks().push_back(std::move(callback));
}

ULONG WinProcessDlg(HWND hwnd, HWND owner) {
  Dialog* d = DialogFromHwnd(hwnd);
  if (d == nullptr) return 0;
  // A window that is already shown becomes modal only when shown again.
  if (d->isVisible()) d->hide();
  Dialog* ownerDialog = owner != hwnd ? DialogFromHwnd(owner) : nullptr;
  if (ownerDialog != nullptr) {
    // Note, reply and auto-reply windows have no owner: a run over the main window leaves
    // them usable. The window becomes the owner's transient where the window manager sees it
    // too (X writes WM_TRANSIENT_FOR for dialogs only), so it is kept above its owner.
    if (d->windowType() == Qt::Window)
      d->setWindowFlags((d->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    d->winId();
    ownerDialog->winId();
    d->windowHandle()->setTransientParent(ownerDialog->windowHandle());
    d->setWindowModality(Qt::WindowModal);
  } else {
    d->setWindowModality(Qt::ApplicationModal);
  }
  if (!modalCallbacks().empty()) {
    auto callback = std::move(modalCallbacks().front());
    modalCallbacks().pop_front();
    QTimer::singleShot(0, d, [callback, hwnd] { callback(hwnd); });
  }
  ULONG result = DID_CANCEL;
  QObject::connect(d, &QDialog::finished, d, [&result](int r) { result = static_cast<ULONG>(r); });
  QPointer<Dialog> guard(d);
  modalRuns().push_back(guard);
  d->exec();
  modalRuns().pop_back();
  if (guard) QObject::disconnect(d, &QDialog::finished, d, nullptr);
  return result;
}

HWND OpenForModalRun(HWND (*open)()) {
  sNextHidden = true;
  const HWND hwnd = open();
  sNextHidden = false;  // not left over when none opened
  return hwnd;
}

HWND OpenToFill(HWND (*open)()) {
  sNextToFill = true;
  const HWND hwnd = OpenForModalRun(open);  // hidden alike; shown by its opener
  sNextToFill = false;
  return hwnd;
}

void ShowFilledWindow(HWND hwnd) {
  const bool inactive = TakeNextWindowInactive();
  Dialog* d = DialogFromHwnd(hwnd);
  if (d == nullptr) return;
  if (inactive) d->setAttribute(Qt::WA_ShowWithoutActivating);
  // Laid out for the first time now, with its texts in: the window appears once, at the size
  // they need, rather than at the empty window's and then resized and painted again.
  if (d->placeWhenShown_) {
    d->placeWhenShown_ = false;
    d->sizeAndPlace();
  }
  d->show();
}

HWND ActiveModalWindow() {
  for (auto it = modalRuns().rbegin(); it != modalRuns().rend(); ++it)
    if (*it && !(*it)->destroyed()) return (*it)->hwnd();
  return 0;
}

void BringToFront(HWND hwnd) {
  Dialog* d = DialogFromHwnd(hwnd);
  if (d == nullptr) return;
  if (d->isMinimized()) d->showNormal();
  d->raise();
  d->activateWindow();
}

void WinDestroyWindow(HWND hwnd) {
  if (Dialog* d = DialogFromHwnd(hwnd)) d->dismissAndDestroy(0);
}

void AddWindowStep(WindowStepTime when, WindowStep step) {
  auto& steps = when == WindowStepTime::kBeforeInit ? windowSteps().before : windowSteps().after;
  steps.push_back(std::move(step));
}

static bool sNextInactive = false;
void SetNextWindowInactive(bool inactive) {
  sNextInactive = inactive;
}
bool TakeNextWindowInactive() {
  const bool inactive = sNextInactive;
  sNextInactive = false;
  return inactive;
}
