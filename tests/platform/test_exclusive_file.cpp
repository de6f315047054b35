// The exclusive log-file open and the tone's fallback.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "platform/control.h"
#include "platform/exclusive_file.h"
#include "platform/tone.h"
#include "support/support.h"

namespace {

TEST(ExclusiveFile, SecondWriterRefusedWhileFirstHoldsIt) {
  TempDir dir;
  std::string path = dir.file("JOTPIN2.LOG");
  {
    ExclusiveFile first(path);
    ASSERT_TRUE(first.isOpen());
    EXPECT_TRUE(first.append("one\r\n"));
    std::thread other([&] {
      ExclusiveFile second(path);
      EXPECT_FALSE(second.isOpen());
      EXPECT_FALSE(second.append("lost"));
    });
    other.join();
  }
  ExclusiveFile third(path);
  ASSERT_TRUE(third.isOpen());
  EXPECT_TRUE(third.append("two\r\n"));
  EXPECT_EQ(ReadFileBytes(path), "one\r\ntwo\r\n");
}

TEST(ExclusiveFile, RefusedWriterGetsInWhenReleasedWithinRetries) {
  TempDir dir;
  std::string path = dir.file("JOTPIN2.DBG");
  auto first = std::make_unique<ExclusiveFile>(path);
  ASSERT_TRUE(first->isOpen());
  EventSem released;
  std::thread releaser([&] {
    first.reset();
    released.post();
  });
  ExclusiveFile second(path);  // tries three times, 100 ms apart
  releaser.join();
  EXPECT_TRUE(second.isOpen());
}

TEST(ExclusiveFile, UnusablePath) {
  TempDir dir;
  ExclusiveFile file(dir.file("missing/JOTPIN2.DBG"));
  EXPECT_FALSE(file.isOpen());
}

// Runs `body` with standard error going to a file; what was written there.
std::string StandardErrorOf(const std::function<void()>& body) {
  TempDir dir;
  const std::string path = dir.file("stderr");
  std::fflush(stderr);
  const int saved = ::dup(2);
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(file, 2);
  ::close(file);
  body();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  return ReadFileBytes(path);
}

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST(Tone, NoSoundDeviceFallsBack) {
  TempDir dir;
  // An empty ALSA configuration has no default device, as on a machine without sound.
  std::string config = dir.file("asound.conf");
  WriteFileBytes(config, "");
  ::setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  gDataPath.set(dir.path().string() + "/");
  gDebugLog.set("Yes");
  ResetLogState();
  // The sound library's complaints go to the debug log, one line per attempt, not to stderr.
  const std::string err = StandardErrorOf([] { EXPECT_FALSE(PlayTone(2000, 10)); });
  EXPECT_EQ(err, "");
  std::string log = ReadFileBytes(dir.file("JOTPIN2.DBG"));
  EXPECT_EQ(CountOf(log, "DosBeep: sound library: "), 1u) << log;

  EventSem fellBack;
  SetBeepFallback([&] { fellBack.post(); });
  DosBeep(2000, 10);
  EXPECT_EQ(fellBack.wait(20000), 0u);
  fellBack.reset();
  DosBeep(1000, 10);  // the player goes on with the next tone
  EXPECT_EQ(fellBack.wait(20000), 0u);
  SetBeepFallback({});
  log = ReadFileBytes(dir.file("JOTPIN2.DBG"));
  EXPECT_EQ(CountOf(log, "no sound device"), 1u) << "the fallback is told once\n" << log;
  EXPECT_EQ(CountOf(log, "DosBeep: sound library: "), 3u) << log;
}

}  // namespace
