#pragma once
// A window brought back to the user: restored when minimised, shown, raised and activated. On
// Wayland the activation token the request came with (xdg-activation) lets the compositor give
// the window the focus; elsewhere, or without a token, it is the window system's usual request.
#include <QString>

class QWidget;

void BringToFront(QWidget* window, const QString& activationToken = {});
