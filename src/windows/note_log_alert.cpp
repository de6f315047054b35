/*
 * Turns a trouble report into translated text and queues a message box to the application object's
 * thread, so logging never waits for the user.
 */
#include "windows/note_log_alert.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "windows/services.h"

QString NoteLogTroubleText(const NoteLogTrouble& trouble) {
  QString text =
      QCoreApplication::translate("NoteLog", "Notes cannot be written to the note log %1: %2.")
          .arg(QString::fromStdString(trouble.path), QString::fromStdString(trouble.reason));
  text += QCoreApplication::translate(
      "NoteLog", " They are kept and written as soon as the log can take them.");
  // With 0 dropped the text ends at the promise above; with 3 it adds that 3 are lost.
  if (trouble.droppedRecords > 0)
    text += QCoreApplication::translate("NoteLog", " %1 could not be kept and are lost.")
                .arg(trouble.droppedRecords);
  return text;
}

void WatchNoteLog() {
  // The handler runs on whichever thread logged; the box is shown by the window thread.
  SetNoteLogTroubleHandler([](const NoteLogTrouble& trouble) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    // Built before queueing: the lambda runs later and keeps its own copy, since `trouble` may not
    // outlive this call.
    const QString text = NoteLogTroubleText(trouble);
    QMetaObject::invokeMethod(
        app,
        [text] {
          WinMessageBox(HWND_DESKTOP, text,
                        QCoreApplication::translate("NoteLog", "Note Log Not Written"),
                        MB_OK | MB_INFORMATION | MB_MOVEABLE);
        },
        Qt::QueuedConnection);
  });
}
