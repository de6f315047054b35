// jotpin2-listen: the receive service without windows. Every note is answered as the windowed
// program answers it and printed as it arrives, as text or as one JSON object per line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "foundation/log.h"
#include "foundation/peer_text.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "foundation/utf8_cut.h"
#include "network/hostnames.h"
#include "network/messages.h"
#include "network/name_lookup.h"
#include "network/note_log.h"
#include "network/note_parse.h"
#include "network/note_wire.h"
#include "network/receive.h"
#include "network/status.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "tools/tool_support.h"

namespace {

constexpr const char* kProgram = "jotpin2-listen";
constexpr ULONG UM_QUIT = WM_USER + 100;  // the program's own: a termination signal arrived

void PrintUsage(std::FILE* to) {
  std::fprintf(to,
               "Usage: %s [-i PROFILE] [-p PORT] [-q] [--json] [--auto-reply TEXT]\n"
               "Receive notes without a desktop and print each one as it arrives.\n"
               "\n"
               "  -i PROFILE         the profile file (default: the one beside the program)\n"
               "  -p PORT            the port to listen on (default: the profile's, else 6711)\n"
               "  -q                 no line on standard error once it listens\n"
               "  --json             one JSON object per note and line\n"
               "  --auto-reply TEXT  answer every note with this auto-reply text\n"
               "  --help             show this help and exit\n"
               "  --version          show the version and exit\n",
               kProgram);
}

struct Options {
  std::optional<std::string> profile;
  std::optional<std::string> port;
  std::optional<std::string> autoReply;
  bool json = false;
  bool quiet = false;
};

[[noreturn]] void UsageError(const std::string& why) {
  ::UsageError(kProgram, why);
}

Options ParseOptions(int argc, char* argv[]) {
  Options o;
  ArgumentReader args(argc, argv, kProgram, PrintUsage);
  std::string arg;
  while (args.next(arg)) {
    if (args.profileOption(arg, o.profile, o.port)) continue;
    if (arg == "--json") {
      o.json = true;
    } else if (arg == "--auto-reply") {
      o.autoReply = args.value("--auto-reply");
    } else if (arg == "-q") {
      o.quiet = true;
    } else {
      UsageError("unknown argument: " + arg);
    }
  }
  return o;
}

// ISO 8601 local time with the zone's offset, e.g. 2026-12-24T18:25:43+01:00.
std::string IsoTime(const DATETIME& dt) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const int offset = static_cast<int>(local.tm_gmtoff / 60);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", dt.year, dt.month,
                dt.day, dt.hours, dt.minutes, dt.seconds, offset < 0 ? '-' : '+',
                std::abs(offset) / 60, std::abs(offset) % 60);
  return text;
}

void PrintNote(const RecvMsg* block, bool json) {
  const NoteMessage note = ParseNoteMessage(RecvMsgData(block));
  const ULONG addr = block->addr;
  // The bounded, cached lookup of the windows: a name server that does not answer costs one
  // bound per address, not one wait per note.
  auto named = std::make_shared<std::promise<std::string>>();
  std::future<std::string> hostName = named->get_future();
  LookUpHostName(addr, [named](const std::string& name) { named->set_value(name); });
  const std::string host = hostName.get();
  const DATETIME dt = DosGetDateTime();
  const std::string when = DateTimeText(dt);

  std::string out;
  if (json) {
    out = "{\"number\":" + std::to_string(block->jotpinnum) + ",\"name\":";
    AppendJsonString(out, note.name);
    out += ",\"host\":";
    AppendJsonString(out, host);
    out += ",\"address\":";
    AppendJsonString(out, DottedIP(addr));
    out += ",\"time\":";
    AppendJsonString(out, IsoTime(dt));
    out += ",\"text\":";
    AppendJsonString(out, note.text);
    out += "}\n";
  } else {
    // A peer's text never acts on the terminal, and none of it reads as a header line.
    const std::string text = TerminalNoteText(note.text);
    out = "Note # " + std::to_string(block->jotpinnum) + " from " +
          VisibleControls(note.name, LineEnds::kEscape) + " (" +
          VisibleControls(host, LineEnds::kEscape) + ") at " +
          std::string(WithoutTrailingLineFeed(when)) + "\n" + text;
    if (!text.empty() && text.back() != '\n') out += '\n';
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  LogReceivedNote(note.name, host, NoteTitle(block->jotpinnum, when), note.text);
}

// The receive service's start-up failures: it cannot serve, so the program ends.
bool IsStartupFailure(ULONG code) {
  return code == ST_TCP_ERROR || code == ST_SOCKET_ERROR || code == ST_BIND_ERROR ||
         code == ST_LISTEN_ERROR;
}

[[noreturn]] void End(int code) {
  // Its connections are closed, not left to the process's end halfway through a note.
  RecvStop();
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace

int main(int argc, char* argv[]) {
  IgnoreFileSizeSignal();
  const Options options = ParseOptions(argc, argv);
  LoadProgramSettings(argv[0], options.profile, options.port);
  if (const std::string why = StartupPortError(); !why.empty()) UsageError(why);
  if (options.autoReply) {
    gAutoReply.set(gYes);
    gAutoText.set(*options.autoReply);
  }
  if (!EnsureMessagePool()) {
    std::fprintf(stderr, "%s: no memory for the message pool\n", kProgram);
    return kExitFailed;
  }

  EventQueue events;
  ForwardTerminationSignals(events, UM_QUIT);
  const HWND target = events.newTarget();
  const ULONG port = gSocket.load();
  // A script starts the listener and sends at once; the windowed program's pause is no use here.
  gRecvStartPauseMs = 0;
  if (RecvInit(port, target) != 0) {
    std::fprintf(stderr, "%s: cannot start the receive service\n", kProgram);
    End(kExitFailed);
  }
  for (;;) {
    const ToolEvent e = events.next();
    if (e.msg == UM_QUIT) End(kExitOk);
    if (e.msg == UM_NOTE) {
      PrintNote(reinterpret_cast<const RecvMsg*>(e.mp1), options.json);
      FreeRecvMsg(e.mp1);
    } else if (e.msg == UM_STATUS && e.mp1 == ST_RECV_READY) {
      // The one line a script waits for before it sends.
      if (!options.quiet)
        std::fprintf(stderr, "%s: listening on port %lu\n", kProgram,
                     static_cast<unsigned long>(port));
    } else if (e.msg == UM_STATUS && IsStartupFailure(static_cast<ULONG>(e.mp1))) {
      std::string text;
      SetTextError(static_cast<ULONG>(e.mp1), static_cast<ULONG>(e.mp2), text);
      std::fprintf(stderr, "%s: port %lu: %s\n", kProgram, static_cast<unsigned long>(port),
                   text.c_str());
      End(kExitFailed);
    }
  }
}
