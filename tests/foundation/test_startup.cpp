// The option parser and the start-up steps that pick the profile, the section and the port.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/places.h"
#include "foundation/profile.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "foundation/toolkit_options.h"
#include "support/support.h"

namespace {

// An argument vector that getopt may point into.
class Args {
 public:
  // The pointers lead into the strings held by text_, so text_ must not change once they are
  // taken, and a copied Args would still point into the object it was copied from. The closing
  // null pointer is what C programs expect at argv[argc].
  Args(std::initializer_list<std::string> args) : text_(args) {
    for (auto& a : text_) pointers_.push_back(a.data());
    pointers_.push_back(nullptr);
  }
  // The closing null pointer is not counted, since the size is taken from text_ and not from
  // pointers_.
  int argc() const { return static_cast<int>(text_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> text_;
  std::vector<char*> pointers_;
};

struct Got {
  int option;
  std::string arg;  // gOptArg for options with an argument
  // Lets whole lists of results be compared at once, so that a missing, extra or misplaced option
  // fails the case.
  bool operator==(const Got&) const = default;
};

// One command line and all that getopt must do with it: the options in order, the index where it
// stops and the text it writes to stderr.
struct GetoptCase {
  const char* name;
  std::initializer_list<std::string> args;
  std::vector<Got> results;  // before the final -1
  int optInd;                // gOptInd after -1
  std::string errors;
  // With 0 the messages are silenced, but the result is still '?'.
  int optErr = 1;
};

// optInd tells how far the reader got. A value in a word of its own is counted, so "-p 6712" ends
// at 3 and "-p6712" at 2. "--" is consumed and leaves 2, while a lone "-" or "/" is not and leaves
// 1. In "-ip 6712" the rest of the cluster, "p", is the value of -i, so "6712" is a plain argument
// and the index stays at 2.
const GetoptCase kGetoptCases[] = {
    {"no options", {"prog"}, {}, 1, ""},
    {"separate value", {"prog", "-p", "6712"}, {{'p', "6712"}}, 3, ""},
    {"attached value", {"prog", "-p6712"}, {{'p', "6712"}}, 2, ""},
    {"slash introduces", {"prog", "/p", "6712"}, {{'p', "6712"}}, 3, ""},
    {"both options", {"prog", "-i", "a.INI", "/p6712"}, {{'i', "a.INI"}, {'p', "6712"}}, 4, ""},
    {"illegal option", {"prog", "-x"}, {{'?', ""}}, 2, "prog: illegal option -- x\n"},
    {"illegal then legal",
     {"prog", "-x", "-p", "1"},
     {{'?', ""}, {'p', "1"}},
     4,
     "prog: illegal option -- x\n"},
    {"cluster of illegal options",
     {"prog", "-xy"},
     {{'?', ""}, {'?', ""}},
     2,
     "prog: illegal option -- x\nprog: illegal option -- y\n"},
    {"cluster ending in option with value",
     {"prog", "-xp", "9"},
     {{'?', ""}, {'p', "9"}},
     3,
     "prog: illegal option -- x\n"},
    {"value taken from the cluster", {"prog", "-ip", "6712"}, {{'i', "p"}}, 2, ""},
    {"question mark not reported", {"prog", "-?"}, {{'?', ""}}, 2, ""},
    {"colon is no option", {"prog", "-:"}, {{'?', ""}}, 2, "prog: illegal option -- :\n"},
    {"missing value", {"prog", "-p"}, {{'?', ""}}, 2, "prog: option requires an argument -- p\n"},
    {"missing value not reported", {"prog", "-p"}, {{'?', ""}}, 2, "", 0},
    {"illegal not reported", {"prog", "-x"}, {{'?', ""}}, 2, "", 0},
    {"non-option ends processing", {"prog", "foo", "-p", "6712"}, {}, 1, ""},
    {"lone dash ends processing", {"prog", "-", "-p", "1"}, {}, 1, ""},
    {"lone slash ends processing", {"prog", "/", "-p", "1"}, {}, 1, ""},
    {"double dash ends processing", {"prog", "--", "-p", "1"}, {}, 2, ""},
    {"value may begin with dash", {"prog", "-p", "-i"}, {{'p', "-i"}}, 3, ""},
    {"empty argument ends processing", {"prog", "", "-p", "1"}, {}, 1, ""},
};

TEST(Getopt, TableOfCases) {
  for (const GetoptCase& c : kGetoptCases) {
    SCOPED_TRACE(c.name);
    Args args(c.args);
    // getopt keeps its place in globals, so without the reset a case would go on from where the
    // last one stopped.
    ResetGetopt();
    gOptErr = c.optErr;
    testing::internal::CaptureStderr();
    std::vector<Got> got;
    int option;
    int guard = 0;
    // The guard ends the loop after 19 results, so a reader that never returns -1 fails the
    // comparison below instead of hanging the test.
    while ((option = getopt(args.argc(), args.argv(), "i:p:")) != -1 && ++guard < 20) {
      // gOptArg is looked at only for options that take a value; for others it may hold nothing
      // that belongs to them.
      bool takesValue = option == 'i' || option == 'p';
      got.push_back({option, takesValue ? std::string(gOptArg) : ""});
    }
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(got, c.results);
    EXPECT_EQ(gOptInd, c.optInd);
    EXPECT_EQ(errors, c.errors);
  }
}

// Options without a value, digits, and a "?" in the option string (never an option: it is no
// letter or digit, and it is not reported).
TEST(Getopt, OtherOptionStrings) {
  struct Case {
    const char* name;
    std::initializer_list<std::string> args;
    std::vector<Got> results;
    int optInd;
    std::string errors;
  };
  // In "-ab1p9" the first three letters take no value, so each is reported by itself, and p then
  // takes what is left of the word, "9". An unknown letter does not end its cluster: "-azb" still
  // yields b after the '?'.
  const Case cases[] = {
      {"cluster of plain options",
       {"prog", "-ab1p9"},
       {{'a', ""}, {'b', ""}, {'1', ""}, {'p', "9"}},
       2,
       ""},
      {"plain options then value",
       {"prog", "/a", "-bp", "7", "x"},
       {{'a', ""}, {'b', ""}, {'p', "7"}},
       4,
       ""},
      {"question mark in option string",
       {"prog", "-a?b"},
       {{'a', ""}, {'?', ""}, {'b', ""}},
       2,
       ""},
      {"unknown letter inside a cluster",
       {"prog", "-azb"},
       {{'a', ""}, {'?', ""}, {'b', ""}},
       2,
       "prog: illegal option -- z\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Args args(c.args);
    ResetGetopt();
    testing::internal::CaptureStderr();
    std::vector<Got> got;
    int option;
    int guard = 0;
    while ((option = getopt(args.argc(), args.argv(), "?ab1p:")) != -1 && ++guard < 20)
      got.push_back({option, option == 'p' ? std::string(gOptArg) : ""});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors);
    EXPECT_EQ(got, c.results);
    EXPECT_EQ(gOptInd, c.optInd);
  }
}

TEST(Getopt, ValuePointsIntoArguments) {
  Args args{"prog", "-p6712"};
  ResetGetopt();
  ASSERT_EQ(getopt(args.argc(), args.argv(), "i:p:"), 'p');
  // Compares addresses, not text: the value is the place just after "-p" in the caller's own
  // argument and no copy, so the arguments must outlive every use of gOptArg.
  EXPECT_EQ(gOptArg, args.argv()[1] + 2);
}

// A program folder of its own for each test. dir has to stay the first member, because the two
// paths below are built from it and members are initialised in the order of their declaration.
// Neither file is created here; a test that wants a profile writes it before it calls start().
struct ProgramRun {
  TempDir dir;
  std::string program = dir.file("jotpin2");
  std::string profile = dir.file("Jotpin2.INI");

  // Runs start-up as a new process would, with the program's path put before the given options. It
  // does not call LoadSettings, so a test that checks gSocket must do that itself afterwards.
  void start(std::initializer_list<std::string> options) {
    std::vector<std::string> all{program};
    all.insert(all.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Every process starts from these; an earlier test's start-up left its own.
    gAppName.set("Jotpin/2");
    gSocketString.set("6711");
    ResetGetopt();
    // The true asks for the layout beside the program, which keeps profile and logs inside the
    // temporary folder. The count comes from all, so it leaves out the closing null pointer.
    StartupWithPlaces(PlacesFor(dir.path().string(), true), static_cast<int>(all.size()),
                      argv.data(), sININames[S_SOCKET]);
  }
};

TEST(Startup, NoOptionsNoProfile) {
  ProgramRun run;
  run.start({});
  EXPECT_EQ(gDataPath.get(), run.dir.path().string() + "/");
  EXPECT_EQ(gINIFile.get(), run.profile);
  EXPECT_EQ(gAppName.get(), "Jotpin/2");
  EXPECT_EQ(gSocketString.get(), "6711");
  LoadSettings();
  EXPECT_EQ(gSocket.load(), 6711u);
}

TEST(Startup, PortOptionSelectsSection) {
  struct Case {
    std::initializer_list<std::string> options;
    const char* section;
    const char* socketString;
  };
  // The port is compared as text when the section is picked: "6711" keeps the plain section, but
  // "06711" gets one of its own although the number is the same. A word that is no option, such as
  // "foo", ends the options, so the port after it is not seen. A -p without a value leaves the
  // defaults.
  const Case cases[] = {
      {{"-p", "6712"}, "Jotpin/2_6712", "6712"},       {{"-p6712"}, "Jotpin/2_6712", "6712"},
      {{"/p", "6712"}, "Jotpin/2_6712", "6712"},       {{"-p", "6711"}, "Jotpin/2", "6711"},
      {{"-p", "06711"}, "Jotpin/2_06711", "06711"},    {{"foo", "-p", "6712"}, "Jotpin/2", "6711"},
      {{"-x", "-p", "6712"}, "Jotpin/2_6712", "6712"}, {{"-p"}, "Jotpin/2", "6711"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    gAppName.set("Jotpin/2");
    gSocketString.set("6711");
    ProgramRun run;
    // The cases with "-x" and with a bare "-p" make getopt write to stderr; the text is caught and
    // dropped, since the getopt tables check it.
    testing::internal::CaptureStderr();
    run.start(c.options);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(gAppName.get(), c.section);
    EXPECT_EQ(gSocketString.get(), c.socketString);
  }
}

// The toolkit's options and their values never reach the option reader: what it reads is the
// profile, section and port of the program's own options alone.
TEST(Startup, ToolkitOptionsAreNotReadAsProgramOptions) {
  struct Case {
    std::initializer_list<std::string> args;
    std::vector<std::string> seen;  // what the option reader is given after the program path
  };
  // Each kind of toolkit option must lose exactly its own words: "-style fusion" two,
  // "-style=fusion" one, and "-reverse" one because it takes no value. The program's own -p and -i
  // protect the word after them, so "-i -reverse" stays whole. After "--" nothing is removed.
  const Case cases[] = {
      {{"-platform", "xcb", "-p", "6712"}, {"-p", "6712"}},
      {{"-p", "6712", "-display", ":85"}, {"-p", "6712"}},
      {{"--platform", "offscreen", "-i", "a.ini"}, {"-i", "a.ini"}},
      {{"-reverse", "-style", "fusion", "-p6712"}, {"-p6712"}},
      {{"-style=fusion", "-stylesheet=x.qss", "-p", "6712"}, {"-p", "6712"}},
      {{"-qwindowgeometry", "300x200", "-name", "n", "-session", "s"}, {}},
      {{"-p", "-display"}, {"-p", "-display"}},  // the value of -p stays its value
      {{"-i", "-reverse", "-p", "6712"}, {"-i", "-reverse", "-p", "6712"}},
      {{"-platform"}, {}},  // no value left to take
      {{"--", "-platform", "xcb"}, {"--", "-platform", "xcb"}},
      {{"-pl", "-displays"}, {"-pl", "-displays"}},  // no toolkit option by those names
  };
  for (const Case& c : cases) {
    std::vector<std::string> all{"prog"};
    all.insert(all.end(), c.args.begin(), c.args.end());
    std::vector<char*> pointers;
    for (auto& a : all) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    // The result has the shape of an argument vector: the program name first and a null pointer
    // last. The checks on both ends come before the next step, which relies on them.
    const std::vector<char*> own =
        WithoutToolkitOptions(static_cast<int>(all.size()), pointers.data());
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own.front(), pointers.front());
    EXPECT_EQ(own.back(), nullptr);
    // Leaves out the program name and the closing null pointer; making a std::string from a null
    // pointer is undefined.
    std::vector<std::string> seen(own.begin() + 1, own.end() - 1);
    EXPECT_EQ(seen, c.seen);
  }

  // Through the start-up steps: "-platform xcb" is no port "latform", "-display :85" no profile
  // "splay".
  ProgramRun run;
  std::vector<std::string> all{run.program, "-platform", "xcb", "-display", ":85", "-p", "6712"};
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> own = WithoutToolkitOptions(static_cast<int>(all.size()), argv.data());
  ResetGetopt();
  testing::internal::CaptureStderr();
  // own.size() counts the closing null pointer, so one is taken off to get argc.
  StartupWithPlaces(PlacesFor(run.dir.path().string(), true), static_cast<int>(own.size()) - 1,
                    own.data(), sININames[S_SOCKET]);
  // Silence on stderr shows that the reader met no illegal letters, as it would have in the rest
  // of a toolkit option.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(gINIFile.get(), run.profile);
  EXPECT_EQ(gAppName.get(), "Jotpin/2_6712");
  EXPECT_EQ(StartupPortError(), "");
}

TEST(Startup, UnknownLongOptions) {
  struct Case {
    std::vector<std::string> args;
    const char* unknown;
  };
  // A long option counts as unknown only where an option is expected. In "-xi --x" the cluster
  // ends in i, so the next word is its value, while in "-p 6712 --port=6712" the value is already
  // used up and the last word is reported.
  const Case cases[] = {
      {{"prog", "--verison"}, "--verison"},
      {{"prog", "-p", "6712", "--port=6712"}, "--port=6712"},
      {{"prog", "--help"}, nullptr},
      {{"prog", "--version"}, nullptr},
      {{"prog", "--", "--verison"}, nullptr},  // after the end of the options
      {{"prog", "-p", "--verison"}, nullptr},  // the value of -p
      {{"prog", "-xi", "--x"}, nullptr},       // the value of the cluster's -i
      {{"prog", "foo", "--verison"}, nullptr},
      {{"prog", "-x"}, nullptr},  // a short one is told and passed over, as before
  };
  // Each case is copied because argv needs writable characters and the table is const. The copy
  // lives until the end of the round, so the pointer that comes back can still be read in the
  // comparison.
  for (Case c : cases) {
    std::vector<char*> argv;
    for (auto& a : c.args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const char* found = UnknownLongOption(static_cast<int>(c.args.size()), argv.data());
    // Null means that nothing unknown was found; it is turned into a text first, since a
    // std::string cannot be made from a null pointer.
    EXPECT_EQ(found == nullptr ? std::string("(none)") : std::string(found),
              c.unknown == nullptr ? std::string("(none)") : std::string(c.unknown))
        << c.args[1];
  }
}

// In the XDG folders a copy on a port other than 6711 keeps its logs in a folder of that port's
// own; beside the program the logs stay beside it, whatever the port.
TEST(Startup, LogFolderOfAnInstalledCopyFollowsItsPort) {
  struct Case {
    std::vector<std::string> options;
    bool portable;
    const char* logFolder;  // under the state folder, or beside the program when portable
  };
  const Case cases[] = {
      {{}, false, "jotpin2/"},
      {{"-p", "6711"}, false, "jotpin2/"},
      {{"-p", "6712"}, false, "jotpin2/6712/"},
      {{"-p6713"}, false, "jotpin2/6713/"},
      {{"-p", "../../x"}, false, "jotpin2/"},  // no port: refused later, never a folder
      {{"-p", "6712"}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? std::string("no options") : c.options.back());
    gAppName.set("Jotpin/2");
    TempDir dir;
    const std::string state = dir.file("state");
    const std::string program = dir.file("bin") + "/";
    // The lookup function stands in for the environment: it knows XDG_STATE_HOME alone and reports
    // every other name as unset, so the folders of the user who runs the tests play no part.
    const Places places = PlacesFor(program, c.portable, [&](const char* name) -> const char* {
      return std::string_view(name) == "XDG_STATE_HOME" ? state.c_str() : nullptr;
    });
    std::vector<std::string> all{program + "jotpin2"};
    all.insert(all.end(), c.options.begin(), c.options.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    PreparePlaces(places);
    ResetGetopt();
    StartupWithPlaces(places, static_cast<int>(all.size()), argv.data(), sININames[S_SOCKET]);
    // For "-p 6712" this is "jotpin2/6712/" under the state folder; with the portable layout it is
    // the program's folder, whatever the port.
    const std::string expected = c.portable ? program : state + "/" + c.logFolder;
    EXPECT_EQ(gDataPath.get(), expected);
    if (!c.portable) {
      EXPECT_TRUE(std::filesystem::is_directory(expected));
      // The comparison is exact: the folder must be open to its owner and to nobody else, so a
      // single group or other bit fails it.
      EXPECT_EQ(std::filesystem::status(expected).permissions(), std::filesystem::perms::owner_all);
      // This is where "../../x" would lead when joined to "state/jotpin2/": two steps up from
      // there is the temporary folder itself.
      EXPECT_FALSE(std::filesystem::exists(dir.file("x")));
    }
  }
  // The cases leave the section of a port behind in this global, so it is put back for tests that
  // do not set it themselves.
  gAppName.set("Jotpin/2");
}

TEST(Startup, PortListenedOnWithPortOption) {
  ProgramRun run;
  run.start({"-p", "6712"});
  LoadSettings();
  // Without that key the text of -p is itself the port. Once "Socket" is written to the section it
  // wins, and the port becomes 6800 although -p still says 6712.
  EXPECT_EQ(gSocket.load(), 6712u);  // the section Jotpin/2_6712 has no "Socket"
  WriteIniString("Jotpin/2_6712", "Socket", "6800", run.profile);
  LoadSettings();
  EXPECT_EQ(gSocket.load(), 6800u);
}

TEST(Startup, DefaultProfileSocketOnlyNamesTheSection) {
  ProgramRun run;
  WriteFileBytes(run.profile, "[Jotpin/2]\r\n  Socket=6712\r\n\r\n");
  run.start({});
  // The "Socket" of the default section is used here to pick a section, as -p would do. The
  // section it picks has no "Socket" of its own, and gSocketString keeps "6711", so the port
  // loaded below is 6711 and not 6712.
  EXPECT_EQ(gAppName.get(), "Jotpin/2_6712");
  LoadSettings();
  EXPECT_EQ(gSocket.load(), 6711u);
}

TEST(Startup, SecondProfileGivesThePortNotTheSection) {
  ProgramRun run;
  std::string second = run.dir.file("second.INI");
  WriteFileBytes(second, "[Jotpin/2]\r\n  Socket=6712\r\n\r\n");
  run.start({"-i", second});
  EXPECT_EQ(gINIFile.get(), second);
  // The section is chosen before the -i profile counts: the default profile does not exist here,
  // so the plain section stays. LoadSettings then reads that section from the second profile and
  // finds 6712 there.
  EXPECT_EQ(gAppName.get(), "Jotpin/2");
  LoadSettings();
  EXPECT_EQ(gSocket.load(), 6712u);
}

// The program's folder is that of the running file, whatever argv[0] says.
TEST(Startup, ProgramNameWithoutDirectory) {
  // There is no folder in this name, so one taken from argv[0] would be empty; the expected folder
  // is found through /proc/self/exe instead.
  std::string program = "jotpin2";
  char* argv[] = {program.data(), nullptr};
  ResetGetopt();
  StartupFromCommandLine(1, argv, sININames[S_SOCKET]);
  const std::string folder = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  EXPECT_EQ(gDataPath.get(), folder + "/");
  EXPECT_EQ(gINIFile.get(), folder + "/Jotpin2.INI");
  EXPECT_EQ(gAppName.get(), "Jotpin/2");
}

// Paths are never cut; the port text is.
TEST(Startup, LongPathsAreKeptWholeAndOverlongPortsCut) {
  ProgramRun run;
  // 5302 characters, more than Linux accepts for a path, so no such file can be opened; the test
  // only shows that the name arrives whole.
  std::string longPath = "/" + std::string(300, 'f') + "/" + std::string(5000, 'g');
  std::string longPort(20, '7');
  run.start({"-i", longPath, "-p", longPort});
  EXPECT_EQ(gINIFile.get(), longPath);
  // The port text holds 11 characters, so 20 sevens are cut to 11. The section name below is built
  // from the full option and keeps all 20.
  EXPECT_EQ(gSocketString.get(), std::string(11, '7'));
  EXPECT_EQ(gAppName.get(), "Jotpin/2_" + longPort);

  const std::string deepFolder = std::string(4000, 'd') + "/";
  std::string program = deepFolder + "jotpin2";
  char* argv[] = {program.data(), nullptr};
  ResetGetopt();
  // The same for the program's folder: 4001 characters go in, and both the data path and the
  // profile path must keep all of them.
  StartupWithPlaces(PlacesFor(deepFolder, true), 1, argv, sININames[S_SOCKET]);
  EXPECT_EQ(gDataPath.get(), deepFolder);
  EXPECT_EQ(gINIFile.get(), deepFolder + "Jotpin2.INI");
}

TEST(Startup, InformationOptions) {
  struct Case {
    std::initializer_list<std::string> args;
    const char* printed;  // "usage", "version" or "" (none: the program starts)
  };
  // The options must be walked as getopt walks them, or a value would be taken for a request: in
  // "-p -h" the "-h" is a value, but in "-ip --help" -i already has "p", so "--help" counts. Only
  // the exact words are accepted; "-hx" and "/h" print nothing.
  const Case cases[] = {
      {{"prog", "--help"}, "usage"},
      {{"prog", "-h"}, "usage"},
      {{"prog", "--version"}, "version"},
      {{"prog", "-p", "6712", "--help"}, "usage"},
      {{"prog", "-p6712", "-h"}, "usage"},
      {{"prog", "-x", "--version"}, "version"},
      {{"prog"}, ""},
      {{"prog", "-p", "6712"}, ""},
      {{"prog", "-p", "-h"}, ""},            // the value of -p
      {{"prog", "-i", "--help"}, ""},        // the value of -i
      {{"prog", "-xi", "--version"}, ""},    // the value of the cluster's -i
      {{"prog", "-ip", "--help"}, "usage"},  // -i took "p"
      {{"prog", "foo", "--help"}, ""},       // the options ended
      {{"prog", "--", "-h"}, ""},
      {{"prog", "-hx"}, ""},
      {{"prog", "/h"}, ""},
  };
  for (const Case& c : cases) {
    Args args(c.args);
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    const bool printed = PrintInformationOption(args.argc(), args.argv(), out);
    // The stream was just written to, and C requires a repositioning before it may be read; it
    // also brings the reader back to the first byte.
    std::rewind(out);
    std::string text;
    char buf[512];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) text.append(buf, n);
    std::fclose(out);
    const std::string kind = c.printed;
    EXPECT_EQ(printed, !kind.empty());
    if (kind == "usage") {
      // rfind with position 0 can match only at the very start, so this tests for a prefix; the
      // lines after it are checked by two samples.
      EXPECT_EQ(text.rfind("Usage: jotpin2 [-i PROFILE] [-p PORT]\n", 0), 0u) << text;
      EXPECT_NE(text.find("XDG_CONFIG_HOME"), std::string::npos);
      EXPECT_NE(text.find("jotpin2(1)"), std::string::npos);
    } else if (kind == "version") {
      // The version macro has to be a string literal, because it is joined to its neighbours by
      // the compiler.
      EXPECT_EQ(text, "jotpin2 " JOTPIN2_TEST_VERSION "\n");
    } else {
      EXPECT_EQ(text, "");
    }
  }
}

TEST(Startup, PortTexts) {
  // Only digits are accepted, with no sign and no blanks, which is stricter than TextToNumber.
  // Leading zeros are allowed up to 11 characters in all: ten zeros and a 1 pass as port 1, while
  // eleven zeros and a 1 are refused.
  const std::pair<const char*, bool> cases[] = {
      {"6711", true},        {"1", true},
      {"65535", true},       {"06711", true},
      {"0", false},          {"65536", false},
      {"99999", false},      {"-5", false},
      {"abc", false},        {"", false},
      {" 6712", false},      {"6712 ", false},
      {"+6712", false},      {"67x12", false},
      {"00000000001", true}, {"000000000001", false},  // longer than the -p text may be
  };
  for (auto [text, ok] : cases) EXPECT_EQ(IsPortText(text), ok) << "'" << text << "'";
}

// Every way of naming the port is checked before a window opens: the -p text, the "Socket" of
// the default section when it picked the section, and the "Socket" the main window will read.
TEST(Startup, PortThatIsNoPortIsRefused) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::string profile;      // beside the program
    std::string error;        // "%s" stands for the path of the profile it names
    std::string second = {};  // the -i profile; "%s" in an option stands for its path
  };
  const std::string kRange = ": a number from 1 to 65535";
  // A bad "Socket" matters only if it would be used. With "-p 6713" the section is Jotpin/2_6713,
  // so the "abc" in the default section is never reached and there is no error. An error from a
  // profile names its path, section and key; one from -p gives just the text.
  const Case cases[] = {
      {"a port", {"-p", "6712"}, "", ""},
      {"no port at all", {}, "", ""},
      {"letters", {"-p", "abc"}, "", "invalid port 'abc'" + kRange},
      {"zero", {"-p", "0"}, "", "invalid port '0'" + kRange},
      {"negative", {"-p", "-5"}, "", "invalid port '-5'" + kRange},
      {"too large", {"-p", "99999"}, "", "invalid port '99999'" + kRange},
      {"attached", {"-p65536"}, "", "invalid port '65536'" + kRange},
      {"-p wins over the profile",
       {"-p", "abc"},
       "[Jotpin/2]\r\n  Socket=6712\r\n\r\n",
       "invalid port 'abc'" + kRange},
      {"default section's Socket",
       {},
       "[Jotpin/2]\r\n  Socket=abc\r\n\r\n",
       "invalid port 'abc' in %s [Jotpin/2] key Socket" + kRange},
      {"default section's Socket, replaced by -p",
       {"-p", "6713"},
       "[Jotpin/2]\r\n  Socket=abc\r\n\r\n",
       ""},
      {"the port section's Socket",
       {"-p", "6712"},
       "[Jotpin/2_6712]\r\n  Socket=70000\r\n\r\n",
       "invalid port '70000' in %s [Jotpin/2_6712] key Socket" + kRange},
      {"the -i profile's Socket",
       {"-i", "%s"},
       "",
       "invalid port '0' in %s [Jotpin/2] key Socket" + kRange,
       "[Jotpin/2]\r\n  Socket=0\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gAppName.set("Jotpin/2");
    gSocketString.set("6711");
    gINIFile.set("Jotpin2.INI");
    ProgramRun run;
    const std::string second = run.dir.file("second.INI");
    if (!c.profile.empty()) WriteFileBytes(run.profile, c.profile);
    if (!c.second.empty()) WriteFileBytes(second, c.second);
    std::vector<std::string> all{run.program};
    // Only an option that is exactly "%s" is replaced; the path is not known when the table is
    // written, since each round has a temporary folder of its own.
    for (const std::string& o : c.options) all.push_back(o == "%s" ? second : o);
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Every process starts from these; an earlier test's start-up left its own.
    gAppName.set("Jotpin/2");
    gSocketString.set("6711");
    ResetGetopt();
    StartupWithPlaces(PlacesFor(run.dir.path().string(), true), static_cast<int>(all.size()),
                      argv.data(), sININames[S_SOCKET]);
    std::string expected = c.error;
    // The error names the profile that holds the bad key: the -i profile if the case has one,
    // otherwise the one beside the program. Cases without "%s" are compared as they stand.
    if (const auto at = expected.find("%s"); at != std::string::npos)
      expected.replace(at, 2, c.second.empty() ? run.profile : second);
    // Asked only after start-up, which has by then settled the profile, the section and the port
    // text that the answer depends on.
    EXPECT_EQ(StartupPortError(), expected);
  }
}

}  // namespace
