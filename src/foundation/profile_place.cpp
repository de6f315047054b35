#include "foundation/profile_place.h"

GuardedText gINIFile(255, "Jotpin2.INI", GuardedText::ProcessLifetime{});
GuardedText gAppName(255, "Jotpin/2", GuardedText::ProcessLifetime{});
GuardedText gSocketString(12, "6711", GuardedText::ProcessLifetime{});
