/*
 * Keeps the settings in guarded text buffers and moves them between there and the profile. One
 * table macro is expanded into both the key names and the buffers. The profile path, the section
 * and the port text must be chosen before LoadSettings runs, since it reads through them. The Put
 * functions write to the profile alone and leave the buffers as they are.
 */
#include "foundation/settings.h"

#include <cctype>
#include <climits>

#include "foundation/profile.h"
#include "foundation/profile_failure.h"
#include "foundation/profile_place.h"

#define JOTPIN_SETTING_KEY(index, key, buffer, capacity, defaultValue) key,
// KeyText looks names up by position, so the table's rows must stand in index order after
// "Socket".
const char* const sININames[S_KEY_COUNT] = {"Socket", JOTPIN_SETTINGS(JOTPIN_SETTING_KEY)};
#undef JOTPIN_SETTING_KEY

const char* const gYes = "Yes";
const char* const gNo = "No";
const char* const gNamesSection = "Jotpin/2_Names";

#define JOTPIN_DEFINE_SETTING(index, key, buffer, capacity, defaultValue) \
  GuardedText buffer(capacity, defaultValue, GuardedText::ProcessLifetime{});
JOTPIN_SETTINGS(JOTPIN_DEFINE_SETTING)
#undef JOTPIN_DEFINE_SETTING

std::atomic<ULONG> gSocket{6711};

GuardedText gVersion(kVersionCapacity, "OS/2 1.31", GuardedText::ProcessLifetime{});

namespace {

char Upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Only the text is folded, so the prefix must be given in upper case.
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

// Null for an index out of range and also for "Socket", whose row has no buffer.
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
  // Fetched once, so a failure is reported for the very file that was written.
  const std::string file = gINIFile.get();
  return static_cast<ULONG>(
      CheckProfileWrite(WriteIniString(gAppName.get(), KeyText(key), value, file), file));
}

ULONG PutStringN(std::string_view key, std::string_view value) {
  const std::string file = gINIFile.get();
  return static_cast<ULONG>(
      CheckProfileWrite(WriteIniString(gNamesSection, key, value, file), file));
}

// The start of the text decides: "yes", "1" and "online" all count. A text such as "2" is neither
// yes nor no, while an empty one is no.
bool CheckYes(std::string_view value) {
  if (!value.empty() && (value[0] == 'Y' || value[0] == 'y' || value[0] == '1')) return true;
  return StartsNoCase(value, "ON");
}

bool CheckNo(std::string_view value) {
  if (value.empty()) return true;
  if (value[0] == 'N' || value[0] == 'n' || value[0] == '0') return true;
  return StartsNoCase(value, "OFF");
}

// Reads leading digits and ignores what follows: " 42x" takes value through 0, -4 and -42 and
// returns 42. Text without digits gives 0.
long TextToNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulated as a negative number so that LONG_MIN fits; too many digits saturate.
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    int digit = text[i] - '0';
    // Division truncates toward zero, so this holds exactly when the next step would pass
    // LONG_MIN. It must come before that step, because signed overflow is undefined.
    if (value < (LONG_MIN + digit) / 10) {
      value = LONG_MIN;
      break;
    }
    value = value * 10 - digit;
  }
  if (negative) return value;
  // LONG_MIN has no positive counterpart, so it becomes LONG_MAX instead of being negated.
  return value == LONG_MIN ? LONG_MAX : -value;
}

namespace {
// One mark replaces one character, so the length never changes.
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
  // Every row of the table, so that no setting can be left unread.
  for (const SettingRow& row : kSettings) {
    if (row.buffer == nullptr) continue;  // "Socket", read below
    GetString(row.index, row.defaultValue, value, row.buffer->capacity());
    row.buffer->set(value);
  }
  // The loop stored the text as the profile has it, so it is decoded once here, after the loop.
  gAutoText.set(DecodeAutoText(gAutoText.get()));

  // The start-up port text is only the default here; a "Socket" entry in the profile wins over it.
  GetString(S_SOCKET, gSocketString.get(), value, kSettings[S_SOCKET].capacity);
  gSocket.store(static_cast<ULONG>(TextToNumber(value)));
}
