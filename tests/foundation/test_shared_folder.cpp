// Files in a folder that another user can write: what that user planted there (links, files of
// theirs, files others can write) is refused, told once, and never written through; the user's
// own link to a profile elsewhere still works. The other user is a real second uid.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/debug_log_writer.h"
#include "foundation/log.h"
#include "foundation/profile.h"
#include "foundation/profile_failure.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "support/support.h"

namespace {

constexpr int kOtherUid = 4242;

class SharedFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
    if (!std::filesystem::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is not installed";
    // A group folder: everyone may create files in it, and it has no sticky bit.
    shared_ = dir_.path() / "shared";
    std::filesystem::create_directory(shared_);
    ::chmod(dir_.path().c_str(), 0755);
    ::chmod(shared_.c_str(), 0777);
    victim_ = dir_.file("victim.sh");
    WriteFileBytes(victim_, kVictim);
    gDataPath.set(shared_.string() + "/");
    gDebugLog.set("Yes");
    gLogJotpin.set("Yes");
    ResetLogState();
    SetFileRefusalHandler([this](const std::string& file, const std::string& why) {
      told_.push_back(file + " " + why);
    });
  }
  void TearDown() override {
    SetFileRefusalHandler({});
    SetNoteLogTroubleHandler({});
  }
  // Runs a shell command as the other user.
  static void AsOtherUser(const std::string& command) {
    const std::string line = "/usr/bin/setpriv --reuid=" + std::to_string(kOtherUid) +
                             " --regid=" + std::to_string(kOtherUid) +
                             " --clear-groups -- /bin/sh -c '" + command + "'";
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
  }
  std::string shared(const std::string& name) const { return (shared_ / name).string(); }
  // A group folder of its own for the next case of a table: each refusal is told once in a run.
  std::filesystem::path nextCaseFolder() {
    const std::filesystem::path folder = shared_ / std::to_string(++cases_);
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 0777);
    return folder;
  }
  std::size_t toldOf(const std::string& file) const {
    std::size_t n = 0;
    for (const auto& t : told_) n += t.rfind(file + " ", 0) == 0;
    return n;
  }

  static constexpr const char* kVictim = "# the user's own file\n";
  TempDir dir_;
  std::filesystem::path shared_;
  int cases_ = 0;
  std::string victim_;
  std::vector<std::string> told_;
};

TEST_F(SharedFolderTest, LogsNeverFollowAnotherUsersLinkNorUseTheirFiles) {
  struct Case {
    const char* log;
    std::string plant;  // as the other user, in the shared folder
    bool plantedFile;   // a file of theirs, which must get no note
    const char* why;
  } cases[] = {
      {"JOTPIN2.LOG", "rm -f JOTPIN2.LOG && ln -s " + victim_ + " JOTPIN2.LOG", false,
       "is a symbolic link"},
      {"JOTPIN2.DBG", "rm -f JOTPIN2.DBG && ln -s " + victim_ + " JOTPIN2.DBG", false,
       "is a symbolic link"},
      {"JOTPIN2.LOG", "rm -f JOTPIN2.LOG && touch JOTPIN2.LOG && chmod 0666 JOTPIN2.LOG", true,
       "belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plant);
    const std::filesystem::path folder = nextCaseFolder();
    const std::string log = (folder / c.log).string();
    gDataPath.set(folder.string() + "/");
    ResetLogState();
    told_.clear();
    std::vector<std::string> troubles;
    SetNoteLogTroubleHandler([&](const NoteLogTrouble& t) { troubles.push_back(t.reason); });
    // The run has begun with files of its own; then the other user swaps one.
    MsgLog("Starting");
    JotpinLog("first\r\n");
    FlushDebugLog();
    AsOtherUser("cd " + folder.string() + " && " + c.plant);
    for (int i = 0; i < 2; ++i) {
      MsgLog("Name = Mallory\n. ~/.evil");
      JotpinLog("<<<--- Received Jotpin !\r\nMallory\r\nevil text\r\n");
      FlushNoteLog();
      FlushDebugLog();
    }
    SetNoteLogTroubleHandler({});
    EXPECT_EQ(ReadFileBytes(victim_), kVictim);
    if (c.plantedFile) {
      EXPECT_EQ(ReadFileBytes(log), "") << "the other user can read the notes";
    }
    if (std::string(c.log) == "JOTPIN2.LOG") {
      // The note log's own notice says why, and its debug line names the file.
      EXPECT_EQ(troubles, std::vector<std::string>{c.why});
      EXPECT_NE(ReadFileBytes((folder / "JOTPIN2.DBG").string())
                    .find("File not used: " + log + " " + c.why),
                std::string::npos);
    } else {
      EXPECT_EQ(told_, std::vector<std::string>{log + " " + c.why});
    }
  }
}

TEST_F(SharedFolderTest, AProfileOfAnotherUserIsNeitherReadNorRewritten) {
  struct Case {
    std::string plant;
    std::string why;
  } cases[] = {
      {"ln -s " + victim_ + " Jotpin2.INI", "is a link made by another user"},
      {"printf \"" + std::string("[Jotpin/2]\\r\\n  MyName=Mallory\\r\\n") +
           "\" > Jotpin2.INI && chmod 0666 Jotpin2.INI",
       "belongs to another user"},
      {"touch Jotpin2.INI.lock", "belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plant);
    const std::filesystem::path folder = nextCaseFolder();
    const auto shared = [&](const std::string& name) { return (folder / name).string(); };
    told_.clear();
    AsOtherUser("cd " + folder.string() + " && " + c.plant);
    const bool lockOnly = c.plant.rfind("touch", 0) == 0;
    if (lockOnly) WriteFileBytes(shared("Jotpin2.INI"), "[Jotpin/2]\r\n  MyName=Me\r\n");
    const std::string before = ReadFileBytes(shared("Jotpin2.INI"));
    std::string name;
    GetIniString("Jotpin/2", "MyName", "default", name, 64, shared("Jotpin2.INI"));
    EXPECT_EQ(name, lockOnly ? "Me" : "default") << "a planted profile was read";
    EXPECT_LT(WriteIniString("Jotpin/2", "MyName", "Victim", shared("Jotpin2.INI")), 0);
    EXPECT_EQ(ReadFileBytes(victim_), kVictim);
    if (!std::filesystem::is_symlink(shared("Jotpin2.INI"))) {
      EXPECT_EQ(ReadFileBytes(shared("Jotpin2.INI")), before);
    }
    const std::string file = lockOnly ? shared("Jotpin2.INI.lock") : shared("Jotpin2.INI");
    EXPECT_EQ(toldOf(file), 1u);
    if (!told_.empty()) {
      EXPECT_EQ(told_.front(), file + " " + c.why);
    }
  }
}

// The user's own link to a profile kept elsewhere is read and written through, as before.
TEST_F(SharedFolderTest, TheUsersOwnLinkToAProfileElsewhereKeepsWorking) {
  const std::string real = dir_.file("real.ini");
  WriteFileBytes(real, "[Jotpin/2]\r\n  MyName=Me\r\n");
  std::filesystem::create_symlink(real, shared("Jotpin2.INI"));
  std::string name;
  EXPECT_EQ(GetIniString("Jotpin/2", "MyName", "default", name, 64, shared("Jotpin2.INI")), 0);
  EXPECT_EQ(name, "Me");
  EXPECT_EQ(WriteIniString("Jotpin/2", "MyName", "Still me", shared("Jotpin2.INI")), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(shared("Jotpin2.INI")));
  EXPECT_NE(ReadFileBytes(real).find("MyName=Still me"), std::string::npos);
  EXPECT_TRUE(told_.empty());
}

}  // namespace
