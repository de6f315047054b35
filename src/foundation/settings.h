#pragma once
// The program's settings: 27 keys of the settings section, each with a process-wide buffer of
// fixed capacity and a default.
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/guarded_text.h"
#include "platform/types.h"

enum SettingIndex : int {
  S_SOCKET = 0,
  S_MYNAME,
  S_DEBUGLOG,
  S_LOGJOTPIN,
  S_SENDSTATUS,
  S_SENDLINES,
  S_CLOSEAFTERSEND,
  S_CLOSEAFTERREPLY,
  S_POPUPJOTPIN,
  S_BEEP,
  S_FREQUENCY,
  S_DURATION,
  S_SORTNAMELIST,
  S_LASTNAMEFIRST,
  S_SPLITPERCENTSEND,
  S_SPLITPERCENTCONFIG,
  S_JOTPINICON,
  S_DEFAULT6711,
  S_AREYOUSURE,
  S_AUTOREPLY,
  S_AUTOVERSION,
  S_AUTOTIME,
  S_AUTONAME,
  S_AUTOTEXT,
  S_REVERSELOOKUP,
  S_CLEARAUTO,
  S_THREADS,
  S_KEY_COUNT
};

extern const char* const sININames[S_KEY_COUNT];
extern const char* const gYes;  // "Yes"
extern const char* const gNo;   // "No"
extern const char* const gNamesSection;  // "Jotpin/2_Names"

extern GuardedText gMyName;         // 255, ""
extern GuardedText gDebugLog;       // 8, "No"
extern GuardedText gLogJotpin;      // 8, "Yes"
extern GuardedText gSendStatus;     // 8, "Yes"
extern GuardedText gSendLines;      // 10, "200"
extern GuardedText gAfterSend;      // 8, "No"
extern GuardedText gAfterReply;     // 8, "No"
extern GuardedText gPUS;            // 8, "Yes"
extern GuardedText gBeep;           // 8, "Yes"
extern GuardedText gFreq;           // 8, "2000"
extern GuardedText gDur;            // 8, "500"
extern GuardedText gSortNameList;   // 8, "Yes"
extern GuardedText gLastNameFirst;  // 8, "Yes"
extern GuardedText gSplitPercent;   // 10, "-1"
extern GuardedText gSplitPercentC;  // 10, "-1"
extern GuardedText gJotpinIcon;     // 8, "No"
extern GuardedText gP6711;          // 8, "Yes"
extern GuardedText gSure;           // 8, "Yes"
extern GuardedText gAutoReply;      // 8, "No"
extern GuardedText gAutoVer;        // 8, "Yes"
extern GuardedText gAutoTime;       // 8, "Yes"
extern GuardedText gAutoName;       // 8, "Yes"
extern GuardedText gAutoText;       // 255, "" (held with real line breaks)
extern GuardedText gReverseLookup;  // 8, "Yes"
extern GuardedText gClearAuto;      // 10, "0"
extern GuardedText gThreads;        // 10, "1"

extern std::atomic<ULONG> gSocket;  // the listening port

// The buffer of a setting by its index; S_SOCKET has none (nullptr).
GuardedText* SettingBuffer(int index);

// Reads key sININames[key] of section gAppName from gINIFile; code of GetIniString.
ULONG GetString(int key, std::string_view defaultValue, std::string& out, std::size_t outLen);
// The same for the address-book section with a key text.
ULONG GetStringN(std::string_view key, std::string_view defaultValue, std::string& out,
                 std::size_t outLen);
// Writes (an empty value removes) key sININames[key] of section gAppName; code of WriteIniString.
ULONG PutString(int key, std::string_view value);
ULONG PutStringN(std::string_view key, std::string_view value);

bool CheckYes(std::string_view value);
bool CheckNo(std::string_view value);

// Plain text-to-integer conversion: leading blanks, a sign, digits; anything else gives 0.
long TextToNumber(std::string_view text);

// "~" back to CR and "^" back to LF, and the reverse for storing.
std::string DecodeAutoText(std::string_view stored);
std::string EncodeAutoText(std::string_view text);

// The main window's start-up load: every setting in the fixed order, the AutoText decoding,
// "Socket" (default gSocketString) into gSocket, then "MyName".
void LoadSettings();

// The program's version text (31 characters at most), taken from the main window at start-up;
// shown in the About window and sent in auto-replies.
extern GuardedText gVersion;  // 32, "OS/2 1.31"
