/*
 * Runs a window's work directly or through the application object's event queue, depending on the
 * calling thread.
 */
#include "windows/window_thread.h"

#include <QCoreApplication>
#include <QThread>
#include <utility>

#include "windows/dialog.h"

void RunForWindow(HWND hwnd, std::function<void()> work) {
  auto guarded = [hwnd, work = std::move(work)] {
    if (DialogFromHwnd(hwnd) != nullptr) work();
  };
  // With no application object, the work is dropped without running.
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  if (QThread::currentThread() == app->thread())
    guarded();
  else
    QMetaObject::invokeMethod(app, guarded, Qt::QueuedConnection);
}
