#include "desktop/activation.h"

#include <QGuiApplication>
#include <QWidget>

void BringToFront(QWidget* window, const QString& activationToken) {
  if (window == nullptr) return;
  if (window->isMinimized())
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  window->show();
  window->raise();
  // Qt's Wayland client hands this variable's token to the compositor with the next activation
  // request, and clears it.
  if (!activationToken.isEmpty() &&
      QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
  window->activateWindow();
}
