#pragma once
// Where the settings are: the profile file, its settings section and the port text of the
// command line. Start-up chooses them; every read and write of a setting uses them.
#include "foundation/guarded_text.h"

// The settings section and the port text a start-up begins from.
inline constexpr const char* kMainSection = "Jotpin/2";
inline constexpr const char* kDefaultPortText = "6711";

extern GuardedText gINIFile;       // profile file path (never cut), initially "Jotpin2.INI"
extern GuardedText gAppName;       // 255: settings section, "Jotpin/2" or "Jotpin/2_<port>"
extern GuardedText gSocketString;  // 12: the -p text, initially "6711"
