#include "foundation/settings.h"

#include <cctype>
#include <climits>

#include "foundation/profile.h"
#include "foundation/startup.h"

const char* const sININames[S_KEY_COUNT] = {
    "Socket",        "MyName",        "DebugLog",         "LogJotpin",
    "SendStatus",    "SendLines",     "CloseAfterSend",   "CloseAfterReply",
    "PopUpJotpin",   "Beep",          "Frequency",        "Duration",
    "SortNameList",  "LastNameFirst", "SplitPercentSend", "SplitPercentConfig",
    "JotpinIcon",    "Default6711",   "AreYouSure",       "AutoReply",
    "AutoVersion",   "AutoTime",      "AutoName",         "AutoText",
    "ReverseLookup", "ClearAuto",     "Threads"};

const char* const gYes = "Yes";
const char* const gNo = "No";
const char* const gNamesSection = "Jotpin/2_Names";

GuardedText gMyName(255, "", GuardedText::ProcessLifetime{});
GuardedText gDebugLog(8, "No", GuardedText::ProcessLifetime{});
GuardedText gLogJotpin(8, "Yes", GuardedText::ProcessLifetime{});
GuardedText gSendStatus(8, "Yes", GuardedText::ProcessLifetime{});
GuardedText gSendLines(10, "200", GuardedText::ProcessLifetime{});
GuardedText gAfterSend(8, "No", GuardedText::ProcessLifetime{});
GuardedText gAfterReply(8, "No", GuardedText::ProcessLifetime{});
GuardedText gPUS(8, "Yes", GuardedText::ProcessLifetime{});
GuardedText gBeep(8, "Yes", GuardedText::ProcessLifetime{});
GuardedText gFreq(8, "2000", GuardedText::ProcessLifetime{});
GuardedText gDur(8, "500", GuardedText::ProcessLifetime{});
GuardedText gSortNameList(8, "Yes", GuardedText::ProcessLifetime{});
GuardedText gLastNameFirst(8, "Yes", GuardedText::ProcessLifetime{});
GuardedText gSplitPercent(10, "-1", GuardedText::ProcessLifetime{});
GuardedText gSplitPercentC(10, "-1", GuardedText::ProcessLifetime{});
GuardedText gJotpinIcon(8, "No", GuardedText::ProcessLifetime{});
GuardedText gP6711(8, "Yes", GuardedText::ProcessLifetime{});
GuardedText gSure(8, "Yes", GuardedText::ProcessLifetime{});
GuardedText gAutoReply(8, "No", GuardedText::ProcessLifetime{});
GuardedText gAutoVer(8, "Yes", GuardedText::ProcessLifetime{});
GuardedText gAutoTime(8, "Yes", GuardedText::ProcessLifetime{});
GuardedText gAutoName(8, "Yes", GuardedText::ProcessLifetime{});
GuardedText gAutoText(255, "", GuardedText::ProcessLifetime{});
GuardedText gReverseLookup(8, "Yes", GuardedText::ProcessLifetime{});
GuardedText gClearAuto(10, "0", GuardedText::ProcessLifetime{});
GuardedText gThreads(10, "1", GuardedText::ProcessLifetime{});

std::atomic<ULONG> gSocket{6711};

GuardedText gVersion(32, "OS/2 1.31", GuardedText::ProcessLifetime{});

namespace {

struct Setting {
  GuardedText* buffer;
  const char* defaultValue;
};

// By index; "Socket" is read into a local text and converted, so it has no buffer.
const Setting kSettings[S_KEY_COUNT] = {
    {nullptr, "6711"},        {&gMyName, ""},           {&gDebugLog, "No"},
    {&gLogJotpin, "Yes"},     {&gSendStatus, "Yes"},    {&gSendLines, "200"},
    {&gAfterSend, "No"},      {&gAfterReply, "No"},     {&gPUS, "Yes"},
    {&gBeep, "Yes"},          {&gFreq, "2000"},         {&gDur, "500"},
    {&gSortNameList, "Yes"},  {&gLastNameFirst, "Yes"}, {&gSplitPercent, "-1"},
    {&gSplitPercentC, "-1"},  {&gJotpinIcon, "No"},     {&gP6711, "Yes"},
    {&gSure, "Yes"},          {&gAutoReply, "No"},      {&gAutoVer, "Yes"},
    {&gAutoTime, "Yes"},      {&gAutoName, "Yes"},      {&gAutoText, ""},
    {&gReverseLookup, "Yes"}, {&gClearAuto, "0"},       {&gThreads, "1"}};

// The order in which the main window's start-up reads the settings, up to "AutoText"'s decoding.
const int kLoadOrder[] = {
    S_DEBUGLOG,        S_LOGJOTPIN,     S_SENDSTATUS,       S_SENDLINES,          S_CLOSEAFTERSEND,
    S_CLOSEAFTERREPLY, S_POPUPJOTPIN,   S_FREQUENCY,        S_DURATION,           S_BEEP,
    S_SORTNAMELIST,    S_LASTNAMEFIRST, S_SPLITPERCENTSEND, S_SPLITPERCENTCONFIG, S_DEFAULT6711,
    S_AREYOUSURE,      S_AUTOREPLY,     S_AUTOVERSION,      S_AUTOTIME,           S_AUTONAME,
    S_AUTOTEXT,        S_JOTPINICON,    S_REVERSELOOKUP,    S_CLEARAUTO,          S_THREADS};

constexpr std::size_t kSocketTextSize = 255;

char Upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool StartsNoCase(std::string_view text, std::string_view upperPrefix) {
  if (text.size() < upperPrefix.size()) return false;
  for (std::size_t i = 0; i < upperPrefix.size(); ++i)
    if (Upper(text[i]) != upperPrefix[i]) return false;
  return true;
}

const char* KeyText(int key) {
  return (key >= 0 && key < S_KEY_COUNT) ? sININames[key] : "";
}

}  // namespace

GuardedText* SettingBuffer(int index) {
  return (index >= 0 && index < S_KEY_COUNT) ? kSettings[index].buffer : nullptr;
}

ULONG GetString(int key, std::string_view defaultValue, std::string& out, std::size_t outLen) {
  return static_cast<ULONG>(
      GetIniString(gAppName.get(), KeyText(key), defaultValue, out, outLen, gINIFile.get()));
}

ULONG GetStringN(std::string_view key, std::string_view defaultValue, std::string& out,
                 std::size_t outLen) {
  return static_cast<ULONG>(
      GetIniString(gNamesSection, key, defaultValue, out, outLen, gINIFile.get()));
}

ULONG PutString(int key, std::string_view value) {
  return static_cast<ULONG>(WriteIniString(gAppName.get(), KeyText(key), value, gINIFile.get()));
}

ULONG PutStringN(std::string_view key, std::string_view value) {
  return static_cast<ULONG>(WriteIniString(gNamesSection, key, value, gINIFile.get()));
}

bool CheckYes(std::string_view value) {
  if (!value.empty() && (value[0] == 'Y' || value[0] == 'y' || value[0] == '1')) return true;
  return StartsNoCase(value, "ON");
}

bool CheckNo(std::string_view value) {
  if (value.empty()) return true;
  if (value[0] == 'N' || value[0] == 'n' || value[0] == '0') return true;
  return StartsNoCase(value, "OFF");
}

long TextToNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulated as a negative number so that LONG_MIN fits; too many digits saturate.
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    int digit = text[i] - '0';
    if (value < (LONG_MIN + digit) / 10) {
      value = LONG_MIN;
      break;
    }
    value = value * 10 - digit;
  }
  if (negative) return value;
  return value == LONG_MIN ? LONG_MAX : -value;
}

namespace {
std::string SwapMarks(std::string_view text, char a, char toA, char b, char toB) {
  std::string out(text);
  for (char& c : out) {
    if (c == a)
      c = toA;
    else if (c == b)
      c = toB;
  }
  return out;
}
}  // namespace

std::string DecodeAutoText(std::string_view stored) {
  return SwapMarks(stored, '~', '\r', '^', '\n');
}

std::string EncodeAutoText(std::string_view text) {
  return SwapMarks(text, '\r', '~', '\n', '^');
}

void LoadSettings() {
  std::string value;
  for (int key : kLoadOrder) {
    GuardedText* buffer = kSettings[key].buffer;
    GetString(key, kSettings[key].defaultValue, value, buffer->capacity());
    buffer->set(value);
  }
  gAutoText.set(DecodeAutoText(gAutoText.get()));

  GetString(S_SOCKET, gSocketString.get(), value, kSocketTextSize);
  gSocket.store(static_cast<ULONG>(TextToNumber(value)));

  GetString(S_MYNAME, kSettings[S_MYNAME].defaultValue, value, gMyName.capacity());
  gMyName.set(value);
}
