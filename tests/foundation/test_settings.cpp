// The setting table, the yes/no tests, number conversion and the start-up load.
#include <gtest/gtest.h>

#include "foundation/profile.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "support/support.h"

namespace {

// The two flags are separate because a text may be neither: "maybe" fails both tests, so CheckNo
// is not the opposite of CheckYes.
struct TextCase {
  const char* text;
  bool yes;
  bool no;
};

// Edge cases to keep: the empty text counts as no, a leading blank spoils " Yes", and "o" and "of"
// are too short to be either, while "one" passes as yes.
const TextCase kYesNo[] = {
    {"Yes", true, false}, {"yes", true, false}, {"Y", true, false},      {"y", true, false},
    {"1", true, false},   {"on", true, false},  {"On", true, false},     {"ON", true, false},
    {"one", true, false}, {"No", false, true},  {"no", false, true},     {"N", false, true},
    {"n", false, true},   {"0", false, true},   {"off", false, true},    {"OFF", false, true},
    {"Off", false, true}, {"", false, true},    {"maybe", false, false}, {"True", false, false},
    {"o", false, false},  {"of", false, false}, {" Yes", false, false},  {"2", false, false},
};

// Every test starts from the program's own section and port text, whatever an earlier one set.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    gAppName.set("Jotpin/2");
    gSocketString.set("6711");
  }
};

TEST_F(Settings, CheckYesAndCheckNo) {
  for (const TextCase& c : kYesNo) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CheckYes(c.text), c.yes);
    EXPECT_EQ(CheckNo(c.text), c.no);
  }
}

TEST_F(Settings, TextToNumber) {
  struct Case {
    const char* text;
    long number;
  };
  // Conversion stops at the first character that does not fit, so "12abc" gives 12 and "0x10"
  // gives 0. Blanks may come before the sign but not after it, hence 0 for "- 5". Values out of
  // range are held at LONG_MAX or LONG_MIN.
  const Case cases[] = {{"6711", 6711},
                        {"  42", 42},
                        {"\t-1", -1},
                        {"+7", 7},
                        {"12abc", 12},
                        {"abc", 0},
                        {"", 0},
                        {"-", 0},
                        {"- 5", 0},
                        {"0x10", 0},
                        {"007", 7},
                        {"2000 ", 2000},
                        {"99999999999999999999", LONG_MAX},
                        {"-99999999999999999999", LONG_MIN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextToNumber(c.text), c.number);
  }
}

struct Expected {
  int index;
  const char* key;
  std::size_t capacity;
  const char* defaultValue;
};

// This list is kept apart from kSettings, so a changed key, size or default in the program's table
// fails here until both agree. S_SOCKET has no row because it has no buffer; the test checks it by
// itself.
const Expected kTable[] = {
    {S_MYNAME, "MyName", 255, ""},
    {S_DEBUGLOG, "DebugLog", 8, "No"},
    {S_LOGJOTPIN, "LogJotpin", 8, "Yes"},
    {S_SENDSTATUS, "SendStatus", 8, "Yes"},
    {S_SENDLINES, "SendLines", 10, "200"},
    {S_CLOSEAFTERSEND, "CloseAfterSend", 8, "No"},
    {S_CLOSEAFTERREPLY, "CloseAfterReply", 8, "No"},
    {S_POPUPJOTPIN, "PopUpJotpin", 8, "Yes"},
    {S_BEEP, "Beep", 8, "Yes"},
    {S_FREQUENCY, "Frequency", 8, "2000"},
    {S_DURATION, "Duration", 8, "500"},
    {S_SORTNAMELIST, "SortNameList", 8, "Yes"},
    {S_LASTNAMEFIRST, "LastNameFirst", 8, "Yes"},
    {S_SPLITPERCENTSEND, "SplitPercentSend", 10, "-1"},
    {S_SPLITPERCENTCONFIG, "SplitPercentConfig", 10, "-1"},
    {S_JOTPINICON, "JotpinIcon", 8, "No"},
    {S_DEFAULT6711, "Default6711", 8, "Yes"},
    {S_AREYOUSURE, "AreYouSure", 8, "Yes"},
    {S_AUTOREPLY, "AutoReply", 8, "No"},
    {S_AUTOVERSION, "AutoVersion", 8, "Yes"},
    {S_AUTOTIME, "AutoTime", 8, "Yes"},
    {S_AUTONAME, "AutoName", 8, "Yes"},
    {S_AUTOTEXT, "AutoText", 255, ""},
    {S_REVERSELOOKUP, "ReverseLookup", 8, "Yes"},
    {S_CLEARAUTO, "ClearAuto", 10, "0"},
    {S_THREADS, "Threads", 10, "1"},
    {S_NOTIFY, "Notify", 8, "Yes"},
};

TEST_F(Settings, KeyTableCapacitiesAndDefaultsWithoutProfile) {
  TempDir dir;
  gINIFile.set(dir.file("Jotpin2.INI"));
  // Something else in every buffer first, so that the load must put the defaults back.
  for (const SettingRow& row : kSettings)
    if (row.buffer != nullptr) row.buffer->set("zz");
  LoadSettings();
  EXPECT_STREQ(sININames[S_SOCKET], "Socket");
  EXPECT_EQ(SettingBuffer(S_SOCKET), nullptr);
  for (const Expected& e : kTable) {
    SCOPED_TRACE(e.key);
    EXPECT_STREQ(sININames[e.index], e.key);
    ASSERT_NE(SettingBuffer(e.index), nullptr);
    EXPECT_EQ(SettingBuffer(e.index)->capacity(), e.capacity);
    EXPECT_EQ(SettingBuffer(e.index)->get(), e.defaultValue);
  }
  // With no profile there is no "Socket" key, so the port comes from gSocketString, which SetUp
  // set to "6711".
  EXPECT_EQ(gSocket.load(), 6711u);
  EXPECT_STREQ(gYes, "Yes");
  EXPECT_STREQ(gNo, "No");
  // Loading must not create the profile it failed to find.
  EXPECT_FALSE(std::filesystem::exists(dir.file("Jotpin2.INI")));
}

TEST_F(Settings, LoadReadsEveryKeyAndCutsToBuffer) {
  TempDir dir;
  gINIFile.set(dir.file("Jotpin2.INI"));
  // Every row of the program's own table, written by the program's own writer: a setting that
  // start-up leaves unread keeps its default and fails here.
  for (const SettingRow& row : kSettings) {
    if (row.buffer == nullptr) continue;
    // 300 characters are more than the largest buffer holds, so each value must be cut. The letter
    // follows the row's index, so a value loaded into a neighbour's buffer shows up as the wrong
    // letter.
    ASSERT_EQ(PutString(row.index, std::string(300, 'a' + (row.index % 26))), 0u) << row.key;
  }
  LoadSettings();
  for (const SettingRow& row : kSettings) {
    if (row.buffer == nullptr) continue;
    SCOPED_TRACE(row.key);
    // One place of the capacity is not available for text: a buffer of 8, such as that of S_BEEP,
    // keeps 7 letters.
    EXPECT_EQ(row.buffer->get(), std::string(row.capacity - 1, 'a' + (row.index % 26)));
  }
}

TEST_F(Settings, AutoTextDecodedAfterReading) {
  TempDir dir;
  gINIFile.set(dir.file("Jotpin2.INI"));
  ASSERT_EQ(PutString(S_AUTOTEXT, "Out~^Back soon"), 0u);
  LoadSettings();
  // In the profile "~^" stands for a CR LF pair, which keeps the text on one line. LoadSettings
  // decodes it, so gAutoText holds real line ends. A lone CR or LF must also survive encoding and
  // decoding.
  EXPECT_EQ(gAutoText.get(), "Out\r\nBack soon");
  EXPECT_EQ(EncodeAutoText("Out\r\nBack soon"), "Out~^Back soon");
  EXPECT_EQ(DecodeAutoText(EncodeAutoText("a\nb\rc")), "a\nb\rc");
}

TEST_F(Settings, SocketAndMyName) {
  TempDir dir;
  gINIFile.set(dir.file("Jotpin2.INI"));
  struct Case {
    const char* socket;  // nullptr: no key
    const char* socketString;
    ULONG port;
  };
  // The "Socket" key wins over gSocketString whenever it is present, even when it is no number:
  // "abc" gives port 0 and not 6711. " 7000x" gives 7000, by the same rules as TextToNumber.
  const Case cases[] = {{nullptr, "6711", 6711},
                        {nullptr, "6712", 6712},
                        {"6800", "6712", 6800},
                        {"abc", "6711", 0},
                        {" 7000x", "6711", 7000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.socketString);
    // The profile is removed for each case, or the "Socket" written by an earlier one would still
    // be read where the case has no key.
    std::filesystem::remove(gINIFile.get());
    ASSERT_EQ(PutString(S_MYNAME, "Pat Lee"), 0u);
    if (c.socket) {
      ASSERT_EQ(PutString(S_SOCKET, c.socket), 0u);
    }
    gSocketString.set(c.socketString);
    LoadSettings();
    EXPECT_EQ(gSocket.load(), c.port);
    EXPECT_EQ(gMyName.get(), "Pat Lee");
  }
}

TEST_F(Settings, HandEditedYesNoValues) {
  TempDir dir;
  gINIFile.set(dir.file("Jotpin2.INI"));
  struct Case {
    const char* beep;
    bool beepOn;
    const char* debugLog;
    bool debugOff;
  };
  // "True" is not a yes, so the beep is off, and "maybe" is not a no, so the debug log does not
  // count as off.
  const Case cases[] = {
      {"yes", true, "", true}, {"Y", true, "maybe", false}, {"True", false, "off", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.beep);
    WriteFileBytes(gINIFile.get(), std::string("[Jotpin/2]\r\n  Beep=") + c.beep +
                                       "\r\n  DebugLog=" + c.debugLog + "\r\n");
    LoadSettings();
    EXPECT_EQ(CheckYes(gBeep.get()), c.beepOn);
    EXPECT_EQ(CheckNo(gDebugLog.get()), c.debugOff);
  }
}

TEST_F(Settings, PortSectionWrittenAndOtherSectionsUntouched) {
  TempDir dir;
  gINIFile.set(dir.file("Jotpin2.INI"));
  const std::string original = "[Jotpin/2]\r\n  Beep=Yes\r\n\r\n";
  WriteFileBytes(gINIFile.get(), original);
  gAppName.set("Jotpin/2_6712");
  // Code 2 tells that the file exists but the section did not, and the write still succeeds by
  // adding the section at the end. A write that creates the whole file returns 0 instead, as the
  // address book test below shows.
  EXPECT_EQ(PutString(S_BEEP, gNo), 2u);
  EXPECT_EQ(ReadFileBytes(gINIFile.get()), original + "[Jotpin/2_6712]\r\n  Beep=No\r\n\r\n");
  std::string out;
  EXPECT_EQ(GetString(S_BEEP, "Yes", out, 8), 0u);
  EXPECT_EQ(out, "No");
  EXPECT_EQ(PutString(S_BEEP, ""), 0u);  // an empty text removes the key
  // Code 3 means that the section is there but the key is not: removing "Beep" left the section
  // behind. The default is handed out all the same.
  EXPECT_EQ(GetString(S_BEEP, "dflt", out, 8), 3u);
  EXPECT_EQ(out, "dflt");
}

TEST_F(Settings, AddressBookSectionByKeyText) {
  TempDir dir;
  gINIFile.set(dir.file("Jotpin2.INI"));
  gAppName.set("Jotpin/2_6712");  // the address book does not depend on the port
  EXPECT_EQ(PutString(S_MYNAME, "Pat"), 0u);
  // The first write created the file with the port's section only, so the address book section is
  // still missing here and the code is 2; the next write finds it and returns 0.
  EXPECT_EQ(PutStringN("Name0001", "Lee"), 2u);
  EXPECT_EQ(PutStringN("NameCount", "1"), 0u);
  std::string out;
  EXPECT_EQ(GetStringN("Name0001", "", out, 255), 0u);
  EXPECT_EQ(out, "Lee");
  EXPECT_EQ(PutStringN("", ""), 0u);  // the whole section goes
  EXPECT_EQ(ReadFileBytes(gINIFile.get()), "[Jotpin/2_6712]\r\n  MyName=Pat\r\n\r\n");
  // Code 2 rather than 3, because the section itself is gone and not just the key.
  EXPECT_EQ(GetStringN("Name0001", "none", out, 255), 2u);
  EXPECT_EQ(out, "none");
}

TEST_F(Settings, MissingProfileReadCode) {
  TempDir dir;
  gINIFile.set(dir.file("Jotpin2.INI"));
  std::string out;
  // Code 1 stands for a profile that cannot be read at all, here because it does not exist. It
  // completes the read codes: 2 for a missing section, 3 for a missing key, 0 for a value found.
  EXPECT_EQ(GetString(S_THREADS, "1", out, 10), 1u);
  EXPECT_EQ(out, "1");
}

}  // namespace
