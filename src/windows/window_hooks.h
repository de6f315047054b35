#pragma once
// What the windows tell the layers above them (the desktop, the notebook) and ask of them. The
// program's start-up sets these (src/wiring.cpp); unset, a window does without.
#include <QString>
#include <functional>

#include "windows/pm.h"

class Dialog;

struct WindowHooks {
  // The main window has started the network threads (the tray comes up).
  std::function<void(HWND mainWindow)> mainWindowStarted;
  // A note window has opened: it counts as unread (the tray's badge) and asks for attention.
  std::function<void(Dialog* note)> noteWindowOpened;
  // A window shows a note or an auto-reply (a desktop notification).
  std::function<void(HWND window, const QString& sender, const QString& host, const QString& text)>
      noteShown;
  // Notes held for want of a free note window changed in number (0: none left); one
  // notification and the tray say so.
  std::function<void(int count)> heldNotesChanged;
  // The history's unread notes, -1 without a history (the tray's badge).
  std::function<void(int count)> historyUnreadCount;
  // A note that waited for its recipient was delivered or given up: what to tell the sender
  // (a desktop notification, the tray's tooltip).
  std::function<void(const QString& summary, const QString& body)> waitingNoteEnded;
  // The configuration notebook, opened (hidden) for the main window's modal run; its handle,
  // or 0.
  std::function<HWND()> openNotebook;
};

WindowHooks& TheWindowHooks();
