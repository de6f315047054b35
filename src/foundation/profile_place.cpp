#include "foundation/profile_place.h"

// The path is held whole: any path the system accepts names the same file here.
GuardedText gINIFile(kWholePath, "Jotpin2.INI", GuardedText::ProcessLifetime{});
GuardedText gAppName(255, kMainSection, GuardedText::ProcessLifetime{});
GuardedText gSocketString(12, kDefaultPortText, GuardedText::ProcessLifetime{});
