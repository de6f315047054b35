// A profile that cannot be written is told once per run, with the file and the reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/log.h"
#include "foundation/profile_failure.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "support/support.h"

namespace {

struct Told {
  std::string file;
  std::string reason;
};

class ProfileFailureTest : public testing::Test {
 protected:
  void SetUp() override {
    gDataPath.set(dir_.path().string() + "/");
    gDebugLog.set("Yes");
    ResetLogState();
    // The report is made once per run, so without this reset a failure told in an earlier test of
    // the same process would silence the one expected here.
    ResetProfileFailureReport();
    SetProfileFailureHandler([this](const std::string& file, const std::string& reason) {
      told_.push_back({file, reason});
    });
  }
  void TearDown() override {
    // The handler captures this fixture, so it is taken away before told_ is destroyed.
    SetProfileFailureHandler({});
    ResetProfileFailureReport();
    gINIFile.set("Jotpin2.INI");
  }
  TempDir dir_;
  std::vector<Told> told_;
};

TEST_F(ProfileFailureTest, CodesPassThroughAndOnlyTheFirstFailureIsTold) {
  EXPECT_EQ(CheckProfileWrite(0, "a.INI"), 0);
  EXPECT_EQ(CheckProfileWrite(3, "a.INI"), 3);
  EXPECT_TRUE(told_.empty());
  // Failures are errno values with the sign turned: on Linux -13 is EACCES and -28 is ENOSPC. Both
  // codes come back unchanged, but the second adds no entry to told_ although its reason differs.
  // The codes 0 and 3 above are no failures.
  EXPECT_EQ(CheckProfileWrite(-13, "/etc/a.INI"), -13);
  EXPECT_EQ(CheckProfileWrite(-28, "/etc/a.INI"), -28);
  ASSERT_EQ(told_.size(), 1u);
  EXPECT_EQ(told_[0].file, "/etc/a.INI");
  EXPECT_EQ(told_[0].reason, "Permission denied");
  const std::string log = ReadFileBytes(dir_.file("JOTPIN2.DBG"));
  EXPECT_NE(log.find("Profile not written: /etc/a.INI: Permission denied\r\n"), std::string::npos)
      << log;
}

TEST_F(ProfileFailureTest, SettingsAndAddressBookWritesInAMissingFolder) {
  const std::string profile = dir_.file("missing/Jotpin2.INI");
  gINIFile.set(profile);
  // Nothing creates the folder "missing", so both writers fail with ENOENT. One entry for two
  // failed writes shows that they share one report.
  EXPECT_NE(PutString(S_BEEP, "No"), 0u);
  EXPECT_NE(PutStringN("NameCount", "0"), 0u);
  ASSERT_EQ(told_.size(), 1u);
  EXPECT_EQ(told_[0].file, profile);
  EXPECT_EQ(told_[0].reason, "No such file or directory");
}

TEST_F(ProfileFailureTest, AWritableProfileTellsNothing) {
  gINIFile.set(dir_.file("Jotpin2.INI"));
  EXPECT_EQ(PutString(S_BEEP, "No"), 0u);
  EXPECT_TRUE(told_.empty());
}

}  // namespace
