#pragma once
// The program's settings: the keys of the settings section, each with a process-wide buffer of
// fixed capacity and a default, all from the one table below.
#include <atomic>
#include <cstddef>
#include <iterator>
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
  S_NOTIFY,
  S_FLOODLIMIT,
  S_ONLYKNOWNHOSTS,
  S_ANNOUNCE,
  S_DISCOVER,
  S_HISTORY,
  S_HISTORYDAYS,
  S_WAITFORPEERS,
  S_WAITHOURS,
  S_MAXNOTEWINDOWS,
  S_KEY_COUNT
};

// Every setting with a buffer, one row each:
//   SETTING(index, key, buffer, capacity, default)
// The capacity counts the terminating zero, so a value keeps capacity - 1 bytes. A row declares
// the buffer, defines it with its default and enters it in the key table; "Socket" has no buffer
// (it is read into a local text and converted into gSocket).
// A new setting takes two lines: its index before S_KEY_COUNT and its row at the end of this
// list (the rows must follow the order of the indexes; a static_assert checks it). Start-up
// (LoadSettings) reads every row.
#define JOTPIN_SETTINGS(SETTING)                                                \
  SETTING(S_MYNAME, "MyName", gMyName, 255, "")                                 \
  SETTING(S_DEBUGLOG, "DebugLog", gDebugLog, 8, "No")                           \
  SETTING(S_LOGJOTPIN, "LogJotpin", gLogJotpin, 8, "Yes")                       \
  SETTING(S_SENDSTATUS, "SendStatus", gSendStatus, 8, "Yes")                    \
  SETTING(S_SENDLINES, "SendLines", gSendLines, 10, "200")                      \
  SETTING(S_CLOSEAFTERSEND, "CloseAfterSend", gAfterSend, 8, "No")              \
  SETTING(S_CLOSEAFTERREPLY, "CloseAfterReply", gAfterReply, 8, "No")           \
  SETTING(S_POPUPJOTPIN, "PopUpJotpin", gPUS, 8, "Yes")                         \
  SETTING(S_BEEP, "Beep", gBeep, 8, "Yes")                                      \
  SETTING(S_FREQUENCY, "Frequency", gFreq, 8, "2000")                           \
  SETTING(S_DURATION, "Duration", gDur, 8, "500")                               \
  SETTING(S_SORTNAMELIST, "SortNameList", gSortNameList, 8, "Yes")              \
  SETTING(S_LASTNAMEFIRST, "LastNameFirst", gLastNameFirst, 8, "Yes")           \
  SETTING(S_SPLITPERCENTSEND, "SplitPercentSend", gSplitPercent, 10, "-1")      \
  SETTING(S_SPLITPERCENTCONFIG, "SplitPercentConfig", gSplitPercentC, 10, "-1") \
  SETTING(S_JOTPINICON, "JotpinIcon", gJotpinIcon, 8, "No")                     \
  SETTING(S_DEFAULT6711, "Default6711", gP6711, 8, "Yes")                       \
  SETTING(S_AREYOUSURE, "AreYouSure", gSure, 8, "Yes")                          \
  SETTING(S_AUTOREPLY, "AutoReply", gAutoReply, 8, "No")                        \
  SETTING(S_AUTOVERSION, "AutoVersion", gAutoVer, 8, "Yes")                     \
  SETTING(S_AUTOTIME, "AutoTime", gAutoTime, 8, "Yes")                          \
  SETTING(S_AUTONAME, "AutoName", gAutoName, 8, "Yes")                          \
  SETTING(S_AUTOTEXT, "AutoText", gAutoText, 255, "") /* real line breaks */    \
  SETTING(S_REVERSELOOKUP, "ReverseLookup", gReverseLookup, 8, "Yes")           \
  SETTING(S_CLEARAUTO, "ClearAuto", gClearAuto, 10, "0")                        \
  SETTING(S_THREADS, "Threads", gThreads, 10, "1")                              \
  SETTING(S_NOTIFY, "Notify", gNotify, 8, "Yes") /* desktop notifications */    \
  SETTING(S_FLOODLIMIT, "FloodLimit", gFloodLimit, 10, "60") /* per minute */    \
  SETTING(S_ONLYKNOWNHOSTS, "OnlyKnownHosts", gOnlyKnownHosts, 8, "No")         \
  SETTING(S_ANNOUNCE, "Announce", gAnnounce, 8, "Yes") /* DNS-SD */             \
  SETTING(S_DISCOVER, "Discover", gDiscover, 8, "Yes") /* DNS-SD */             \
  SETTING(S_HISTORY, "History", gHistory, 8, "Yes")                             \
  SETTING(S_HISTORYDAYS, "HistoryDays", gHistoryDays, 10, "0") /* 0: all */     \
  SETTING(S_WAITFORPEERS, "WaitForPeers", gWaitForPeers, 8, "Yes")             \
  SETTING(S_WAITHOURS, "WaitHours", gWaitHours, 16, "24") /* 0: for ever */     \
  SETTING(S_MAXNOTEWINDOWS, "MaxNoteWindows", gMaxNoteWindows, 10, "30")        \
  /* a new row goes above this line */

#define JOTPIN_DECLARE_SETTING(index, key, buffer, capacity, defaultValue) \
  extern GuardedText buffer;
JOTPIN_SETTINGS(JOTPIN_DECLARE_SETTING)
#undef JOTPIN_DECLARE_SETTING

// One setting: its index, its key in the settings section, its buffer (null for "Socket"), the
// buffer's capacity and the default a missing key reads as.
struct SettingRow {
  int index;
  const char* key;
  GuardedText* buffer;
  std::size_t capacity;
  const char* defaultValue;
};

// The settings by index: "Socket" (whose default start-up takes from the command line, see
// LoadSettings), then the rows above.
#define JOTPIN_SETTING_ROW(index, key, buffer, capacity, defaultValue) \
  {index, key, &buffer, capacity, defaultValue},
inline constexpr SettingRow kSettings[] = {{S_SOCKET, "Socket", nullptr, 255, "6711"},
                                           JOTPIN_SETTINGS(JOTPIN_SETTING_ROW)};
#undef JOTPIN_SETTING_ROW

constexpr bool SettingRowsInPlace() {
  for (int i = 0; i < S_KEY_COUNT; ++i)
    if (kSettings[i].index != i) return false;
  return true;
}
static_assert(std::size(kSettings) == S_KEY_COUNT, "one row per index of SettingIndex");
static_assert(SettingRowsInPlace(), "each row of JOTPIN_SETTINGS at the place of its index");

// The keys by index.
extern const char* const sININames[S_KEY_COUNT];
extern const char* const gYes;           // "Yes"
extern const char* const gNo;            // "No"
extern const char* const gNamesSection;  // "Jotpin/2_Names"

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

// The main window's start-up load: every setting in the load order, the AutoText decoding,
// "Socket" (default gSocketString) into gSocket, then "MyName".
void LoadSettings();

// The program's version text (31 characters at most), taken from the main window at start-up;
// shown in the About window and sent in auto-replies.
constexpr std::size_t kVersionCapacity = 32;
extern GuardedText gVersion;  // kVersionCapacity, "OS/2 1.31"
