// The files beside a profile: one writer at a time through the lock file, only regular files
// of sane size read, and temporary copies of killed writes cleaned up at start-up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "foundation/names.h"
#include "foundation/profile.h"
#include "foundation/profile_files.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "support/support.h"

namespace {

constexpr const char* kSection = "Jotpin/2_Names";

// Each round writes one key of its own: a single write, or a batch that reads and writes.
void WriteRounds(const std::string& file, char who, int rounds, bool batch) {
  for (int i = 0; i < rounds; ++i) {
    const std::string key = std::string(1, who) + std::to_string(i);
    if (batch) {
      ProfileBatch b(file);
      std::string out;
      b.get(kSection, "Seed", "", out, 64);
      if (b.write(kSection, key, "v") < 0 || b.commit() != 0) _exit(2);
    } else if (WriteIniString(kSection, key, "v", file) < 0) {
      _exit(2);
    }
  }
}

// Two processes share one profile and write at the same moment, `rounds` keys each; the second
// reaches it by `secondPath` when given (a symbolic link to it).
void TwoWritersAtOnce(const std::string& file, int rounds, bool firstBatch, bool secondBatch,
                      const std::string& secondPath = {}) {
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> children;
  for (const auto& [who, batch] : {std::pair{'A', firstBatch}, std::pair{'B', secondBatch}}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(go[1]);
      char c;
      // Both start when the parent closes its end.
      while (::read(go[0], &c, 1) < 0) {
      }
      WriteRounds(who == 'B' && !secondPath.empty() ? secondPath : file, who, rounds, batch);
      _exit(0);
    }
    children.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
}

TEST(ProfileLock, TwoProcessesWritingAtOnceLoseNoWrite) {
  constexpr int kRounds = 150;
  struct Case {
    const char* name;
    bool firstBatch;
    bool secondBatch;
    bool secondThroughLink;  // one writer names a symbolic link in another folder
  } cases[] = {
      {"single writes", false, false, false},
      {"batches", true, true, false},
      {"a batch beside single writes", true, false, false},
      {"single writes through a link and its target", false, false, true},
      {"batches through a link and its target", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir.file("Jotpin2.INI");
    WriteFileBytes(file, "[Jotpin/2_Names]\r\n  Seed=1\r\n\r\n");
    std::string link;
    if (c.secondThroughLink) {
      std::filesystem::create_directory(dir.path() / "elsewhere");
      link = dir.file("elsewhere/Profile.INI");
      std::filesystem::create_symlink(file, link);
    }
    TwoWritersAtOnce(file, kRounds, c.firstBatch, c.secondBatch, link);
    int lost = 0;
    for (char who : {'A', 'B'})
      for (int i = 0; i < kRounds; ++i) {
        std::string out;
        if (GetIniString(kSection, std::string(1, who) + std::to_string(i), "", out, 8, file) != 0)
          ++lost;
      }
    EXPECT_EQ(lost, 0) << "writes undone by the other process";
    std::string seed;
    EXPECT_EQ(GetIniString(kSection, "Seed", "", seed, 8, file), 0);
  }
}

// The windows read the address book while another copy may be writing the profile: the reads
// take no lock, so a writer that keeps it (here: for as long as the lock's wait could last) holds
// up no read, and the read sees the file as it stands.
TEST(ProfileLock, AddressBookReadWhileAWriterHoldsTheLock) {
  TempDir dir;
  gINIFile.set(dir.file("Jotpin2.INI"));
  ASSERT_EQ(PutStringN(NumberedKey("Name", 1), "Ann Lee"), 0u);
  ASSERT_EQ(PutStringN(NumberedKey("Host", 1), "10.1.2.3"), 0u);
  const ULONG wait = gProfileLockWaitMs.exchange(600'000);
  std::optional<ProfileLock> writer(std::in_place, gINIFile.get());
  ASSERT_TRUE(writer->held());
  std::future<std::vector<NameEntry>> read = std::async(std::launch::async, ReadNameEntries);
  const bool readWhileHeld = read.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  writer.reset();
  gProfileLockWaitMs = wait;
  EXPECT_TRUE(readWhileHeld) << "the read waited for the writer's lock";
  const std::vector<NameEntry> entries = read.get();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "Ann Lee");
  EXPECT_EQ(entries[0].host, "10.1.2.3");
  // A batch that only reads writes nothing.
  ProfileBatch reader(gINIFile.get(), ProfileBatch::ReadOnly{});
  EXPECT_EQ(reader.write(kSection, "NameCount", "9"), -EPERM);
  EXPECT_EQ(reader.commit(), 0);
  std::string count;
  EXPECT_EQ(GetIniString(kSection, "NameCount", "", count, 8, gINIFile.get()), 3);
}

// A copy that died while it held the lock (killed in the middle of a save) leaves the lock file
// behind but never the lock: the next writer takes it and writes.
TEST(ProfileLock, APartnerThatDiedHoldingTheLockLeavesItFree) {
  TempDir dir;
  const std::string file = dir.file("Jotpin2.INI");
  ASSERT_EQ(WriteIniString(kSection, "Seed", "1", file), 0);
  int held[2];
  ASSERT_EQ(::pipe(held), 0);
  const pid_t partner = ::fork();
  ASSERT_GE(partner, 0);
  if (partner == 0) {
    ::close(held[0]);
    ProfileLock lock(file);
    const char c = lock.held() ? 'y' : 'n';
    if (::write(held[1], &c, 1) != 1) _exit(2);
    for (;;) ::pause();  // killed while holding it
  }
  ::close(held[1]);
  char c = 0;
  ASSERT_EQ(::read(held[0], &c, 1), 1);
  ::close(held[0]);
  ASSERT_EQ(c, 'y');
  ASSERT_EQ(::kill(partner, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(partner, &status, 0), partner);
  ASSERT_TRUE(WIFSIGNALED(status));
  {
    ProfileLock lock(file);
    EXPECT_TRUE(lock.held()) << "error " << lock.error();
  }
  ProfileBatch batch(file);
  ASSERT_EQ(batch.write(kSection, "After", "2"), 0);
  EXPECT_EQ(batch.commit(), 0);
  std::string after;
  EXPECT_EQ(GetIniString(kSection, "After", "", after, 8, file), 0);
}

TEST(ProfileLock, LockFileBesideTheProfile) {
  TempDir dir;
  const std::string file = dir.file("Jotpin2.INI");
  ASSERT_EQ(WriteIniString("Jotpin/2", "Beep", "No", file), 0);
  struct stat st {};
  ASSERT_EQ(::stat((file + ".lock").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(st.st_mode & 077, 0u) << "others could hold the lock";
}

// Things that are not a profile file: never read, never replaced, and reading does not wait.
TEST(ProfileReader, TakesRegularFilesOnly) {
  TempDir dir;
  gDataPath.set(dir.path().string() + "/");
  gDebugLog.set("Yes");
  ResetLogState();
  const std::string fifo = dir.file("fifo.INI");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir.file("folder.INI");
  std::filesystem::create_directory(folder);
  // Larger than the cap without using the disk.
  const std::string huge = dir.file("huge.INI");
  WriteFileBytes(huge, "[Jotpin/2]\r\n  Beep=No\r\n\r\n");
  std::filesystem::resize_file(huge, (std::uintmax_t{16} << 20) + 1);
  for (const std::string& file : {std::string("/dev/zero"), fifo, folder, huge}) {
    SCOPED_TRACE(file);
    std::string out;
    EXPECT_EQ(GetIniString("Jotpin/2", "Beep", "Yes", out, 8, file), 1);
    EXPECT_EQ(out, "Yes");
    EXPECT_LT(WriteIniString("Jotpin/2", "Beep", "No", file), 0);
    ProfileBatch batch(file);
    EXPECT_EQ(batch.get("Jotpin/2", "Beep", "Yes", out, 8), 1);
    EXPECT_LT(batch.write("Jotpin/2", "Beep", "No"), 0);
    EXPECT_EQ(batch.commit(), 0) << "nothing to write";
  }
  struct stat st {};
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(std::filesystem::file_size(huge), (std::uintmax_t{16} << 20) + 1);
  const std::string debug = ReadFileBytes(dir.file("JOTPIN2.DBG"));
  EXPECT_NE(debug.find("Profile /dev/zero is not a regular file - not read, defaults used\r\n"),
            std::string::npos)
      << debug;
  EXPECT_NE(debug.find("Profile " + huge + " is larger than 16 MiB - not read, defaults used"),
            std::string::npos)
      << debug;
}

TEST(ProfileReader, FileAtTheCapIsRead) {
  TempDir dir;
  const std::string file = dir.file("Jotpin2.INI");
  std::string bytes = "[Jotpin/2]\r\n  Beep=No\r\n\r\n";
  bytes += std::string((std::size_t{16} << 20) - bytes.size() - 2, ';') + "\r\n";
  WriteFileBytes(file, bytes);
  std::string out;
  EXPECT_EQ(GetIniString("Jotpin/2", "Beep", "Yes", out, 8, file), 0);
  EXPECT_EQ(out, "No");
}

TEST(ProfileCopies, NamesOfTemporaryCopies) {
  EXPECT_TRUE(IsProfileCopyName("Jotpin2.INI", "Jotpin2.INI.tmp123.0"));
  EXPECT_TRUE(IsProfileCopyName("Jotpin2.INI", ProfileCopyName("Jotpin2.INI", 77, 12)));
  for (const char* other :
       {"Jotpin2.INI", "Jotpin2.INI.lock", "Jotpin2.INI.tmp", "Jotpin2.INI.tmp1",
        "Jotpin2.INI.tmp1.", "Jotpin2.INI.tmp.1", "Jotpin2.INI.tmpx.1", "Jotpin2.INI.tmp1.2.bak",
        "Other.INI.tmp1.2", "XJotpin2.INI.tmp1.2", "Jotpin2.INI.tmp-1.2"})
    EXPECT_FALSE(IsProfileCopyName("Jotpin2.INI", other)) << other;
}

// What a write killed between creating its copy and renaming it leaves behind is removed at
// the next start; everything else in the folder stays.
TEST(ProfileCopies, StaleCopiesRemovedAtStartUp) {
  TempDir dir;
  const std::string file = dir.file("Jotpin2.INI");
  WriteFileBytes(file, "[Jotpin/2]\r\n  Beep=No\r\n\r\n");
  const std::vector<std::string> stale = {"Jotpin2.INI.tmp4242.0", "Jotpin2.INI.tmp1.17"};
  for (const auto& name : stale) WriteFileBytes(dir.file(name), "[Jotpin/2]\r\n");
  const std::vector<std::string> kept = {"Jotpin2.INI.bak", "Jotpin2.INI.tmp12", "Other.INI.tmp1.1",
                                         "notes.txt"};
  for (const auto& name : kept) WriteFileBytes(dir.file(name), "keep");
  // Named like a copy but not a regular file: left alone, and the link not followed.
  std::filesystem::create_directory(dir.file("Jotpin2.INI.tmp5.6"));
  WriteFileBytes(dir.file("target"), "keep");
  std::filesystem::create_symlink(dir.file("target"), dir.file("Jotpin2.INI.tmp7.8"));

  ResetGetopt();
  std::string program = dir.file("jotpin2");
  std::string option = "-i";
  std::vector<char*> argv = {program.data(), option.data(), const_cast<char*>(file.c_str())};
  StartupFromCommandLine(static_cast<int>(argv.size()), argv.data(), sININames[S_SOCKET]);

  for (const auto& name : stale) EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
  for (const auto& name : kept) EXPECT_EQ(ReadFileBytes(dir.file(name)), "keep") << name;
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("Jotpin2.INI.tmp5.6")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("Jotpin2.INI.tmp7.8")));
  EXPECT_EQ(ReadFileBytes(dir.file("target")), "keep");
  EXPECT_EQ(ReadFileBytes(file), "[Jotpin/2]\r\n  Beep=No\r\n\r\n");
}

}  // namespace
