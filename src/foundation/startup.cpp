#include "foundation/startup.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "foundation/profile.h"

GuardedText gDataPath(4096, "", GuardedText::ProcessLifetime{});

int gOptInd = 1;
int gOptErr = 1;
char* gOptArg = nullptr;

namespace {
int sMulti = 0;             // inside a cluster of options in one argument
const char* sPi = nullptr;  // scan position inside the current argument

constexpr std::size_t kPortTextSize = 128;
constexpr const char* kDefaultPort = "6711";
}  // namespace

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

void StartupFromCommandLine(int argc, char* argv[], std::string_view socketKey) {
  // 1: the program's directory holds the profile and the logs.
  std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  std::size_t sep = program.rfind('/');
  if (sep != std::string::npos) {
    gDataPath.set(program.substr(0, sep + 1));
    gINIFile.set(gDataPath.get() + "Jotpin2.INI");
  } else {
    gDataPath.set("");
  }

  // 2: the port text of the default section of that profile picks the settings section.
  std::string port;
  GetIniString(gAppName.get(), socketKey, kDefaultPort, port, kPortTextSize, gINIFile.get());

  // 3: the options.
  int c;
  while ((c = getopt(argc, argv, "i:p:")) != -1) {
    if (c == 'i') {
      gINIFile.set(gOptArg);
    } else if (c == 'p') {
      port.assign(std::string_view(gOptArg).substr(0, kPortTextSize - 1));
      gSocketString.set(gOptArg);
    }
  }

  // 4: a port other than the default gets a section of its own.
  if (port != kDefaultPort) gAppName.set(gAppName.get() + "_" + port);
}
