#pragma once
// Where the program's files live. A copy in a folder its user may write keeps its profile and
// logs beside itself (a portable copy); an installed program, or one in a folder the user may not
// write, keeps them in the user's XDG folders.
// No Qt here: the engine-only programs find their files the same way.
#include <functional>
#include <string>

// The folder of the running program file with its trailing separator, whatever name it was
// started by (read from /proc/self/exe). When the system cannot say, the folder part of argv0
// ("" when it has none: the current folder).
std::string ProgramFolder(const char* argv0);

// True when this process may create files in the folder.
bool FolderWritable(const std::string& folder);
// True when the program in this folder was installed: its prefix (the folder above, as for
// /usr/bin or ~/.local/bin) holds the program's own files, share/doc/jotpin2/copyright, which
// every installation brings and a copy of the program alone does not.
bool ProgramInstalled(const std::string& programFolder);
// Whether the program's files stay beside it: a writable folder and no installation.
bool KeepsFilesBeside(const std::string& programFolder);

struct Places {
  std::string dataPath;  // folder of the two logs, with its trailing separator
  std::string profile;   // the profile file
  // The profile beside a program whose folder is not writable: copied to `profile` the first
  // time, when `profile` does not exist yet. Empty beside a writable program.
  std::string startingProfile;
  bool portable = true;  // beside the program
  // The history database: beside the program, else in $XDG_DATA_HOME/jotpin2/.
  std::string history;
};

// Environment look-up (getenv by default; tests pass their own).
using EnvironmentLookup = std::function<const char*(const char* name)>;

// Beside the program (see KeepsFilesBeside); else the profile is
// $XDG_CONFIG_HOME/jotpin2/Jotpin2.INI and the logs are in $XDG_STATE_HOME/jotpin2/ (with
// ~/.config and ~/.local/state when those are unset or not absolute); the history database is
// $XDG_DATA_HOME/jotpin2/history.sqlite (~/.local/share).
Places PlacesFor(const std::string& programFolder, bool besideProgram,
                 const EnvironmentLookup& environment = {});

// The logs' folder of a copy in the XDG folders whose settings section is that of `port`: the
// state folder itself for 6711, else its subfolder named after the port (so copies on other ports
// keep logs of their own). Beside the program, always the program's folder. `port` is a valid
// port text.
std::string LogFolderFor(const Places& places, const std::string& port);

// Creates the XDG folders (0700) and copies the starting profile in when there is none yet.
// A failure is logged to standard error; start-up goes on with the paths as they are.
void PreparePlaces(const Places& places);
// Creates the folder and those above it (0700), telling a failure on standard error.
void PrepareFolder(const std::string& folder);
