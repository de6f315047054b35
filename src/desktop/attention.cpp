#include "desktop/attention.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The number of the latest window that asked for attention: only the newest of several notes
// that came within a moment takes the front.
std::uint64_t sLatestAsked = 0;

xcb_connection_t* Connection() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

xcb_window_t RootOf(xcb_connection_t* c) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  return screen != nullptr ? screen->root : xcb_window_t{XCB_WINDOW_NONE};
}

// Sets or clears the urgency flag of the window's WM_HINTS, keeping the other fields.
void SetUrgency(xcb_connection_t* c, xcb_window_t window, bool urgent) {
  constexpr std::uint32_t kUrgencyHint = 1u << 8;
  std::uint32_t hints[9] = {};
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr);
  if (reply != nullptr && reply->format == 32) {
    const int n = std::min<int>(xcb_get_property_value_length(reply) / 4, 9);
    std::memcpy(hints, xcb_get_property_value(reply), static_cast<std::size_t>(n) * 4);
  }
  std::free(reply);
  hints[0] = urgent ? (hints[0] | kUrgencyHint) : (hints[0] & ~kUrgencyHint);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                      hints);
  xcb_flush(c);
}

// The window manager is asked, as an application (source 1), to activate the window at `time`.
void RequestActivation(xcb_connection_t* c, xcb_window_t window, xcb_timestamp_t time) {
  const xcb_window_t root = RootOf(c);
  xcb_window_t active = XCB_WINDOW_NONE;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, root, Atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1),
      nullptr);
  if (reply != nullptr && xcb_get_property_value_length(reply) >= 4)
    std::memcpy(&active, xcb_get_property_value(reply), 4);
  std::free(reply);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, Atom(c, "_NET_WM_USER_TIME"),
                      XCB_ATOM_CARDINAL, 32, 1, &time);
  xcb_client_message_event_t event = {};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = Atom(c, "_NET_ACTIVE_WINDOW");
  event.data.data32[0] = 1;
  event.data.data32[1] = time;
  event.data.data32[2] = active;
  xcb_send_event(c, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

// Follows one window: once it is exposed, a property change on it brings the server's time
// back (its PropertyNotify), which becomes the window's user time and the activation's; the
// urgency ends when the window is activated.
class Attention : public QObject, public QAbstractNativeEventFilter {
 public:
  Attention(QWidget* window, bool activate)
      : QObject(window), widget_(window), activate_(activate), serial_(++sLatestAsked) {
    window->installEventFilter(this);
    if (QWindow* w = window->windowHandle()) w->installEventFilter(this);
    if (window->windowHandle() != nullptr && window->windowHandle()->isExposed()) exposed();
  }
  ~Attention() override { qApp->removeNativeEventFilter(this); }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || widget_ == nullptr) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    if (property->window != window_ || property->atom != probe_) return false;
    qApp->removeNativeEventFilter(this);
    // A window that asked after this one has the front by now or will have it: this one keeps
    // its urgency and stays below it (the answer to this one's probe could come after the newer
    // window was mapped, and raised an older note over the newest).
    if (serial_ != sLatestAsked) return false;
    if (xcb_connection_t* c = Connection(); c != nullptr && !widget_->isActiveWindow())
      RequestActivation(c, window_, property->time);
    return false;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == widget_ && e->type() == QEvent::WindowActivate) {
      if (xcb_connection_t* c = Connection()) SetUrgency(c, window_, false);
      activate_ = false;
    } else if (e->type() == QEvent::Expose && watched == widget_->windowHandle() &&
               widget_->windowHandle()->isExposed()) {
      exposed();
    }
    return false;
  }

 private:
  void exposed() {
    if (done_) return;
    done_ = true;
    xcb_connection_t* c = Connection();
    if (c == nullptr) return;
    window_ = static_cast<xcb_window_t>(widget_->winId());
    if (widget_->isActiveWindow()) return;
    SetUrgency(c, window_, true);
    if (!activate_) return;
    probe_ = Atom(c, "_JOTPIN2_TIME");
    qApp->installNativeEventFilter(this);
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window_, probe_, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(c);
  }

  QPointer<QWidget> widget_;
  bool activate_;
  const std::uint64_t serial_;
  bool done_ = false;
  xcb_window_t window_ = XCB_WINDOW_NONE;
  xcb_atom_t probe_ = XCB_ATOM_NONE;
};

}  // namespace

void AskForAttention(QWidget* window, bool activate) {
  if (window == nullptr) return;
  QApplication::alert(window);
  if (Connection() != nullptr) new Attention(window, activate);  // lives with the window
}
