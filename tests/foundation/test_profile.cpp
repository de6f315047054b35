// The profile file's reader and writer, case by case, and the batch against single calls.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <random>

#include "foundation/profile.h"
#include "support/program.h"
#include "support/support.h"

namespace {

// At 12000 characters this is longer than the 10239 that one read of a line takes, so "  Note="
// plus kLong (12007 characters) comes in two pieces. The second holds only x's and so looks like
// neither an entry nor a header. It has to be defined above the tables, since objects of one
// source file are built in the order they are defined.
const std::string kLong(12000, 'x');

// The expected codes tell how far the search got: 0 for a found entry, 1 for no file, 2 for no
// such section and 3 for a section without the key. With any code but 0 the expected value is the
// default, cut to size like a found value.
struct ReadCase {
  const char* name;
  std::optional<std::string> file;  // nullopt: no file
  std::string section;
  std::string key;
  std::string defaultValue;
  // Counts one place for a terminator, as for a C buffer, so at most size - 1 characters come
  // back: size 4 turns "abcdefgh" into "abc", and size 1 leaves an empty text.
  std::size_t size;
  std::int32_t code;
  std::string value;
};

// A line whose second piece (from character 10240 on) begins with `rest`.
std::string LineWithSecondPiece(const std::string& rest) {
  // Seven characters, so 10232 n's follow and `rest` starts right behind the first 10239
  // characters. The last write case repeats the 10232 in its expected bytes, so a change to this
  // text or to the piece length must be made there too.
  std::string head = "  Note=";
  return head + std::string(10239 - head.size(), 'n') + rest;
}

// The reader takes blank lines as part of a section and stops only at the next line that begins
// like a header, or at the end of the file. The writer's table further down has another rule, so a
// case moved from one table to the other may need a different result.
const ReadCase kReadCases[] = {
    {"found", "[Jotpin/2]\r\n  Beep=No\r\n\r\n", "Jotpin/2", "Beep", "Yes", 8, 0, "No"},
    {"section name in other case", "[JOTPIN/2]\r\n  Beep=No\r\n", "Jotpin/2", "Beep", "Yes", 8, 0,
     "No"},
    {"header followed by comment", "[Jotpin/2] ; settings\r\n  Beep=No\r\n", "Jotpin/2", "Beep",
     "Yes", 8, 0, "No"},
    {"longer section name not taken", "[Jotpin/2_Names]\r\n  Beep=No\r\n", "Jotpin/2", "Beep",
     "Yes", 8, 2, "Yes"},
    {"header with leading spaces", "   [Jotpin/2]\r\n  Beep=No\r\n", "Jotpin/2", "Beep", "Yes", 8,
     0, "No"},
    {"name given with bracket", "[Jotpin/2]\r\n  Beep=No\r\n", "[Jotpin/2]", "Beep", "Yes", 8, 0,
     "No"},
    {"key in other case", "[Jotpin/2]\r\n  beep=no\r\n", "Jotpin/2", "Beep", "Yes", 8, 0, "no"},
    {"tab before key is no entry", "[Jotpin/2]\r\n\tBeep=No\r\n", "Jotpin/2", "Beep", "Yes", 8, 3,
     "Yes"},
    {"key is a prefix test", "[Jotpin/2]\r\n  BeepLoud=x\r\n", "Jotpin/2", "Beep", "Yes", 8, 0,
     "x"},
    {"value cut to size - 1", "[Jotpin/2]\r\n  MyName=abcdefgh\r\n", "Jotpin/2", "MyName", "", 4, 0,
     "abc"},
    {"default cut to size - 1", "[Jotpin/2]\r\n", "Jotpin/2", "MyName", "abcdefgh", 4, 3, "abc"},
    {"size one gives empty text", "[Jotpin/2]\r\n  MyName=Pat\r\n", "Jotpin/2", "MyName", "", 1, 0,
     ""},
    {"value keeps spaces", "[Jotpin/2]\r\n  MyName= Pat Lee \r\n", "Jotpin/2", "MyName", "", 255, 0,
     " Pat Lee "},
    {"value after first equals sign", "[Jotpin/2]\r\n  Key=a=b\r\n", "Jotpin/2", "Key", "", 255, 0,
     "a=b"},
    {"empty value", "[Jotpin/2]\r\n  MyName=\r\n", "Jotpin/2", "MyName", "dflt", 255, 0, ""},
    {"line feed alone ends a line", "[Jotpin/2]\n  Beep=No\n", "Jotpin/2", "Beep", "Yes", 8, 0,
     "No"},
    {"lone carriage return kept", "[Jotpin/2]\r\n  Beep=No\r\r\n", "Jotpin/2", "Beep", "", 8, 0,
     "No\r"},
    {"last line without line end", "[Jotpin/2]\r\n  Beep=No", "Jotpin/2", "Beep", "", 8, 0, "No"},
    {"entry without equals passed over", "[Jotpin/2]\r\n  Beep\r\n  Beep=Yes\r\n", "Jotpin/2",
     "Beep", "", 8, 0, "Yes"},
    {"blank lines do not end the section", "[Jotpin/2]\r\n\r\n\r\n  Beep=No\r\n", "Jotpin/2",
     "Beep", "", 8, 0, "No"},
    {"next header ends the section", "[Jotpin/2]\r\n[Other]\r\n  Beep=No\r\n", "Jotpin/2", "Beep",
     "Yes", 8, 3, "Yes"},
    {"second section of same name never read",
     "[Jotpin/2]\r\n  A=1\r\n\r\n[Jotpin/2]\r\n  Beep=No\r\n", "Jotpin/2", "Beep", "Yes", 8, 3,
     "Yes"},
    {"comment line is no entry of the key", "[Jotpin/2]\r\n  ;Beep=No\r\n", "Jotpin/2", "Beep",
     "Yes", 8, 3, "Yes"},
    {"absent section", "[Other]\r\n  Beep=No\r\n", "Jotpin/2", "Beep", "Yes", 8, 2, "Yes"},
    {"empty file", "", "Jotpin/2", "Beep", "Yes", 8, 2, "Yes"},
    {"missing file", std::nullopt, "Jotpin/2", "Beep", "Yes", 8, 1, "Yes"},
    {"empty default on missing file", std::nullopt, "Jotpin/2", "MyName", "", 255, 1, ""},
    {"entry after a long line", "[Jotpin/2]\r\n  Note=" + kLong + "\r\n  Beep=No\r\n", "Jotpin/2",
     "Beep", "", 8, 0, "No"},
    {"piece of a long line read as a line",
     "[Jotpin/2]\r\n" + LineWithSecondPiece("Beep=Hidden") + "\r\n", "Jotpin/2", "Beep", "", 255, 0,
     "Hidden"},
    {"piece of a long line ends the section",
     "[Jotpin/2]\r\n" + LineWithSecondPiece("[Other]") + "\r\n  Beep=No\r\n", "Jotpin/2", "Beep",
     "Yes", 8, 3, "Yes"},
    {"value of a long line cut", "[Jotpin/2]\r\n  Note=" + kLong + "\r\n", "Jotpin/2", "Note", "",
     255, 0, std::string(254, 'x')},
};

// Each case runs through the single call and through a batch on the same file, so the two readers
// are held to one table.
TEST(ProfileRead, TableOfCases) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string path = dir.file("Jotpin2.INI");
    // An absent file and an empty one are different cases: the first gives code 1, the second code
    // 2. That is why the contents are optional and not just an empty string.
    if (c.file) WriteFileBytes(path, *c.file);
    // Filled beforehand so that a call which leaves the output alone fails, above all in the cases
    // that expect an empty text.
    std::string out = "garbage";
    EXPECT_EQ(GetIniString(c.section, c.key, c.defaultValue, out, c.size, path), c.code);
    EXPECT_EQ(out, c.value);
    ProfileBatch batch(path);
    std::string batchOut = "garbage";
    EXPECT_EQ(batch.get(c.section, c.key, c.defaultValue, batchOut, c.size), c.code);
    EXPECT_EQ(batchOut, c.value);
  }
}

// Codes of 0 and above mean the write went through: 0 when the place was found inside the file or
// the file was new, 2 when the section was absent, 3 when the section ran to the end of the file.
// Failures give negative codes, tested further down. The expected text is the whole file, so
// untouched lines are checked as well.
struct WriteCase {
  const char* name;
  std::optional<std::string> file;
  std::string section;
  std::string key;
  std::string value;
  std::int32_t code;
  std::string expected;
};

// For a write the section ends at the first blank line, even one made of spaces, or at the next
// header. So with "A=1", a line of spaces and "C=3", writing C=4 adds a new line before the spaces
// and leaves C=3 in place. An empty value removes the entry, and an empty key with an empty value
// removes the section through its blank line. The limit of 507 counts key and value without the
// equals sign: "K" leaves room for 506 characters.
const WriteCase kWriteCases[] = {
    {"missing file created", std::nullopt, "Jotpin/2", "Beep", "No", 0,
     "[Jotpin/2]\r\n  Beep=No\r\n\r\n"},
    {"missing file with empty value", std::nullopt, "Jotpin/2", "Beep", "", 0,
     "[Jotpin/2]\r\n  Beep=\r\n\r\n"},
    {"missing file with bracketed name", std::nullopt, "[Jotpin/2]", "Beep", "No", 0,
     "[Jotpin/2]\r\n  Beep=No\r\n\r\n"},
    {"value replaced", "[Jotpin/2]\r\n  Beep=Yes\r\n\r\n", "Jotpin/2", "Beep", "No", 0,
     "[Jotpin/2]\r\n  Beep=No\r\n\r\n"},
    {"key of other case replaced", "[JOTPIN/2]\r\n  beep=yes\r\n\r\n", "Jotpin/2", "Beep", "No", 0,
     "[JOTPIN/2]\r\n  Beep=No\r\n\r\n"},
    {"prefix entry replaced", "[Jotpin/2]\r\n  BeepLoud=1\r\n\r\n", "Jotpin/2", "Beep", "No", 0,
     "[Jotpin/2]\r\n  Beep=No\r\n\r\n"},
    {"added before the blank line", "[Jotpin/2]\r\n  A=1\r\n\r\n[X]\r\n  x=1\r\n\r\n", "Jotpin/2",
     "B", "2", 0, "[Jotpin/2]\r\n  A=1\r\n  B=2\r\n\r\n[X]\r\n  x=1\r\n\r\n"},
    {"added before the next header", "[Jotpin/2]\r\n  A=1\r\n[X]\r\n", "Jotpin/2", "B", "2", 0,
     "[Jotpin/2]\r\n  A=1\r\n  B=2\r\n[X]\r\n"},
    {"blank line with spaces ends the section", "[Jotpin/2]\r\n  A=1\r\n   \r\n  C=3\r\n",
     "Jotpin/2", "C", "4", 0, "[Jotpin/2]\r\n  A=1\r\n  C=4\r\n   \r\n  C=3\r\n"},
    {"section ending at end of file", "[Jotpin/2]\r\n  A=1\r\n", "Jotpin/2", "B", "2", 3,
     "[Jotpin/2]\r\n  A=1\r\n  B=2\r\n\r\n"},
    {"absent section appended", "[X]\r\n  x=1\r\n\r\n", "Jotpin/2", "B", "2", 2,
     "[X]\r\n  x=1\r\n\r\n[Jotpin/2]\r\n  B=2\r\n\r\n"},
    {"absent section and empty value", "[X]\r\n  x=1\r\n", "Jotpin/2", "B", "", 2,
     "[X]\r\n  x=1\r\n"},
    {"longer section name not taken", "[Jotpin/2_Names]\r\n  B=1\r\n\r\n", "Jotpin/2", "B", "2", 2,
     "[Jotpin/2_Names]\r\n  B=1\r\n\r\n[Jotpin/2]\r\n  B=2\r\n\r\n"},
    {"comment line untouched", "[Jotpin/2]\r\n  ;Beep=Yes\r\n\r\n", "Jotpin/2", "Beep", "No", 0,
     "[Jotpin/2]\r\n  ;Beep=Yes\r\n  Beep=No\r\n\r\n"},
    {"only the first of two sections", "[Jotpin/2]\r\n  A=1\r\n\r\n[Jotpin/2]\r\n  B=1\r\n\r\n",
     "Jotpin/2", "B", "2", 0, "[Jotpin/2]\r\n  A=1\r\n  B=2\r\n\r\n[Jotpin/2]\r\n  B=1\r\n\r\n"},
    {"key removed", "[Jotpin/2]\r\n  A=1\r\n  B=2\r\n\r\n", "Jotpin/2", "B", "", 0,
     "[Jotpin/2]\r\n  A=1\r\n\r\n"},
    {"removing an absent key drops the blank line", "[Jotpin/2]\r\n  A=1\r\n\r\n[X]\r\n",
     "Jotpin/2", "C", "", 0, "[Jotpin/2]\r\n  A=1\r\n[X]\r\n"},
    {"removing at a header keeps the header", "[Jotpin/2]\r\n  A=1\r\n[X]\r\n", "Jotpin/2", "C", "",
     0, "[Jotpin/2]\r\n  A=1\r\n[X]\r\n"},
    {"removing an absent key at end of file", "[Jotpin/2]\r\n  A=1\r\n", "Jotpin/2", "C", "", 3,
     "[Jotpin/2]\r\n  A=1\r\n"},
    {"empty key removes a section",
     "[A]\r\n  a=1\r\n\r\n[Jotpin/2_Names]\r\n  Name0001=Lee\r\n  NameCount=1\r\n\r\n[B]\r\n  "
     "b=2\r\n",
     "Jotpin/2_Names", "", "", 0, "[A]\r\n  a=1\r\n\r\n[B]\r\n  b=2\r\n"},
    {"empty key removes a section at end of file",
     "[A]\r\n  a=1\r\n\r\n[Jotpin/2_Names]\r\n  N=1\r\n", "Jotpin/2_Names", "", "", 3,
     "[A]\r\n  a=1\r\n\r\n"},
    {"empty key up to the next header", "[S]\r\n  a=1\r\n[B]\r\n", "S", "", "", 0, "[B]\r\n"},
    {"lines copied with their spaces", "   [X]\r\n    x=1\r\n\r\n", "Jotpin/2", "B", "2", 2,
     "   [X]\r\n    x=1\r\n\r\n[Jotpin/2]\r\n  B=2\r\n\r\n"},
    {"line feeds become CR LF", "[X]\n  x=1\n\n[Jotpin/2]\n  B=1\n\n", "Jotpin/2", "B", "2", 0,
     "[X]\r\n  x=1\r\n\r\n[Jotpin/2]\r\n  B=2\r\n\r\n"},
    {"key and value cut to 507", "[Jotpin/2]\r\n\r\n", "Jotpin/2", "K", std::string(600, 'v'), 0,
     "[Jotpin/2]\r\n  K=" + std::string(506, 'v') + "\r\n\r\n"},
    {"file without a final line end", "[X]\r\n  x=1", "Jotpin/2", "B", "2", 2,
     "[X]\r\n  x=1\r\n[Jotpin/2]\r\n  B=2\r\n\r\n"},
    {"long line copied whole", "[Jotpin/2]\r\n  Note=" + kLong + "\r\n  Beep=Yes\r\n\r\n",
     "Jotpin/2", "Beep", "No", 0, "[Jotpin/2]\r\n  Note=" + kLong + "\r\n  Beep=No\r\n\r\n"},
    {"piece of a long line ends the section",
     "[Jotpin/2]\r\n" + LineWithSecondPiece("[Other]") + "\r\n", "Jotpin/2", "Beep", "No", 0,
     "[Jotpin/2]\r\n" + std::string("  Note=") + std::string(10232, 'n') + "\r\n" +
         "  Beep=No\r\n[Other]\r\n"},
};

// Code and bytes are both compared because neither is enough alone: an absent section gives code 2
// whether a new section is appended or, with an empty value, nothing is added.
TEST(ProfileWrite, TableOfCases) {
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string path = dir.file("Jotpin2.INI");
    if (c.file) WriteFileBytes(path, *c.file);
    EXPECT_EQ(WriteIniString(c.section, c.key, c.value, path), c.code);
    EXPECT_EQ(ReadFileBytes(path), c.expected);
  }
}

// Follows one file through a series of writes. Every write leaves a blank line behind the section
// it touched, so the next entry for that section finds its place and gives 0. Only the first entry
// of the second section gives 2, as its header has to be appended.
TEST(ProfileWrite, ProfileBuiltFromScratch) {
  TempDir dir;
  std::string path = dir.file("Jotpin2.INI");
  ASSERT_EQ(WriteIniString("Jotpin/2", "MyName", "Pat", path), 0);
  ASSERT_EQ(WriteIniString("Jotpin/2", "Beep", "No", path), 0);
  ASSERT_EQ(WriteIniString("Jotpin/2_Names", "Name0001", "Lee", path), 2);
  ASSERT_EQ(WriteIniString("Jotpin/2_Names", "Host0001", "10.1.2.3", path), 0);
  ASSERT_EQ(WriteIniString("Jotpin/2_Names", "NameCount", "1", path), 0);
  EXPECT_EQ(ReadFileBytes(path),
            "[Jotpin/2]\r\n  MyName=Pat\r\n  Beep=No\r\n\r\n"
            "[Jotpin/2_Names]\r\n  Name0001=Lee\r\n  Host0001=10.1.2.3\r\n  NameCount=1\r\n\r\n");
  std::string out;
  EXPECT_EQ(GetIniString("Jotpin/2_Names", "Host0001", "", out, 255, path), 0);
  EXPECT_EQ(out, "10.1.2.3");
}

TEST(ProfileWrite, KeepsFileMode) {
  TempDir dir;
  std::string path = dir.file("Jotpin2.INI");
  WriteFileBytes(path, "[Jotpin/2]\r\n");
  // 0640 is neither the 0644 nor the 0600 that a new file gets under the usual umasks 022 and 077,
  // so a write that replaced the file without carrying its mode over would show.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // The section is only a header at the end of the file, hence code 3 and not 0.
  ASSERT_EQ(WriteIniString("Jotpin/2", "Beep", "No", path), 3);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits of st_mode and keeps the permission bits together with
  // set-user-ID, set-group-ID and sticky.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ProfileWrite, NewFileModeFollowsTheUmask) {
  // With two masks a fixed mode cannot pass: 077 must give 0600 and 022 must give 0644.
  for (mode_t mask : {mode_t{077}, mode_t{022}}) {
    SCOPED_TRACE(mask);
    TempDir dir;
    std::string path = dir.file("Jotpin2.INI");
    // The umask belongs to the whole process, so it is put back right after the write and before
    // the first ASSERT, which could leave the test early and pass the changed mask on to later
    // tests.
    mode_t old = ::umask(mask);
    std::int32_t code = WriteIniString("Jotpin/2", "Beep", "No", path);
    ::umask(old);
    ASSERT_EQ(code, 0);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
  }
}

// Renaming a new file onto the link's own path would turn the link into a plain file and leave the
// target old. Both are checked: the link is still a link, and the new entry is in the target.
TEST(ProfileWrite, ThroughSymbolicLinkWritesTarget) {
  TempDir dir;
  std::string target = dir.file("real.INI");
  std::string link = dir.file("Jotpin2.INI");
  WriteFileBytes(target, "[Jotpin/2]\r\n");
  std::filesystem::create_symlink(target, link);
  ASSERT_EQ(WriteIniString("Jotpin/2", "Beep", "No", link), 3);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(target), "[Jotpin/2]\r\n  Beep=No\r\n\r\n");
}

// ---- failures leave the old contents ----

const std::string kOldContents = "[Jotpin/2]\r\n  MyName=Pat\r\n  Beep=Yes\r\n\r\n";

// Root passes every permission check, so as root the test runs again as an unprivileged user
// (setpriv), in a copy of this executable that user may run, and its result is that run's.
// False when the caller goes on with the test itself.
bool RanAsAnotherUser() {
  // This also ends the recursion: the copy started below runs as user 65534, gets false here and
  // goes on with the real test body.
  if (::geteuid() != 0) return false;
  const std::string setpriv = FindOnPath("setpriv");
  if (setpriv.empty()) {
    // Records a failure and still returns true, so the caller stops and the test counts as failed
    // instead of running its checks as root, where they would prove nothing.
    ADD_FAILURE() << "setpriv is missing: as root, permissions cannot be tested";
    return true;
  }
  // The other user may have no way to the folder this executable was built in. The copy lies in a
  // temporary folder, and folder and copy are opened with 0755 so that the user can enter the one
  // and run the other.
  TempDir folder;
  const std::string copy = folder.file("tests");
  std::error_code ec;
  std::filesystem::copy_file("/proc/self/exe", copy, ec);
  EXPECT_FALSE(ec) << ec.message();
  ::chmod(folder.path().c_str(), 0755);
  ::chmod(copy.c_str(), 0755);
  // The filter is made from the running test's own suite and name, so the child runs just that one
  // test and a new caller needs no extra setup.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
  // The groups are cleared along with the user and group IDs, as a supplementary group kept from
  // root could still grant access and hide the failure that is wanted.
  const CommandResult r = RunCommand({setpriv, "--reuid=65534", "--regid=65534", "--clear-groups",
                                      copy, "--gtest_filter=" + filter});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  // An exit code of 0 is not enough, since a run whose filter matches no test can also end with 0.
  // The summary must name one passed test.
  EXPECT_NE(r.out.find("[  PASSED  ] 1 test."), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("[  SKIPPED ]"), std::string::npos) << r.out;
  return true;
}

// Files in the folder besides the profile's lock file, which stays once made.
std::size_t FilesIn(const TempDir& dir) {
  std::size_t n = 0;
  // Counts every other entry, so a leftover temporary file raises the number: 1 is right where the
  // profile existed before, 0 where it was never created.
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().extension() != ".lock") ++n;
  return n;
}

// Breaks each stage of saving in turn, for the single call and for a batch, and expects the old
// bytes and no stray file after both.
TEST(ProfileWriteFailure, InjectedAtEveryStepLosesNothing) {
  for (const char* step : {"create", "write", "sync", "rename"}) {
    SCOPED_TRACE(step);
    TempDir dir;
    std::string path = dir.file("Jotpin2.INI");
    WriteFileBytes(path, kOldContents);
    // The hook is called with the name of a step, and false makes that step fail. It stays set
    // until replaced, so it is cleared with an empty one before the checks; otherwise the later
    // commit and the tests after this one would fail too.
    SetProfileFaultHook([step](std::string_view s) { return s != step; });
    EXPECT_LT(WriteIniString("Jotpin/2", "Beep", "No", path), 0);
    ProfileBatch batch(path);
    // Writing to the batch gives 0 although the fault is active, because the file is touched only
    // on commit. That is where the error comes out.
    EXPECT_EQ(batch.write("Jotpin/2", "MyName", ""), 0);
    EXPECT_LT(batch.commit(), 0);
    SetProfileFaultHook({});
    EXPECT_EQ(ReadFileBytes(path), kOldContents);
    EXPECT_EQ(FilesIn(dir), 1u) << "temporary file left behind";
    // The same batch succeeds once the fault is gone.
    EXPECT_EQ(batch.commit(), 0);
    // MyName is gone through the batch, while Beep is still Yes: the single write that failed must
    // not show up later.
    EXPECT_EQ(ReadFileBytes(path), "[Jotpin/2]\r\n  Beep=Yes\r\n\r\n");
  }
}

TEST(ProfileWriteFailure, NewFileNotCreatedOnFailure) {
  TempDir dir;
  std::string path = dir.file("Jotpin2.INI");
  // Failing at "write" lets "create" pass first, so there is a temporary file to clean up. Neither
  // that file nor an empty profile may remain.
  SetProfileFaultHook([](std::string_view s) { return s != "write"; });
  EXPECT_LT(WriteIniString("Jotpin/2", "Beep", "No", path), 0);
  SetProfileFaultHook({});
  EXPECT_EQ(FilesIn(dir), 0u);
}

TEST(ProfileWriteFailure, FileSizeLimitHitWhileWriting) {
  // A real write error part way through the new contents: the file size limit also stops root.
  TempDir dir;
  std::string path = dir.file("Jotpin2.INI");
  std::string old = kOldContents;
  // The 40 lines bring the file to about 1500 bytes, well above the limit of 256 set below, so the
  // error comes after part of the new contents could already have been written.
  for (int i = 0; i < 40; ++i)
    old += "  Filler" + std::to_string(i) + "=some text to make it big\r\n";
  WriteFileBytes(path, old);
  std::int32_t code = 0;
  {
    // The block ends the limit object's life before the checks, so that they run without it.
    FileSizeLimit limit(256);
    ASSERT_TRUE(limit.ok());
    code = WriteIniString("Jotpin/2", "Beep", "No", path);
  }
  EXPECT_LT(code, 0);
  EXPECT_EQ(ReadFileBytes(path), old);
  EXPECT_EQ(FilesIn(dir), 1u);
}

// The writer fails and does not create the folder, while the reader treats the same path like any
// missing file: code 1 and the default.
TEST(ProfileWriteFailure, DirectoryMissing) {
  TempDir dir;
  std::string path = dir.file("no-such-dir/Jotpin2.INI");
  EXPECT_LT(WriteIniString("Jotpin/2", "Beep", "No", path), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no-such-dir"));
  std::string out;
  EXPECT_EQ(GetIniString("Jotpin/2", "Beep", "Yes", out, 8, path), 1);
}

// A path that leads through a plain file must give an error. It is not the same as a file that
// does not exist yet, which a write would create.
TEST(ProfileWriteFailure, PathThroughAFileIsUnusable) {
  TempDir dir;
  WriteFileBytes(dir.file("plain"), "not a directory");
  EXPECT_LT(WriteIniString("Jotpin/2", "Beep", "No", dir.file("plain/Jotpin2.INI")), 0);
  EXPECT_EQ(ReadFileBytes(dir.file("plain")), "not a directory");
}

TEST(ProfileWriteFailure, ReadOnlyDirectory) {
  // True means the child run has already done the whole test and its result is recorded, so
  // nothing is left to do here.
  if (RanAsAnotherUser()) return;
  TempDir dir;
  std::string path = dir.file("Jotpin2.INI");
  WriteFileBytes(path, kOldContents);
  // Mode 0555 forbids new files in the folder, but the profile itself stays writable. The expected
  // failure therefore also shows that the writer does not fall back to overwriting the file in
  // place, where a break half way could lose entries.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  std::int32_t code = WriteIniString("Jotpin/2", "Beep", "No", path);
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_LT(code, 0);
  EXPECT_EQ(ReadFileBytes(path), kOldContents);
}

TEST(ProfileWriteFailure, UnreadableFileNotReplaced) {
  if (RanAsAnotherUser()) return;
  TempDir dir;
  std::string path = dir.file("Jotpin2.INI");
  WriteFileBytes(path, kOldContents);
  // The file can be written but not read, and its folder still allows new files. A writer that
  // took the failed read for a missing file would put a fresh profile with only Beep in its place
  // and lose MyName.
  ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
  EXPECT_LT(WriteIniString("Jotpin/2", "Beep", "No", path), 0);
  ::chmod(path.c_str(), 0644);
  EXPECT_EQ(ReadFileBytes(path), kOldContents);
}

// ---- the batch gives what single calls give ----

class RandomProfile {
 public:
  // The seed is fixed at each use, so a failing sequence number can be run again with the same
  // build and gives the same data.
  explicit RandomProfile(unsigned seed) : rng_(seed) {}

  // Gives 0 to n - 1, each equally likely. n must be at least 1: for 0 the subtraction wraps to
  // the largest size_t and the result would be far out of range for a table.
  std::size_t pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
  }
  template <typename T, std::size_t N>
  const T& from(const T (&items)[N]) {
    return items[pick(N)];
  }

  std::string section() {
    // Chosen to collide: names that differ only in case, names that begin with another name, one
    // already in brackets, and the empty name.
    static const char* const kSections[] = {
        "Jotpin/2", "JOTPIN/2", "Jotpin/2_Names", "Jotpin/2_6712", "[Jotpin/2]", "A", "a", "B", ""};
    return from(kSections);
  }
  std::string key() {
    // The empty key stands for the whole section in a write. Beep, beep and BeepLoud test matching
    // by case and by prefix, and ";Beep" makes a line that reads as a comment.
    static const char* const kKeys[] = {"",          "Beep",     "BeepLoud", "beep",
                                        "MyName",    "Name0001", "Name0002", "Host0001",
                                        "NameCount", ";Beep",    "K"};
    return from(kKeys);
  }
  std::string value() {
    // The empty text is listed twice so that a quarter of the draws are removals.
    static const char* const kValues[] = {"", "", "Yes", "No", "Pat Lee", " x ", "a=b", "10.1.2.3"};
    std::string v = from(kValues);
    // Lengths 500 to 519 lie around the limit of 507 for key and value together: with the key "K"
    // 500 characters still fit, with "Name0001" one is cut off.
    if (pick(40) == 0) v = std::string(500 + pick(20), 'v');
    return v;
  }
  std::string lineEnd() { return pick(5) == 0 ? "\n" : "\r\n"; }

  std::string file() {
    std::string text;
    // From 0 to 13 lines. 0 gives an empty file, which is not the same start as no file at all.
    std::size_t lines = pick(14);
    for (std::size_t i = 0; i < lines; ++i) {
      std::string indent(pick(3) == 0 ? pick(4) : 0, ' ');
      // The weights favour plain entries: three of the nine numbers go straight to them and 5
      // falls through to them five times out of six. Headers get two numbers, and blank, comment
      // and tab lines one each.
      switch (pick(9)) {
        case 0:
        case 1:
          text += indent + "[" + section() + "]" + (pick(4) == 0 ? " ; note" : "");
          break;
        case 2:
          text += "";  // blank line
          break;
        case 3:
          text += indent + ";" + key() + "=" + value();
          break;
        case 4:
          text += indent + "\t" + key() + "=x";
          break;
        case 5:
          if (pick(6) == 0) {  // a line around the length of the line buffer
            std::string head = "  Long=";
            // The filler ends between 10230 and 10249 characters, on both sides of the 10239 where
            // a line is split. At exactly 10239 the text after it starts the second piece and is
            // read as a header or a Beep entry; at other lengths it stays inside a piece.
            std::size_t len = 10230 + pick(20);
            text += head + std::string(len - head.size(), 'l') + (pick(2) ? "[A]" : "Beep=z");
            break;
          }
          [[fallthrough]];
        default:
          text += "  " + key() + (pick(8) == 0 ? "" : "=" + value());
      }
      // Only the last line may go without a line end, in one of four files, which covers sections
      // that stop in the middle of a line.
      if (i + 1 < lines || pick(4) != 0) text += lineEnd();
    }
    return text;
  }

 private:
  std::mt19937 rng_;
};

// Runs the same writes and reads through a batch and through single calls and compares every
// result and, at the end, the bytes of the two files.
class BatchAgainstSingle {
 public:
  explicit BatchAgainstSingle(const std::optional<std::string>& initial)
      : single_(dir_.file("single.INI")), batched_(dir_.file("batched.INI")) {
    if (initial) {
      WriteFileBytes(single_, *initial);
      WriteFileBytes(batched_, *initial);
    }
    // Built here and not in the initializer list, so that the file already has its first contents
    // whenever the batch reads it.
    batch_.emplace(batched_);
  }
  // ASSERT leaves only this helper, not the test that called it. Callers that should stop at the
  // first difference wrap the call in ASSERT_NO_FATAL_FAILURE.
  void write(const std::string& section, const std::string& key, const std::string& value) {
    ASSERT_EQ(batch_->write(section, key, value), WriteIniString(section, key, value, single_))
        << "write [" << section << "] " << key << "=" << value;
  }
  void get(const std::string& section, const std::string& key, std::size_t size = 255) {
    // `a` takes the single call's text and `b` the batch's. The default "dflt" is no value the
    // tests write, so a fallback to it can be told from a found entry.
    std::string a, b;
    ASSERT_EQ(batch_->get(section, key, "dflt", b, size),
              GetIniString(section, key, "dflt", a, size, single_))
        << "get [" << section << "] " << key;
    ASSERT_EQ(b, a) << "get [" << section << "] " << key;
  }
  // A commit does not end the batch: tests call this in the middle of a sequence and go on
  // writing. Existence is compared first, because without any write neither file may have been
  // made.
  void sameFile() {
    ASSERT_EQ(batch_->commit(), 0);
    ASSERT_EQ(std::filesystem::exists(batched_), std::filesystem::exists(single_));
    ASSERT_EQ(ReadFileBytes(batched_), ReadFileBytes(single_));
  }

 private:
  // Must stay the first member: the two paths are built from it, and members are initialized in
  // the order of their declaration. It also outlives the batch, as destruction runs the other way.
  TempDir dir_;
  std::string single_;
  std::string batched_;
  std::optional<ProfileBatch> batch_;
};

TEST(ProfileBatch, SameResultsAndBytesAsSingleCalls) {
  RandomProfile random(20260601);
  for (int sequence = 0; sequence < 300; ++sequence) {
    SCOPED_TRACE("sequence " + std::to_string(sequence));
    std::optional<std::string> initial;
    // One sequence in eight starts without a file, so creation by the first write is compared too.
    if (random.pick(8) != 0) initial = random.file();
    BatchAgainstSingle both(initial);
    std::size_t steps = 1 + random.pick(25);
    for (std::size_t step = 0; step < steps; ++step) {
      std::string section = random.section();
      std::string key = random.key();
      if (random.pick(3) == 0) {
        // Sizes 1 to 12 cut many results; below 5 even the default "dflt" comes back shortened.
        ASSERT_NO_FATAL_FAILURE(both.get(section, key, 1 + random.pick(12)));
      } else {
        ASSERT_NO_FATAL_FAILURE(both.write(section, key, random.value()));
      }
      // A commit after about one step in ten checks that the batch goes on correctly from contents
      // it has just saved.
      if (random.pick(10) == 0) {
        ASSERT_NO_FATAL_FAILURE(both.sameFile());
      }
    }
    ASSERT_NO_FATAL_FAILURE(both.sameFile());
  }
}

// Runs of many writes, then many reads, on one section, as loading and saving the address book
// do; keys that are beginnings of others ("Name1", "Name10") and of other sections' keys.
TEST(ProfileBatch, RunsOnOneSectionMatchSingleCalls) {
  RandomProfile random(1499);
  for (int sequence = 0; sequence < 60; ++sequence) {
    SCOPED_TRACE("sequence " + std::to_string(sequence));
    std::optional<std::string> initial;
    if (random.pick(5) != 0) initial = random.file();
    BatchAgainstSingle both(initial);
    // Drawn once per sequence, so that all its reads and writes meet in one section and build on
    // each other's changes.
    const std::string section = random.pick(2) ? "Jotpin/2_Names" : random.section();
    auto key = [&] {
      // With numbers 0 to 29, a search for "Name1" also matches a line "Name10" that comes
      // earlier, and both sides must pick the same line.
      std::string k = (random.pick(2) ? "Name" : "Host") + std::to_string(random.pick(30));
      // "Name" and "Host" are both four letters long, so the cut leaves just the number: "Host7"
      // becomes "NAME7", which finds an entry of "Name7" in other case.
      if (random.pick(20) == 0) k = "NAME" + k.substr(4);
      if (random.pick(15) == 0) k = random.key();
      return k;
    };
    for (int phase = 0; phase < 4; ++phase) {
      const bool writing = phase % 2 == 0;
      std::size_t steps = 10 + random.pick(50);
      for (std::size_t step = 0; step < steps; ++step) {
        std::string k = key();
        // Phases 0 and 2 write, but one step in eight still reads, so reads also fall between
        // writes. Phases 1 and 3 only read.
        if (writing && random.pick(8) != 0) {
          std::string value = random.pick(10) == 0 ? "" : "v" + std::to_string(random.pick(1000));
          ASSERT_NO_FATAL_FAILURE(both.write(section, k, value));
        } else {
          ASSERT_NO_FATAL_FAILURE(both.get(section, k));
        }
      }
    }
    ASSERT_NO_FATAL_FAILURE(both.sameFile());
  }
}

// Written keys and values that hold a line end or begin like a header or a comment make lines
// that the next write's scan of the section must see.
TEST(ProfileBatch, WrittenLinesThatChangeTheSection) {
  struct Step {
    const char* key;
    const char* value;
  };
  // The single calls read the file anew each time and so see what a written text turned into; the
  // batch has to reach the same view. The value "1\nB=hidden" makes two lines, and the next write
  // of B meets the second one. The value "1\n" leaves an empty line, which ends the section for
  // the next write.
  const std::vector<std::vector<Step>> kRuns = {
      {{"A", "1\nB=hidden"}, {"B", "2"}},
      {{"A", "1\n"}, {"B", "2"}, {"C", "3"}},
      {{"A", "1\n[Other]"}, {"B", "2"}},
      {{"A\nB", "1"}, {"B", "2"}},
      {{"[X", "1"}, {"B", "2"}},
      {{"  [X", "1"}, {"B", "2"}},
      {{";A", "1"}, {";", "2"}, {"B", "3"}},
      {{"A", "1\r\n"}, {"B", "2"}},
      // Keys holding "=": the line's key part ends earlier than the key.
      {{"A=1", "x"}, {"A", "2"}, {"A=1", "y"}},
      {{"B", "2"}, {"B=", "3"}, {"B", "4"}},
      {{"=", "1"}, {"=", "2"}, {"C", "3"}},
  };
  // In the first file the section ends at a blank line, in the second at the end of the file, so
  // each run goes through both ways of adding an entry.
  for (const auto& initial : {std::optional<std::string>("[S]\r\n  Z=0\r\n\r\n[T]\r\n"),
                              std::optional<std::string>("[S]\r\n  Z=0\r\n")}) {
    for (const auto& run : kRuns) {
      SCOPED_TRACE(std::string("first key ") + run.front().key + ", file " + *initial);
      BatchAgainstSingle both(initial);
      for (const Step& step : run) {
        both.write("S", step.key, step.value);
        both.get("S", step.key);
      }
      both.get("S", "B");
      both.sameFile();
    }
  }
}

// Saving the address book: the section is removed with the empty key, then written anew entry
// by entry. The old section has a blank line inside and other sections after it, so its lines
// after the blank line stay behind; new keys may match them or not.
TEST(ProfileBatch, AddressBookSaveMatchesSingleCalls) {
  RandomProfile random(4711);
  for (int sequence = 0; sequence < 120; ++sequence) {
    SCOPED_TRACE("sequence " + std::to_string(sequence));
    std::string initial;
    if (random.pick(3) == 0) initial += "[Jotpin/2]\r\n  MyName=Pat\r\n\r\n";
    // The condition is worked out anew before each round, with a new draw. The first round always
    // runs, a second one follows in a quarter of the cases, and a third cannot. Two sections of
    // one name show what happens once the first has been removed.
    for (int copy = 0; copy < (random.pick(4) == 0 ? 2 : 1); ++copy) {
      initial += "[Jotpin/2_Names]\r\n";
      std::size_t before = random.pick(4);
      for (std::size_t i = 1; i <= before; ++i)
        initial += "  Name000" + std::to_string(i) + "=Old " + std::to_string(i) + "\r\n";
      // Spaces count as a blank line too, so the removal has to stop at either form.
      initial += random.pick(4) == 0 ? "   \r\n" : "\r\n";
      std::size_t after = random.pick(4);
      for (std::size_t i = 1; i <= after; ++i)
        initial += "  " + std::string(random.pick(2) ? "Host" : "Port") + "000" +
                   std::to_string(i) + "=orphan\r\n";
      if (random.pick(2)) initial += "\r\n";
    }
    // Holds a Name0001 of its own, which a search in the address book's section must not reach.
    if (random.pick(4) != 0) initial += "[Later]\r\n  Name0001=other\r\n\r\n";
    if (random.pick(3) == 0) initial += "[Jotpin/2_6712]\r\n  Beep=No\r\n";

    BatchAgainstSingle both(initial);
    // The second and third save start from what the first one left, in the same batch, so
    // leftovers from earlier rounds are met again.
    for (int save = 0; save < 3; ++save) {
      both.write("Jotpin/2_Names", "", "");
      std::size_t entries = random.pick(8);
      const bool ports = random.pick(2) == 0;
      for (std::size_t n = 1; n <= entries; ++n) {
        const std::string number = "000" + std::to_string(n);
        std::string name = "Person " + std::to_string(n);
        // An empty name is a removal, and when the key is absent that drops the blank line after
        // the section. The entries that follow then have to find their place without it.
        if (random.pick(12) == 0) name = "";
        std::string host = random.pick(6) == 0 ? "" : "10.0.0." + std::to_string(n);
        both.write("Jotpin/2_Names", "Name" + number, name);
        both.write("Jotpin/2_Names", "Host" + number, host);
        if (ports) both.write("Jotpin/2_Names", "Port" + number, "6711");
      }
      both.write("Jotpin/2_Names", "NameCount", std::to_string(entries));
      // Reads one number beyond the last entry, and ports even if none were written, so absent
      // keys and the old lines left behind are compared as well.
      for (std::size_t n = 1; n <= entries + 1; ++n) {
        const std::string number = "000" + std::to_string(n);
        both.get("Jotpin/2_Names", "Name" + number);
        both.get("Jotpin/2_Names", "Host" + number);
        both.get("Jotpin/2_Names", "Port" + number);
      }
      both.get("Jotpin/2_Names", "NameCount");
      both.get("Later", "Name0001");
      both.sameFile();
    }
  }
}

TEST(ProfileBatch, NothingWrittenWithoutWrites) {
  TempDir dir;
  std::string path = dir.file("Jotpin2.INI");
  // Line feeds alone serve as a marker: any rewrite would turn them into CR LF, so unchanged bytes
  // prove that the commit did not write.
  WriteFileBytes(path, "[Jotpin/2]\n  Beep=No\n");
  ProfileBatch batch(path);
  std::string out;
  EXPECT_EQ(batch.get("Jotpin/2", "Beep", "", out, 8), 0);
  EXPECT_EQ(batch.commit(), 0);
  EXPECT_EQ(ReadFileBytes(path), "[Jotpin/2]\n  Beep=No\n");  // untouched, LF kept
  // With no write the commit must not make the file, although a write of an empty value to a
  // missing file does create it.
  ProfileBatch missing(dir.file("none.INI"));
  EXPECT_EQ(missing.commit(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("none.INI")));
}

TEST(ProfileBatch, AddressBookOfManyEntries) {
  TempDir dir;
  std::string path = dir.file("Jotpin2.INI");
  WriteFileBytes(path, "[Jotpin/2]\r\n  MyName=Pat\r\n\r\n[Jotpin/2_Names]\r\n  Old=1\r\n\r\n");
  const int kEntries = 1499;
  {
    ProfileBatch batch(path);
    EXPECT_EQ(batch.write("Jotpin/2_Names", "", ""), 0);
    for (int i = 1; i <= kEntries; ++i) {
      // Four digits and the terminator need five of the eight places, for every number up to 1499.
      char n[8];
      std::snprintf(n, sizeof n, "%04d", i);
      batch.write("Jotpin/2_Names", std::string("Name") + n, "Person " + std::to_string(i));
      batch.write("Jotpin/2_Names", std::string("Host") + n, "10.0.0." + std::to_string(i % 256));
      batch.write("Jotpin/2_Names", std::string("Port") + n, "6711");
    }
    batch.write("Jotpin/2_Names", "NameCount", std::to_string(kEntries));
    ASSERT_EQ(batch.commit(), 0);
  }
  // A new batch, so the answers come from the committed file and not from what the writing batch
  // still holds in memory.
  ProfileBatch reader(path);
  std::string out;
  EXPECT_EQ(reader.get("Jotpin/2_Names", "NameCount", "", out, 10), 0);
  EXPECT_EQ(out, "1499");
  EXPECT_EQ(reader.get("Jotpin/2_Names", "Host1499", "", out, 255), 0);
  // 1499 % 256 is 219, as 5 * 256 = 1280.
  EXPECT_EQ(out, "10.0.0.219");
  // Code 3 and not 2: the section is there again, but the entry from before the removal is gone.
  EXPECT_EQ(reader.get("Jotpin/2_Names", "Old", "gone", out, 255), 3);
  EXPECT_EQ(out, "gone");
  EXPECT_EQ(reader.get("Jotpin/2", "MyName", "", out, 255), 0);
  EXPECT_EQ(out, "Pat");
  std::string bytes = ReadFileBytes(path);
  // The text is 20 bytes long, 16 for the entry and 4 for the two line ends. Finding it at size -
  // 20 shows that the rebuilt section closes the file with one blank line and nothing after it.
  EXPECT_EQ(bytes.rfind("  NameCount=1499\r\n\r\n"), bytes.size() - 20);
}

}  // namespace
