/*
 * Connects the note history's events to the user interface. StartHistoryForWindows() fills a
 * NoteHistoryEvents with callbacks that queue their visible work to the application object's
 * thread, then hands it to StartNoteHistory(). Damage and write failures become message boxes held
 * back by atomic flags, while the unread count and ended waiting notes reach the windows through
 * TheWindowHooks(). ShowHistoryUnreadCount() uses the count last told by an event and, until there
 * is one, asks the database itself.
 */
#include "windows/history_alert.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <memory>

#include "foundation/settings.h"
#include "foundation/startup.h"
#include "history/note_history.h"
#include "windows/services.h"
#include "windows/waiting_mark.h"
#include "windows/window_hooks.h"

namespace {

// This flag is not cleared again, so damage is told once in a run. sToldNotWritten is cleared by
// writtenAgain, so a new failure after a recovery is told again.
std::atomic<bool> sToldDamaged{false};
std::atomic<bool> sToldNotWritten{false};

void ShowOnWindowThread(const QString& text, const QString& title) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  // The lambda runs after this function has returned, so it holds its own copies of the strings.
  QMetaObject::invokeMethod(
      app,
      [text, title] {
        WinMessageBox(HWND_DESKTOP, text, title, MB_OK | MB_INFORMATION | MB_MOVEABLE);
      },
      Qt::QueuedConnection);
}

// The window thread's reading connection, opened once the database exists: for the count until
// the history's writer tells it, which it then keeps (a flood must not cost a query per note).
std::unique_ptr<HistoryDb> sUnreadReader;
// -1 means no count was told yet; 0 is a real count and must be shown.
std::atomic<std::int64_t> sToldUnread{-1};

// The tray's badge, through the hook the start-up set (-1: no history).
void TellUnreadCount(int count) {
  if (const auto& tell = TheWindowHooks().historyUnreadCount) tell(count);
}

}  // namespace

void ShowHistoryUnreadCount() {
  if (!NoteHistoryOn()) {
    TellUnreadCount(-1);
    return;
  }
  if (const std::int64_t told = sToldUnread.load(); told >= 0) {
    TellUnreadCount(static_cast<int>(told));
    return;
  }
  // A reader that fails to open stays null: the badge is left as it is and the next call tries
  // again.
  if (!sUnreadReader) sUnreadReader = HistoryDb::openReader(NoteHistoryPath(), nullptr);
  if (!sUnreadReader) return;
  TellUnreadCount(
      static_cast<int>(sUnreadReader->unreadCount(static_cast<int>(NoteHistoryPort()))));
}

QString HistoryDamagedText(const std::string& movedTo) {
  return QCoreApplication::translate("History",
                                     "The history database was damaged. It was moved aside to "
                                     "%1 and a new one was started.")
      .arg(QString::fromStdString(movedTo));
}

QString HistoryNotWrittenText(const std::string& why) {
  return QCoreApplication::translate("History",
                                     "Notes cannot be written to the history database now: %1. "
                                     "They are kept and written as soon as it can take them.")
      .arg(QString::fromStdString(why));
}

void StartHistoryForWindows(std::function<void()> unreadChanged) {
  const std::string path = gHistoryFile.get();
  if (path.empty()) return;
  NoteHistoryEvents events;
  events.damaged = [](const std::string& movedTo) {
    // exchange() sets the flag and returns its old value in one step, so two calls at the same
    // moment still queue one box.
    if (!sToldDamaged.exchange(true))
      ShowOnWindowThread(HistoryDamagedText(movedTo),
                         QCoreApplication::translate("History", "History Database Damaged"));
  };
  events.cannotWrite = [](const std::string& why) {
    if (!sToldNotWritten.exchange(true))
      ShowOnWindowThread(HistoryNotWrittenText(why),
                         QCoreApplication::translate("History", "History Not Written"));
  };
  events.writtenAgain = [] { sToldNotWritten.store(false); };
  // Without unreadChanged no count is stored, so ShowHistoryUnreadCount() goes on reading the
  // database.
  if (unreadChanged) {
    events.unreadCount = [unreadChanged](std::int64_t count) {
      // Stored before the call is queued, so that unreadChanged finds the new count when it runs.
      sToldUnread.store(count);
      if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, unreadChanged, Qt::QueuedConnection);
    };
  }
  // The sender is told when a note that waited went, or was given up.
  const auto tell = [](QString summary, QString body) {
    // The hook is looked up when the queued lambda runs, so the one set at that time is used.
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(
          app,
          [summary, body] {
            if (const auto& told = TheWindowHooks().waitingNoteEnded) told(summary, body);
          },
          Qt::QueuedConnection);
  };
  events.waitingDelivered = [tell](const WaitingNote& note, std::int64_t delivered) {
    // The text is decoded before it is cut, so the limit of 200 counts QString's UTF-16 units, not
    // bytes, and cannot split a UTF-8 sequence.
    tell(DeliveredText(QString::fromStdString(note.name), note.written, delivered),
         QString::fromStdString(note.text).left(200));
  };
  events.waitingGaveUp = [tell](const WaitingNote& note, const std::string& why) {
    tell(GaveUpText(QString::fromStdString(note.name), QString::fromStdString(why)),
         QString::fromStdString(note.text).left(200));
  };
  StartNoteHistory(path, gSocket.load(), gDataPath.get() + "JOTPIN2.LOG", std::move(events));
}
