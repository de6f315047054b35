/*
 * Fills the shared hook table with functions from the desktop and notebook layers, so that window
 * events reach them through the table, then registers help and keyboard access.
 */
#include "wiring.h"

#include "desktop/attention.h"
#include "desktop/notifications.h"
#include "desktop/tray.h"
#include "foundation/settings.h"
#include "notebook/config_notebook.h"
#include "windows/dialog.h"
#include "windows/help_window.h"
#include "windows/keyboard_access.h"
#include "windows/note_arrivals.h"
#include "windows/window_hooks.h"

void WireLayers() {
  WindowHooks& hooks = TheWindowHooks();
  hooks.mainWindowStarted = [](HWND main) { StartTray(main); };
  hooks.noteWindowOpened = [](Dialog* note) {
    TrackUnreadNote(note);
    // The setting is read as each note opens, so a later change takes effect without wiring again.
    AskForAttention(note, CheckYes(gPUS.get()));
  };
  hooks.noteShown = NotifyNote;
  // A count of zero passes an empty text to both, keeping notification and tray in step.
  hooks.heldNotesChanged = [](int count) {
    const QString text = count > 0 ? HeldNotesText(count) : QString();
    NotifyHeldNotes(text);
    SetTrayHeldNotes(text);
  };
  hooks.historyUnreadCount = SetHistoryUnreadCount;
  hooks.waitingNoteEnded = [](const QString& summary, const QString& body) {
    NotifyDelivery(summary, body);
    SetTrayDeliveryNote(summary);
  };
  hooks.openNotebook = [] { return OpenForModalRun(OpenCONFIG); };
  RegisterHelp();
  RegisterKeyboardAccess();
}
