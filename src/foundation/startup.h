#pragma once
// Start-up steps that need no window system: program directory and profile path, the early
// port reading, the command-line options and the settings section name.
#include <cstdio>
#include <string>
#include <string_view>

#include <string_view>

#include "foundation/guarded_text.h"
#include "foundation/profile_place.h"

struct Places;

extern GuardedText gHistoryFile;  // the history database of this place ("" when unknown)
extern GuardedText gDataPath;     // folder of the logs with its trailing separator, or ""

// The profile of the program's own place (beside it, or in its XDG folder), whatever -i names;
// "" before start-up.
const std::string& OwnProfile();

// Option parser state.
extern int gOptInd;
extern int gOptErr;
extern char* gOptArg;

// Returns the next option character, '?' for an unknown option or a missing argument, -1 at
// the end of the options. Options are introduced by '-' or '/'.
// The program's own parser under the C library's name and linkage, so it takes that parser's
// place (and its declaration in <unistd.h> and <stdio.h> does not clash).
extern "C" int getopt(int argc, char* const argv[], const char* optstring) noexcept;
// Puts the parser back to its initial state (for a second parse in one process).
void ResetGetopt();

// True for a port text the program listens on: decimal digits only (at most 11, the capacity of
// gSocketString), a value from 1 to 65535.
bool IsPortText(std::string_view text);

// After StartupFromCommandLine: why the run cannot listen where it was told to, or "" when it
// can. Checked are the -p text, else the "Socket" value that picked the section, and then the
// "Socket" value the main window will read. The text names the value (and the profile, section
// and key it came from), without the program's name.
std::string StartupPortError();
// After StartupFromCommandLine: the port text the main window will listen on (the "Socket" of
// the section in use, else the -p text, else 6711).
std::string StartupListenPort();

// Steps 1 to 4 of start-up: sets gDataPath, gINIFile, gAppName and gSocketString from the
// places of the running program's files, the early reading of socketKey (the port key) and the
// options -i and -p.
void StartupFromCommandLine(int argc, char* argv[], std::string_view socketKey);
// The same with the places given (gDataPath from dataPath, gINIFile from profile).
void StartupWithPlaces(const Places& places, int argc, char* argv[], std::string_view socketKey);

// The options of this run as a later start must repeat them.
struct RunOptions {
  std::string profile;      // -i made absolute against the working folder at start; "" if none
  std::string port;         // -p as given; "" if none
  std::string sectionPort;  // the port text that named the settings section ("6711" for none)
};
// Set by StartupWithPlaces.
const RunOptions& StartupRunOptions();

// --help, -h and --version among the arguments the option parser would look at: the usage or
// the version is written to `out` and the result is true (the program then ends with 0).
bool PrintInformationOption(int argc, char* const argv[], std::FILE* out);
// The usage text, as --help prints it.
void PrintUsage(std::FILE* out);
