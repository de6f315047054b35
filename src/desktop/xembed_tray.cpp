/*
 * Finds out over a private X11 connection whether an XEmbed system tray exists, and reports when
 * one arrives. The ownership query and the watch share that one connection, opened on first use by
 * either. Off X11, or when opening fails, the query answers false and the watch does nothing.
 */
#include "desktop/xembed_tray.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QObject>
#include <QSocketNotifier>
#include <cstdlib>
#include <string>

namespace {

struct Connection {
  xcb_connection_t* xcb = nullptr;
  xcb_window_t root = 0;
  xcb_atom_t selection = 0;
  xcb_atom_t manager = 0;
};

// Creates the name on the server if it is not there yet, so 0 means the request failed; callers
// take 0 as "cannot ask".
xcb_atom_t Atom(xcb_connection_t* c, const std::string& name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : 0;
  std::free(reply);
  return atom;
}

// Opened once, on X11 only; null elsewhere or when the display cannot be reached.
Connection* TheConnection() {
  // A null result is kept too: a failed opening is not tried again in this run.
  static Connection* connection = []() -> Connection* {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (c == nullptr || xcb_connection_has_error(c) != 0) {
      if (c != nullptr) xcb_disconnect(c);
      return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the display's default screen: for ":0.1" screenNumber is 1, so one step.
    for (int i = 0; i < screenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
    if (it.rem == 0) {
      xcb_disconnect(c);
      return nullptr;
    }
    auto* made = new Connection;  // lives as long as the program
    made->xcb = c;
    made->root = it.data->root;
    made->selection = Atom(c, "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));
    made->manager = Atom(c, "MANAGER");
    return made;
  }();
  return connection;
}

}  // namespace

bool XEmbedTrayOwned() {
  Connection* c = TheConnection();
  if (c == nullptr || c->selection == 0) return false;
  xcb_get_selection_owner_reply_t* reply =
      xcb_get_selection_owner_reply(c->xcb, xcb_get_selection_owner(c->xcb, c->selection), nullptr);
  const bool owned = reply != nullptr && reply->owner != XCB_NONE;
  std::free(reply);
  return owned;
}

void WatchXEmbedTray(QObject* context, std::function<void()> appeared) {
  Connection* c = TheConnection();
  if (c == nullptr || c->manager == 0) return;
  // The MANAGER message goes to the root window for clients that watch its structure.
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  // X keeps event masks per client, so this leaves the toolkit's own mask on the root window
  // alone.
  xcb_change_window_attributes(c->xcb, c->root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c->xcb);
  auto* notifier =
      new QSocketNotifier(xcb_get_file_descriptor(c->xcb), QSocketNotifier::Read, context);
  QObject::connect(notifier, &QSocketNotifier::activated, context, [c, appeared] {
    bool taken = false;
    // Empties the queue: the notifier reports socket data, not events xcb has already read.
    while (xcb_generic_event_t* event = xcb_poll_for_event(c->xcb)) {
      // The mask drops the sent-by-a-client bit: 0xA1 becomes 0x21 (33), a client message.
      if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
        const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
        taken = taken || (message->type == c->manager && message->data.data32[1] == c->selection);
      }
      std::free(event);
    }
    // Called once per batch, however many messages matched.
    if (taken) appeared();
  });
}
