// The exclusive log-file open and the tone's fallback.
#include <gtest/gtest.h>

#include <cstdlib>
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

TEST(Tone, NoSoundDeviceFallsBack) {
  TempDir dir;
  // An empty ALSA configuration has no default device, as on a machine without sound.
  std::string config = dir.file("asound.conf");
  WriteFileBytes(config, "");
  ::setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  gDataPath.set(dir.path().string() + "/");
  gDebugLog.set("Yes");
  ResetLogState();
  EXPECT_FALSE(PlayTone(2000, 10));
  EventSem fellBack;
  SetBeepFallback([&] { fellBack.post(); });
  DosBeep(2000, 10);
  EXPECT_EQ(fellBack.wait(20000), 0u);
  fellBack.reset();
  DosBeep(1000, 10);  // the player goes on with the next tone
  EXPECT_EQ(fellBack.wait(20000), 0u);
  SetBeepFallback({});
  std::string log = ReadFileBytes(dir.file("JOTPIN2.DBG"));
  EXPECT_NE(log.find("no sound device"), std::string::npos) << log;
}

}  // namespace
