#pragma once
// Sending runs off the window thread: waits until every hand-off so far is done and its
// report has reached the window.
#include <QCoreApplication>

#include "network/handoff.h"

inline void SettleHandOffs() {
  WaitForHandOffs();
  QCoreApplication::sendPostedEvents();
}
