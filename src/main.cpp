// The entry procedure: command line, window system, the main window, the message loop.
#include <QApplication>
#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/activation.h"
#include "desktop/autostart.h"
#include "desktop/nearby.h"
#include "desktop/session_bus.h"
#include "desktop/single_instance.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "foundation/toolkit_options.h"
#include "history/note_history.h"
#include "network/name_lookup.h"
#include "network/receive.h"
#include "notebook/page_setup.h"
#include "platform/control.h"
#include "platform/tone.h"
#include "windows/descriptor_reserve.h"
#include "windows/dialog.h"
#include "windows/main_window.h"
#include "windows/profile_failure_box.h"
#include "windows/services.h"
#include "windows/translations.h"
#include "windows/window_table.h"
#include "wiring.h"

namespace {

// Why no window system can be had, judged before Qt would abort on it; null when one may be.
const char* MissingDisplay() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return nullptr;
  if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    return nullptr;
  return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
}

// While the window system starts, Qt's messages are kept back: if it cannot start, Qt ends the
// process with a screenful of text; one line saying why is said instead.
std::string sFirstStartupWarning;

void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) {
    const std::string why =
        sFirstStartupWarning.empty() ? "the platform plugin could not start" : sFirstStartupWarning;
    std::fprintf(stderr, "jotpin2: cannot start the window system: %s\n", why.c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (sFirstStartupWarning.empty() && type != QtDebugMsg && type != QtInfoMsg) {
    QString line = message.simplified();
    sFirstStartupWarning = line.toLocal8Bit().toStdString();
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  IgnoreFileSizeSignal();
  // The toolkit takes its own options from argv when it starts; the program reads the rest.
  std::vector<char*> own = WithoutToolkitOptions(argc, argv);
  const int ownCount = static_cast<int>(own.size()) - 1;
  // --help, -h, --version: said on standard output, before any window, port or file.
  if (PrintInformationOption(ownCount, own.data(), stdout)) return 0;
  if (const char* unknown = UnknownLongOption(ownCount, own.data())) {
    std::fprintf(stderr, "jotpin2: unknown option '%s'\n", unknown);
    PrintUsage(stderr);
    return 2;
  }
  // Program directory, profile, the early port reading, -i and -p.
  StartupFromCommandLine(ownCount, own.data(), sININames[S_SOCKET]);
  // The descriptor limit raised to what the receive slots are counted from.
  RecvConnectionSlots();
  // A port that cannot be listened on is refused before anything opens.
  if (const std::string why = StartupPortError(); !why.empty()) {
    std::fprintf(stderr, "jotpin2: %s\n", why.c_str());
    return 2;
  }

  if (const char* why = MissingDisplay()) {
    std::fprintf(stderr, "jotpin2: cannot start the window system: %s\n", why);
    return 1;
  }
  const QtMessageHandler previousHandler = qInstallMessageHandler(StartupMessageHandler);
  auto* app = new QApplication(argc, argv);
  qInstallMessageHandler(previousHandler);
  // The windows in the user's language, laid out in its direction.
  UseTranslations(QLocale::system());
  // Descriptors are kept back for what the toolkit makes later, before anything else takes them.
  StartDescriptorReserve();
  // Only the main window's close ends the run, whatever other windows come and go.
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setWindowIcon(WindowIcon(kProgramIconId));
  // The installed desktop entry: Wayland's app id, and what the desktop groups windows under.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.jotpin.jotpin2"));
  // Connected off the window thread: a bus that does not answer must not hold the start.
  ConnectSessionBus();
  // A copy of this user already serves the port: its main window comes forward instead.
  const QString port = QString::fromStdString(StartupListenPort());
  if (HandOverToRunningCopy(
          port, [](const QString& token) { BringToFront(DialogFromHwnd(gHwndFrame), token); })) {
    std::fprintf(stderr, "jotpin2: port %s is served by a copy already running; it was raised\n",
                 port.toLocal8Bit().constData());
    delete app;
    return 0;
  }
  WireLayers();
  ShowProfileFailures();
  SetLoginStartHooks({LoginStartEnabled, SetLoginStart});

  const HWND main = OpenMain();
  if (main == 0) return 1;

  // The main window has loaded the settings: this copy is announced and the people nearby looked
  // for; a closed notebook may have changed what is announced.
  StartDiscovery();
  SetSettingsChangedHook(UpdateDiscovery);

  QApplication::exec();
  // No note is taken that no window would show: the listener and its connections close first.
  RecvStop();
  // However the run ended, notes whose record waits for a host name are logged.
  FinishHostNameLookups();

  // The announcement is withdrawn before anything else goes.
  StopDiscovery();
  // Tear down: the main window, then the window system.
  WinDestroyWindow(main);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SetBeepFallback({});
  // A session-bus connect still waiting for its daemon would meet the bus library's teardown in
  // the application's end; past a short wait the process ends without that end.
  if (WaitForSessionBusSettled(2000)) delete app;
  FlushNoteLog();
  StopNoteHistory();  // what the writer still holds
  // The sender threads are never stopped; they end with the process, which therefore does not
  // run the destructors of the process-wide values they may still be using.
  std::fflush(nullptr);
  std::_Exit(0);
}
