#include "foundation/startup.h"

#include <unistd.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/places.h"
#include "foundation/profile.h"
#include "foundation/profile_files.h"

// Paths are held whole: any path the system accepts names the same file here.
GuardedText gDataPath(kWholePath, "", GuardedText::ProcessLifetime{});
GuardedText gHistoryFile(kWholePath, "", GuardedText::ProcessLifetime{});

int gOptInd = 1;
int gOptErr = 1;
char* gOptArg = nullptr;

namespace {
int sMulti = 0;             // inside a cluster of options in one argument
const char* sPi = nullptr;  // scan position inside the current argument

constexpr std::size_t kPortTextSize = 128;
constexpr const char* kDefaultPort = kDefaultPortText;
constexpr std::size_t kPortValueSize = 255;  // the main window's reading of the port
constexpr std::size_t kMaxPortDigits = 11;
constexpr std::size_t kMaxQuotedValue = 64;

// What the early steps saw, for StartupPortError.
bool sPortOption = false;   // -p was given; its text is in sPortText
std::string sPortText;      // the -p text, or the early "Socket" value
std::string sEarlyProfile;  // the profile of the early reading
std::string sSocketKey;     // the port key of both readings
RunOptions sRunOptions;

// A path made absolute against the working folder, so that a start from elsewhere (a login)
// finds the same file; as it is when the folder cannot be told.
std::string AbsolutePath(const char* path) {
  if (path[0] == '/' || path[0] == '\0') return path;
  char* folder = ::getcwd(nullptr, 0);
  if (folder == nullptr) return path;
  std::string absolute = std::string(folder) + "/" + path;
  std::free(folder);
  return absolute;
}

// A value as it is quoted in a complaint: on one line and of a readable length.
std::string Quoted(std::string_view value) {
  std::string out(value.substr(0, kMaxQuotedValue));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  if (value.size() > kMaxQuotedValue) out += "...";
  return "'" + out + "'";
}

std::string PortComplaint(std::string_view value, const std::string& where) {
  return "invalid port " + Quoted(value) + where + ": a number from 1 to 65535";
}

std::string InProfile(const std::string& profile, const std::string& section) {
  return " in " + profile + " [" + section + "] key " + sSocketKey;
}
}  // namespace

bool IsPortText(std::string_view text) {
  if (text.empty() || text.size() > kMaxPortDigits) return false;
  unsigned long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned long>(c - '0');
  }
  return value >= 1 && value <= 65535;
}

std::string StartupListenPort() {
  std::string value;
  GetIniString(gAppName.get(), sSocketKey, gSocketString.get(), value, kPortValueSize,
               gINIFile.get());
  return value;
}

std::string StartupPortError() {
  if (sPortOption && !IsPortText(sPortText)) return PortComplaint(sPortText, "");
  if (!sPortOption && !IsPortText(sPortText))
    return PortComplaint(sPortText, InProfile(sEarlyProfile, kMainSection));
  const std::string value = StartupListenPort();
  if (!IsPortText(value)) return PortComplaint(value, InProfile(gINIFile.get(), gAppName.get()));
  return {};
}

const RunOptions& StartupRunOptions() {
  return sRunOptions;
}

void ResetGetopt() {
  gOptInd = 1;
  gOptErr = 1;
  gOptArg = nullptr;
  sMulti = 0;
  sPi = nullptr;
}

extern "C" int getopt(int argc, char* const argv[], const char* optstring) noexcept {
  if (gOptInd >= argc) return -1;
  if (sMulti == 0) {
    sPi = argv[gOptInd];
    if (*sPi != '-' && *sPi != '/') return -1;
    ++sPi;
    if (*sPi == '\0') return -1;
    if (*sPi == '-') {
      ++gOptInd;
      return -1;
    }
  }
  int c = static_cast<unsigned char>(*sPi++);
  const char* entry = std::isalnum(c) ? std::strchr(optstring, c) : nullptr;
  if (entry == nullptr) {
    if (gOptErr != 0 && c != '?') std::fprintf(stderr, "%s: illegal option -- %c\n", argv[0], c);
    c = '?';
  } else if (entry[1] == ':') {
    sMulti = 0;
    if (*sPi != '\0') {
      gOptArg = const_cast<char*>(sPi);
      ++gOptInd;
      return c;
    }
    ++gOptInd;
    if (gOptInd >= argc) {
      if (gOptErr != 0) std::fprintf(stderr, "%s: option requires an argument -- %c\n", argv[0], c);
      return '?';
    }
    gOptArg = argv[gOptInd++];
    return c;
  }
  if (*sPi == '\0') {
    sMulti = 0;
    ++gOptInd;
  } else {
    sMulti = 1;
  }
  return c;
}

const std::string& OwnProfile() {
  return sEarlyProfile;
}

void StartupFromCommandLine(int argc, char* argv[], std::string_view socketKey) {
  const std::string folder = ProgramFolder(argc > 0 ? argv[0] : nullptr);
  const Places places = PlacesFor(folder, KeepsFilesBeside(folder));
  PreparePlaces(places);
  StartupWithPlaces(places, argc, argv, socketKey);
}

void StartupWithPlaces(const Places& places, int argc, char* argv[], std::string_view socketKey) {
  // 1: the places of the profile and the logs. The section and the port text begin afresh: an
  // earlier start-up of the process (a tool's, a test's) chose its own.
  gAppName.set(kMainSection);
  gSocketString.set(kDefaultPort);
  gDataPath.set(places.dataPath);
  gHistoryFile.set(places.history);
  gINIFile.set(places.profile.empty() ? "Jotpin2.INI" : places.profile);

  // 2: the port text of the default section of that profile picks the settings section.
  std::string port;
  GetIniString(gAppName.get(), socketKey, kDefaultPort, port, kPortTextSize, gINIFile.get());
  sEarlyProfile = gINIFile.get();
  sSocketKey = socketKey;
  sPortOption = false;
  sRunOptions = {};

  // 3: the options.
  int c;
  while ((c = getopt(argc, argv, "i:p:")) != -1) {
    if (c == 'i') {
      gINIFile.set(gOptArg);
      sRunOptions.profile = AbsolutePath(gOptArg);
    } else if (c == 'p') {
      sRunOptions.port = gOptArg;
      port.assign(std::string_view(gOptArg).substr(0, kPortTextSize - 1));
      gSocketString.set(gOptArg);
      sPortOption = true;
      sPortText = gOptArg;
    }
  }
  if (!sPortOption) sPortText = port;
  sRunOptions.sectionPort = port;

  // 4: a port other than the default gets a section of its own.
  if (port != kDefaultPort) gAppName.set(gAppName.get() + "_" + port);

  // An installed copy on a port of its own keeps its logs apart from the other copies', so its
  // start does not begin another's debug log anew. A port text that is no port ends the run
  // (StartupPortError) and never names a folder.
  if (!places.portable && IsPortText(port)) {
    const std::string logs = LogFolderFor(places, port);
    if (logs != places.dataPath) PrepareFolder(logs);
    gDataPath.set(logs);
  }

  // Copies left beside the profile by a write that was killed.
  RemoveStaleProfileCopies(gINIFile.get());
}

namespace {

#ifndef JOTPIN2_VERSION
#define JOTPIN2_VERSION "unknown"
#endif

constexpr const char* kUsage =
    "Usage: jotpin2 [-i PROFILE] [-p PORT]\n"
    "       jotpin2 --help | -h | --version\n"
    "\n"
    "Jotpin/2 passes short notes between people over TCP (port 6711 unless set).\n"
    "\n"
    "Options (introduced by - or /):\n"
    "  -i PROFILE   use PROFILE as the profile file\n"
    "  -p PORT      listen on PORT; for a port other than 6711 the settings are kept\n"
    "               in the profile section Jotpin/2_PORT\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Files: beside a copy of the program in a folder you may write (Jotpin2.INI,\n"
    "JOTPIN2.LOG, JOTPIN2.DBG); for an installed program, or one in a folder you\n"
    "cannot write, the profile $XDG_CONFIG_HOME/jotpin2/Jotpin2.INI\n"
    "(~/.config/jotpin2/Jotpin2.INI) and the note and debug logs JOTPIN2.LOG and\n"
    "JOTPIN2.DBG in $XDG_STATE_HOME/jotpin2/ (~/.local/state/jotpin2/), for a port\n"
    "other than 6711 in its subfolder PORT/.\n"
    "\n"
    "More in the manual page jotpin2(1).\n";

// The information option among the arguments, stepping over the values of -i and -p the way
// getopt takes them; null when there is none before the options end.
const char* FindInformationOption(int argc, char* const argv[]) {
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h" || a == "--version") return argv[i];
    if (a.size() < 2 || (a[0] != '-' && a[0] != '/') || a == "--") return nullptr;
    if (a[1] == '-') return nullptr;
    for (std::size_t k = 1; k < a.size(); ++k) {
      if (a[k] != 'i' && a[k] != 'p') continue;
      if (k + 1 == a.size()) ++i;  // the value is the next argument
      break;                       // else the rest of this one
    }
  }
  return nullptr;
}

}  // namespace

void PrintUsage(std::FILE* out) {
  std::fputs(kUsage, out);
  std::fflush(out);
}

bool PrintInformationOption(int argc, char* const argv[], std::FILE* out) {
  const char* option = FindInformationOption(argc, argv);
  if (option == nullptr) return false;
  if (std::string_view(option) == "--version")
    std::fprintf(out, "jotpin2 %s\n", JOTPIN2_VERSION);
  else
    std::fputs(kUsage, out);
  std::fflush(out);
  return true;
}
