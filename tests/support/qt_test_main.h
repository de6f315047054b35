#pragma once
// The main of every window and notebook test: a private configuration folder, so the
// window-position store ("Jotpin/2", "WINDOW_POS") never touches the user's, set before the
// application exists; the offscreen platform unless another is asked for; the layers wired as
// the program's start-up wires them; then the test object.
#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <cstdlib>

#include "desktop/session_bus.h"
#include "wiring.h"

#define JOTPIN_QTEST_MAIN(TestClass)                              \
  int main(int argc, char** argv) {                               \
    QTemporaryDir config;                                         \
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());           \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))           \
      qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen")); \
    QApplication app(argc, argv);                                 \
    app.setAttribute(Qt::AA_Use96Dpi, true);                      \
    WireLayers();                                                 \
    TestClass test;                                               \
    const int rc = QTest::qExec(&test, argc, argv);               \
    /* a notification may have started the bus connect: the */    \
    /* application's end must not meet it (a bus that never */    \
    /* answers: the process ends without that end) */             \
    if (!WaitForSessionBusSettled(10000)) {                       \
      std::fflush(nullptr);                                       \
      std::_Exit(rc);                                             \
    }                                                             \
    return rc;                                                    \
  }
