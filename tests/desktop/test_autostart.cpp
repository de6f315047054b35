// "Start at login": the XDG autostart entry, its place and its Exec line; the command that starts
// this copy again from anywhere; the entry run at login by a real autostart runner (dex).
#include <signal.h>
#include <unistd.h>

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "desktop/autostart.h"
#include "foundation/places.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "support/program.h"
#include "support/qt_test_main.h"

namespace {

// The start-up steps run on this command line from `folder`, as a person's shell would.
const RunOptions& OptionsOf(const QString& folder, QStringList args) {
  const QString previous = QDir::currentPath();
  QDir::setCurrent(folder);
  std::vector<std::string> text;
  for (const QString& a : args) text.push_back(a.toStdString());
  std::vector<char*> argv;
  for (auto& a : text) argv.push_back(a.data());
  argv.push_back(nullptr);
  ResetGetopt();
  StartupWithPlaces(PlacesFor(folder.toStdString(), true), static_cast<int>(text.size()),
                    argv.data(), sININames[S_SOCKET]);
  QDir::setCurrent(previous);
  gAppName.set("Jotpin/2");
  return StartupRunOptions();
}

// The processes running the program file at `path`.
QList<pid_t> ProcessesOf(const QString& path) {
  QList<pid_t> found;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const pid_t pid = entry.toInt(&number);
    if (!number) continue;
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/" + entry.toStdString() + "/exe", error);
    if (!error && QString::fromStdString(exe.string()) == path) found << pid;
  }
  return found;
}

}  // namespace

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

  // A relative -i becomes absolute, -p is kept as given; Qt's options and other letters stay out.
  void loginCommandRepeatsTheOptionsFromAnywhere() {
    QTemporaryDir dir;
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    const struct {
      QStringList args;
      QStringList command;
    } cases[] = {
        {{"jotpin2"}, {"/opt/j/jotpin2"}},
        {{"./jotpin2", "-i", "mine.ini", "-p", "6712"},
         {"/opt/j/jotpin2", "-i", folder + "/mine.ini", "-p", "6712"}},
        {{"jotpin2", "-i/etc/j.ini"}, {"/opt/j/jotpin2", "-i", "/etc/j.ini"}},
        {{"jotpin2", "-x", "-p6713", "-i", "sub/a b.ini"},
         {"/opt/j/jotpin2", "-i", folder + "/sub/a b.ini", "-p", "6713"}},
    };
    for (const auto& c : cases)
      QCOMPARE(LoginCommand(QStringLiteral("/opt/j/jotpin2"), OptionsOf(folder, c.args)),
               c.command);
  }

  void eachPortHasAnEntryOfItsOwn() {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString folder = config.path() + QStringLiteral("/autostart/");
    QCOMPARE(AutostartEntryPath(QStringLiteral("6711")), folder + "jotpin2.desktop");
    QCOMPARE(AutostartEntryPath(QStringLiteral("6712")), folder + "jotpin2-6712.desktop");
    QCOMPARE(AutostartEntryPath(QStringLiteral("06711")), folder + "jotpin2-06711.desktop");
    QCOMPARE(AutostartEntryPath(QStringLiteral("../x")), folder + "jotpin2.desktop");
    QVERIFY(SetAutostart(true, {"/a/jotpin2", "-p", "6712"}, QStringLiteral("6712")));
    QVERIFY(AutostartEnabled(QStringLiteral("6712")));
    QVERIFY(!AutostartEnabled(QStringLiteral("6711")));
    QFile file(folder + "jotpin2-6712.desktop");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("\nName=Jotpin/2 (port 6712)\n"));
    qunsetenv("XDG_CONFIG_HOME");
  }

  // The entry a copy writes is run at login by a real autostart runner from the home folder:
  // the copy starts with its profile and port, wherever it was first started from.
  void entryStartsTheCopyAtLogin() {
    const QString dex = QStandardPaths::findExecutable(QStringLiteral("dex"));
    if (dex.isEmpty()) QSKIP("dex is not installed: no autostart runner to start the entry");
    const QByteArray bin = qgetenv("JOTPIN2_BIN");
    QVERIFY(!bin.isEmpty());
    QTemporaryDir root;
    const QString base = QFileInfo(root.path()).canonicalFilePath();
    // A copy kept beside its files, as make run's, started from another folder with a relative -i.
    QVERIFY(QDir(base).mkpath("run") && QDir(base).mkpath("work") && QDir(base).mkpath("home") &&
            QDir(base).mkpath("config") && QDir(base).mkpath("nothing"));
    const QString program = base + "/run/jotpin2";
    QVERIFY(QFile::copy(QString::fromLocal8Bit(bin), program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const unsigned short port = FreeLoopbackPort();
    const unsigned short listening = FreeLoopbackPort();
    QVERIFY(port != listening);
    // The section's own Socket shows the profile of -i was the one read.
    WriteFileBytes((base + "/work/mine.ini").toStdString(),
                   "[Jotpin/2_" + std::to_string(port) + "]\r\n  MyName=Login Test\r\n  Socket=" +
                       std::to_string(listening) + "\r\n\r\n");
    const RunOptions& options = OptionsOf(
        base + "/work", {"../run/jotpin2", "-i", "mine.ini", "-p", QString::number(port)});
    qputenv("XDG_CONFIG_HOME", (base + "/config").toUtf8());
    QVERIFY(SetAutostart(true, LoginCommand(program, options), QString::number(port)));
    qunsetenv("XDG_CONFIG_HOME");
    QVERIFY(QFileInfo::exists(base + "/config/autostart/jotpin2-" + QString::number(port) +
                              ".desktop"));

    // Whatever the entry started is stopped by its process id, whether the test passes or not.
    struct StopStarted {
      QString program;
      ~StopStarted() {
        for (pid_t pid : ProcessesOf(program)) ::kill(pid, SIGTERM);
      }
    } stopStarted{program};
    QProcess login;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", base + "/config");
    env.insert("XDG_CONFIG_DIRS", base + "/nothing");  // no system-wide login programs
    env.insert("HOME", base + "/home");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    login.setProcessEnvironment(env);
    login.setWorkingDirectory(base + "/home");
    login.start(dex, {"--autostart"});
    QVERIFY(login.waitForFinished(60000));
    QCOMPARE(login.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(SendRawNote(listening, NoteWire("Lee", "Started at login?"),
                                         std::chrono::seconds(2)) == "OK\r\n",
                             30000);
    QCOMPARE(ProcessesOf(program).size(), 1);
    QVERIFY(!CanConnect(port));
    QVERIFY(!QFileInfo::exists(base + "/home/Jotpin2.INI"));
  }
};

JOTPIN_QTEST_MAIN(TestAutostart)
#include "test_autostart.moc"
