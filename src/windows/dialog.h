#pragma once
// The dialog framework: every window is a Dialog with an identifier, a handle and a dialog
// procedure. Qt's events are turned into the messages the procedures handle:
//   creation            -> WM_INITDLG
//   a close request     -> WM_CLOSE
//   destruction         -> WM_DESTROY
//   a push button       -> WM_COMMAND (mp1: MPFROM2SHORT(id, CMDSRC_PUSHBUTTON))
//   Escape              -> WM_COMMAND DID_CANCEL (procedures ignore it)
//   check box, spin     -> WM_CONTROL (mp1: MPFROM2SHORT(id, BN_CLICKED / SPBN_CHANGE))
//   window-state change -> WM_MINMAXFRAME (mp1: SWP* the procedure may change)
//   move                -> WM_MOVE
//   timer               -> WM_TIMER (mp1: the timer's identifier)
//   mouse               -> WM_BUTTON1DBLCLK, WM_BUTTON2DOWN (mp1: MPFROM2SHORT(x, y))
//   posted messages     -> as posted (UM_STATUS .. UM_REPLYTEXT, WM_COMMAND, WM_CLOSE, ...)
// Other threads reach a window only through WinPostMsg on its handle.
//
// The framework does what every window does alike, so a procedure holds only its own cases:
//   WM_INITDLG  first the window's size, place and icon; then the procedure
//   WM_MINMAXFRAME  first the controls marked hideWhileMinimized are hidden or shown; then the
//               procedure
//   others      the procedure; what it leaves to kDefaultHandling gets the default handling,
//               which for WM_CLOSE destroys the window
#include <QDialog>
#include <QHash>
#include <QMargins>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

#include "windows/pm.h"

class QWidget;
class Dialog;

using DialogProc = DialogResult (*)(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2);

class Dialog : public QDialog, public MessageTarget {
  Q_OBJECT

 public:
  // Top-level windows have no parent widget; notebook pages are created with their owner.
  Dialog(ULONG id, DialogProc proc, QWidget* parent = nullptr);
  ~Dialog() override;

  HWND hwnd() const { return hwnd_; }
  ULONG id() const { return id_; }

  // Runs the message through the framework and the procedure, synchronously on the window
  // thread (the window system's send).
  MRESULT send(ULONG msg, MPARAM mp1 = 0, MPARAM mp2 = 0);

  // Controls keep their template identifiers; push buttons, check boxes and spin buttons
  // registered here report to the procedure.
  void addControl(ULONG id, QWidget* control);
  QWidget* control(ULONG id) const;
  template <class T>
  T* control(ULONG id) const {
    return qobject_cast<T*>(control(id));
  }

  // A control the framework hides while the window is minimised and shows again when it is not
  // (on WM_MINMAXFRAME, before the procedure).
  void hideWhileMinimized(ULONG id) { hiddenWhileMinimized_.append(id); }

  // The state the window's procedure keeps between messages: made at its first use, destroyed
  // with the window, so nothing of a window outlives it in a table keyed by its handle. A window
  // keeps one type of state.
  template <class State>
  State& state() {
    if (!state_) state_ = std::make_shared<State>();
    Q_ASSERT(stateType_ == nullptr || *stateType_ == typeid(State));
    stateType_ = &typeid(State);
    return *static_cast<State*>(state_.get());
  }

  // Sends WM_INITDLG; then shows the window unless hidden.
  void initialize(bool show);
  // A top-level window's size from its layout, and its place on the screen: at WM_INITDLG, or
  // for a window opened to be filled, once it is filled and shown.
  void sizeAndPlace();

  // Ends a modal run with the result and destroys the window (WM_DESTROY, then deletion).
  void dismissAndDestroy(ULONG result);
  bool destroyed() const { return destroyed_; }

  // Window timers by identifier (0 when it could not be started).
  bool startWindowTimer(ULONG timerId, ULONG periodMs);
  void stopWindowTimer(ULONG timerId);

  // Runs `work` once the frame record the procedure is handling now has been applied (at once
  // when there is none): a frame must not be rebuilt while the window system still has it
  // maximised.
  void afterFrameRecord(std::function<void()> work);
  // True while a maximised state is being ended or a frame record's place is on its way: moves
  // seen then are the window system's, not the user's.
  bool framePlacing() const { return settling_.has_value() || placing_.has_value(); }
  // The frame's top-left corner: from the client area and the frame's edges in the normal state
  // where those are known (Qt's own frame position lags behind the window manager's changes).
  QPoint framePosition() const;

  void deliver(ULONG msg, MPARAM mp1, MPARAM mp2) override;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void reject() override;

  // The procedure's part of a message. A kind of window whose windows all have more in common
  // puts that around it (the option pages do).
  virtual DialogResult procedure(ULONG msg, MPARAM mp1, MPARAM mp2);

 private:
  void applyFrameRecord(const SWP& before, const SWP& after);
  void placeFrame(const SWP& after, const std::vector<std::function<void()>>& work);
  void finishSettling();
  MRESULT dispatch(ULONG msg, MPARAM mp1, MPARAM mp2);

  const ULONG id_;
  const DialogProc proc_;
  HWND hwnd_ = 0;
  std::shared_ptr<void> state_;
  const std::type_info* stateType_ = nullptr;
  bool destroyed_ = false;
  bool initialized_ = false;
  bool placeWhenShown_ = false;  // opened to be filled: sized and placed when shown
  friend void ShowFilledWindow(HWND hwnd);
  QHash<ULONG, QWidget*> controls_;
  QList<ULONG> hiddenWhileMinimized_;
  QHash<int, ULONG> timers_;  // Qt timer id -> window timer identifier
  Qt::WindowStates lastState_;
  bool replacedMaximized_ = false;  // the procedure gave the last maximise a size of its own
  bool inFrameRecord_ = false;      // WM_MINMAXFRAME is being handled
  std::vector<std::function<void()>> afterFrameRecord_;
  // A frame record waiting for the window system to end the maximised state it replaces.
  struct SettlingRecord {
    SWP after;
    std::vector<std::function<void()>> work;
  };
  std::optional<SettlingRecord> settling_;
  QTimer* settleBound_ = nullptr;
  // The frame's edges as last seen around the window in its normal state, and the frame kind
  // they belong to: a frame record's place (the frame's corner) is given as the client area's.
  QMargins normalFrame_;
  Qt::WindowFlags normalFrameFlags_;
  void noteNormalFrame();
  // The client area a frame record placed the window at, until the window system has it there:
  // the moves on the way (the window manager's own restore) are no place of the user's.
  std::optional<QRect> placing_;
  QTimer* placeBound_ = nullptr;
  void endPlacing();
};

// ---- Handle-based services (window thread) ----

// The live dialog of a handle, or null.
Dialog* DialogFromHwnd(HWND hwnd);
// The first live top-level window with this identifier, in creation order; 0 when none.
HWND FindWindowById(ULONG id);
// All live windows (creation order).
QList<Dialog*> LiveDialogs();

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1 = 0, MPARAM mp2 = 0);
// Runs the window modally until it is dismissed; returns the dismissal result (2 on close).
// With an owner the run blocks only the owner, and the window is the owner's transient for the
// window manager, which keeps it above the owner; every other window stays usable. Without one
// it blocks the whole program.
ULONG WinProcessDlg(HWND hwnd, HWND owner = 0);
void WinDestroyWindow(HWND hwnd);

// Opens a window for a modal run: created hidden, so that the run shows it in one step (a window
// shown, hidden and shown again can be left unmapped by the window manager). The run's owner is
// given to WinProcessDlg.
HWND OpenForModalRun(HWND (*open)());
// Opens a window hidden, for its opener to fill before ShowFilledWindow shows it: the window
// system then gets its title, size hints and contents once, and the layout is done once, with
// the texts in, rather than again for each text that comes after the window appeared.
HWND OpenToFill(HWND (*open)());
// Shows a window that OpenToFill opened, as opening would have (without the keyboard when
// SetNextWindowInactive asked for that).
void ShowFilledWindow(HWND hwnd);
// The window of the innermost modal run that is still open, or 0.
HWND ActiveModalWindow();
// Brings a window to the front and gives it the keyboard (un-minimised when it was minimised).
void BringToFront(HWND hwnd);
// Steps every window takes as it is initialised, registered by the parts that add them (the help
// key, mnemonics), so the framework knows none of them. Steps run in the order registered.
using WindowStep = std::function<void(Dialog*)>;
enum class WindowStepTime { kBeforeInit, kAfterInit };
void AddWindowStep(WindowStepTime when, WindowStep step);

// Modal windows are tested by a callback queued before the modal run starts: the next
// WinProcessDlg runs it (with the modal window's handle) once its loop is running.
void QueueModalCallback(std::function<void(HWND)> callback);
