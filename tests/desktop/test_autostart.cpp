// "Start at login": the XDG autostart entry, its place and its Exec line.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "desktop/autostart.h"
#include "support/qt_test_main.h"

class TestAutostart : public QObject {
  Q_OBJECT

 private slots:
  void execLineQuotesWhatNeedsIt_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << QStringList{"/opt/jotpin2", "-p", "6712"}
                           << QStringLiteral("/opt/jotpin2 -p 6712");
    QTest::newRow("blank in a path")
        << QStringList{"/home/a b/jotpin2"} << QStringLiteral("\"/home/a b/jotpin2\"");
    QTest::newRow("quote, dollar, backslash")
        << QStringList{"/x", "-i", "a\"$b\\c"} << QStringLiteral("/x -i \"a\\\"\\$b\\\\c\"");
    QTest::newRow("percent") << QStringList{"/x", "50%"} << QStringLiteral("/x 50%%");
  }
  void execLineQuotesWhatNeedsIt() {
    QFETCH(QStringList, command);
    QFETCH(QString, exec);
    QCOMPARE(DesktopExecLine(command), exec);
  }

  void entryIsWrittenAndRemovedInTheConfigFolder() {
    QTemporaryDir config;
    QVERIFY(config.isValid());
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString path = config.path() + QStringLiteral("/autostart/jotpin2.desktop");
    QCOMPARE(AutostartEntryPath(), path);
    QVERIFY(!AutostartEnabled());

    QVERIFY(SetAutostart(true, {"/opt/jotpin 2/jotpin2", "-p", "6712"}));
    QVERIFY(AutostartEnabled());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(file.readAll());
    QVERIFY2(entry.startsWith(QStringLiteral("[Desktop Entry]\n")), qPrintable(entry));
    QVERIFY(entry.contains(QStringLiteral("\nType=Application\n")));
    QVERIFY(entry.contains(QStringLiteral("\nExec=\"/opt/jotpin 2/jotpin2\" -p 6712\n")));

    QVERIFY(SetAutostart(false, {}));
    QVERIFY(!AutostartEnabled());
    QVERIFY(SetAutostart(false, {}));  // nothing to remove is no failure

    // A relative XDG_CONFIG_HOME is ignored, as the base directory rules say.
    qputenv("XDG_CONFIG_HOME", "relative/config");
    QCOMPARE(AutostartEntryPath(), QDir::homePath() + "/.config/autostart/jotpin2.desktop");
    qunsetenv("XDG_CONFIG_HOME");
  }
};

JOTPIN_QTEST_MAIN(TestAutostart)
#include "test_autostart.moc"
