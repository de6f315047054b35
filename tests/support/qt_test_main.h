#pragma once
// The main of every window and notebook test: a private configuration folder, so the
// window-position store ("Jotpin/2", "WINDOW_POS") never touches the user's, set before the
// application exists; the offscreen platform unless another is asked for; the layers wired as
// the program's start-up wires them; then the test object.
#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>
#include <QtTest>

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
    return QTest::qExec(&test, argc, argv);                       \
  }
