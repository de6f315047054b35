// Where the files live: beside a writable program, else in the XDG folders; the program's folder
// from the running file; folders made 0700; the starting profile copied in once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "foundation/places.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;

// Works out where settings, logs and history belong, and checks what gets created there. PlacesFor
// turns a program folder, a portable flag and an environment lookup into paths, and the tests feed
// it made-up environments so that the results don't depend on the machine. PreparePlaces then acts
// on those paths, so the tests that call it point HOME or the program folder at temporary folders.
// ProgramInstalled and KeepsFilesBeside are tried on a folder tree built up step by step.
EnvironmentLookup Environment(const std::map<std::string, std::string>& values) {
  // The lookup holds its own copy of the map, so it does not rely on the caller's map staying
  // alive. A returned pointer points into that copy and lasts no longer than it does. A name that
  // is not in the map gives null, as getenv does.
  return [values](const char* name) -> const char* {
    auto it = values.find(name);
    return it == values.end() ? nullptr : it->second.c_str();
  };
}

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  // A failed stat is reported but does not stop the test; the zeroed struct then gives mode 0.
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  // The mask drops the file type but keeps the set-id and sticky bits, so a comparison with 0700
  // also fails if one of those is set.
  return st.st_mode & 07777;
}

TEST(Places, ProgramFolderIsThatOfTheRunningFileWhateverItsName) {
  // On Linux this link leads to the running test program itself, so the expected folder owes
  // nothing to argv[0], which the loop below varies.
  const std::string expected = fs::canonical("/proc/self/exe").parent_path().string() + "/";
  for (const char* argv0 : {"jotpin2", "/elsewhere/jotpin2", "", "relative/dir/name"}) {
    SCOPED_TRACE(argv0);
    EXPECT_EQ(ProgramFolder(argv0), expected);
  }
  EXPECT_EQ(ProgramFolder(nullptr), expected);
}

TEST(Places, BesideAWritableProgram) {
  // XDG_CONFIG_HOME is set here to show that the portable flag overrides it. The folder is passed
  // without its final slash, which dataPath must add.
  const Places p = PlacesFor("/opt/copy", true, Environment({{"XDG_CONFIG_HOME", "/x"}}));
  EXPECT_TRUE(p.portable);
  EXPECT_EQ(p.dataPath, "/opt/copy/");
  EXPECT_EQ(p.profile, "/opt/copy/Jotpin2.INI");
  EXPECT_EQ(p.startingProfile, "");
  EXPECT_EQ(p.history, "/opt/copy/history.sqlite");
}

TEST(Places, XdgFoldersForAProgramThatCannotWriteItsFolder) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    const char* profile;
    const char* dataPath;
    const char* history;
  };
  const Case cases[] = {
      {"both set",
       {{"HOME", "/home/pat"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_STATE_HOME", "/st/"}},
       "/cfg/jotpin2/Jotpin2.INI",
       "/st/jotpin2/",
       "/home/pat/.local/share/jotpin2/history.sqlite"},
      {"defaults under home",
       {{"HOME", "/home/pat"}},
       "/home/pat/.config/jotpin2/Jotpin2.INI",
       "/home/pat/.local/state/jotpin2/",
       "/home/pat/.local/share/jotpin2/history.sqlite"},
      {"data home set",
       {{"HOME", "/home/pat"}, {"XDG_DATA_HOME", "/d"}},
       "/home/pat/.config/jotpin2/Jotpin2.INI",
       "/home/pat/.local/state/jotpin2/",
       "/d/jotpin2/history.sqlite"},
      {"empty and relative values are not used",
       {{"HOME", "/home/pat/"},
        {"XDG_CONFIG_HOME", ""},
        {"XDG_STATE_HOME", "rel"},
        {"XDG_DATA_HOME", "d"}},
       "/home/pat/.config/jotpin2/Jotpin2.INI",
       "/home/pat/.local/state/jotpin2/",
       "/home/pat/.local/share/jotpin2/history.sqlite"},
  };
  // Two details are easy to break: "/st/" must give "/st/jotpin2/" without a doubled slash, and
  // "rel" must fall back to the folder under HOME instead of being joined to the current folder.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Places p = PlacesFor("/usr/bin/", false, Environment(c.env));
    EXPECT_FALSE(p.portable);
    EXPECT_EQ(p.profile, c.profile);
    EXPECT_EQ(p.dataPath, c.dataPath);
    EXPECT_EQ(p.history, c.history);
    EXPECT_EQ(p.startingProfile, "/usr/bin/Jotpin2.INI");
  }
}

TEST(Places, WithoutHomeTheUsersHomeFolderFromThePasswordFile) {
  const Places p = PlacesFor("/usr/bin/", false, Environment({}));
  // The home folder depends on the account that runs the test, so only an absolute start and the
  // fixed tail can be checked.
  EXPECT_EQ(p.profile.substr(0, 1), "/");
  EXPECT_NE(p.profile.find("/.config/jotpin2/Jotpin2.INI"), std::string::npos) << p.profile;
}

TEST(Places, FolderWritable) {
  TempDir dir;
  EXPECT_TRUE(FolderWritable(dir.path().string() + "/"));
  EXPECT_FALSE(FolderWritable(dir.file("missing") + "/"));
}

// An installed program keeps its files in the XDG folders even where its folder is writable
// (installed by root and run by root, or installed under ~/.local).
TEST(Places, AnInstalledProgramDoesNotKeepItsFilesBesideItself) {
  TempDir prefix;
  fs::create_directories(prefix.path() / "bin");
  const std::string bin = prefix.file("bin") + "/";
  EXPECT_FALSE(ProgramInstalled(bin));
  EXPECT_TRUE(KeepsFilesBeside(bin));
  // A desktop entry of whatever name does not make an installation.
  fs::create_directories(prefix.path() / "share/applications");
  WriteFileBytes(prefix.file("share/applications/org.jotpin.jotpin2.desktop"), "[Desktop Entry]\n");
  EXPECT_FALSE(ProgramInstalled(bin));
  fs::create_directories(prefix.path() / "share/doc/jotpin2");
  WriteFileBytes(prefix.file("share/doc/jotpin2/copyright"), "Files: *\n");
  EXPECT_TRUE(ProgramInstalled(bin));
  EXPECT_TRUE(ProgramInstalled(prefix.file("bin")));  // without the trailing separator
  EXPECT_FALSE(KeepsFilesBeside(bin));
  EXPECT_FALSE(KeepsFilesBeside(prefix.file("missing") + "/"));
}

TEST(Places, PrepareMakesPrivateFoldersAndCopiesTheStartingProfileOnce) {
  TempDir home;
  TempDir program;
  const std::string starting = program.file("Jotpin2.INI");
  WriteFileBytes(starting, "[Jotpin/2]\r\n  MyName=Pat\r\n\r\n");
  const Places p =
      PlacesFor(program.path().string(), false, Environment({{"HOME", home.path().string()}}));
  PreparePlaces(p);
  // The parent folder did not exist either, so it must be made private as well, not just the last
  // folder of the path.
  EXPECT_EQ(ModeOf(home.file(".config")), 0700u);
  EXPECT_EQ(ModeOf(home.file(".config/jotpin2")), 0700u);
  EXPECT_EQ(ModeOf(home.file(".local/state/jotpin2")), 0700u);
  EXPECT_EQ(ReadFileBytes(p.profile), ReadFileBytes(starting));

  // The user's own profile is never replaced by the one beside the program.
  WriteFileBytes(p.profile, "[Jotpin/2]\r\n  MyName=Lee\r\n\r\n");
  PreparePlaces(p);
  EXPECT_EQ(ReadFileBytes(p.profile), "[Jotpin/2]\r\n  MyName=Lee\r\n\r\n");
  // Nothing else was left in the folder (no temporary copies).
  int files = 0;
  // The iterator leaves out "." and "..", so a count of one is the profile alone.
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(home.file(".config/jotpin2")))
    ++files;
  EXPECT_EQ(files, 1);
}

TEST(Places, PrepareWithoutStartingProfileMakesNoProfile) {
  TempDir home;
  TempDir program;
  const Places p =
      PlacesFor(program.path().string(), false, Environment({{"HOME", home.path().string()}}));
  PreparePlaces(p);
  EXPECT_TRUE(fs::is_directory(home.file(".config/jotpin2")));
  EXPECT_FALSE(fs::exists(p.profile));
}

TEST(Places, PrepareLeavesAPortableCopyAlone) {
  TempDir program;
  PreparePlaces(PlacesFor(program.path().string(), true));
  EXPECT_TRUE(fs::is_empty(program.path()));
}

}  // namespace
