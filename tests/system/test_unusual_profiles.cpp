// The built program given a profile that is no profile file: it starts on defaults, listens and
// answers notes, and leaves the thing it was given as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/program.h"

namespace {

void ExpectStartsAndAnswers(Program& program, const std::string& profile) {
  const unsigned short port = FreeLoopbackPort();
  ASSERT_TRUE(program.start({"-i", profile, "-p", std::to_string(port)}));
  ASSERT_TRUE(program.waitForListening(port)) << program.standardError();
  EXPECT_EQ(SendRawNote(port, NoteWire("Lee", "still here?")), "OK\r\n");
  EXPECT_TRUE(program.running());
}

TEST(UnusualProfile, DeviceOfEndlessZeros) {
  Program program;
  ExpectStartsAndAnswers(program, "/dev/zero");
}

TEST(UnusualProfile, NamedPipeNobodyWritesTo) {
  Program program;
  const std::string fifo = program.file("Jotpin2.INI");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ExpectStartsAndAnswers(program, fifo);
  program.stop();
  struct stat st {};
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "replaced by a write";
}

}  // namespace
