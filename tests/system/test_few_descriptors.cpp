// The built program when its descriptors run short while it runs: the limit is lowered on the
// running program to what it holds plus one, notes come and are answered or refused, the
// program lives on, and it serves as before once the limit is back.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "foundation/profile.h"
#include "support/program.h"

namespace {

// Polls `done` until it holds or the bound passes.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds bound = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

int OpenDescriptors(pid_t pid) {
  int n = 0;
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error))
    ++n;
  return n;
}

bool SetLimit(pid_t pid, rlim_t soft, rlim_t hard) {
  const auto text = [](rlim_t v) {
    return v == RLIM_INFINITY ? std::string("unlimited") : std::to_string(v);
  };
  return RunCommand(
             {"prlimit", "--pid", std::to_string(pid), "--nofile=" + text(soft) + ":" + text(hard)})
             .code == 0;
}

TEST(FewDescriptors, NotesAreAnsweredOrRefusedAndTheProgramServesOnWhenTheyComeBack) {
  if (FindOnPath("prlimit").empty()) GTEST_SKIP() << "prlimit is not installed";
  rlimit usual{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &usual), 0);

  Program program;
  const unsigned short port = FreeLoopbackPort();
  const std::string profile = program.file("Jotpin2.INI");
  ASSERT_TRUE(WritePortSettings(profile, port,
                                {{"MyName", "Few"},
                                 {"Beep", "No"},
                                 {"ReverseLookup", "No"},
                                 {"LogJotpin", "Yes"},
                                 {"DebugLog", "Yes"},
                                 {"PopUpJotpin", "Yes"}}));
  ASSERT_TRUE(program.start({"-i", profile, "-p", std::to_string(port)}));
  const auto debugLog = [&] { return ReadFileBytes(program.file("JOTPIN2.DBG")); };
  const auto noteLog = [&] { return ReadFileBytes(program.file("JOTPIN2.LOG")); };
  // Its debug log says when it listens; a probing connection would be a note of its own.
  ASSERT_TRUE(WaitUntil([&] {
    return debugLog().find("UserStatus: 17 [" + std::to_string(port) + "]") != std::string::npos;
  })) << program.standardError();

  const int held = OpenDescriptors(program.pid());
  ASSERT_GT(held, 0);
  // The soft limit only, so that the test may raise it again without privileges.
  if (!SetLimit(program.pid(), static_cast<rlim_t>(held) + 1, usual.rlim_max))
    GTEST_SKIP() << "the limit of another process cannot be changed here";

  int answered = 0;
  for (int k = 1; k <= 3; ++k) {
    const std::string text = "short of files " + std::to_string(k);
    const std::string answer = SendRawNote(port, NoteWire("Lee", text));
    EXPECT_TRUE(answer == "OK\r\n" || answer.empty()) << answer;
    if (answer.empty()) continue;
    ++answered;
    // Its window shows it: the record is written as the window takes the note.
    EXPECT_TRUE(WaitUntil([&] { return noteLog().find(text + "\r\n") != std::string::npos; }))
        << text;
    EXPECT_TRUE(program.running()) << program.standardError();
  }
  EXPECT_GT(answered, 0);

  ASSERT_TRUE(SetLimit(program.pid(), usual.rlim_cur, usual.rlim_max));
  EXPECT_EQ(SendRawNote(port, NoteWire("Lee", "plenty again")), "OK\r\n")
      << program.standardError();
  EXPECT_TRUE(WaitUntil([&] { return noteLog().find("plenty again\r\n") != std::string::npos; }));
  EXPECT_EQ(CountOf(noteLog(), "<<<--- Received Jotpin !"), static_cast<std::size_t>(answered) + 1);
  EXPECT_TRUE(program.running()) << program.standardError();
}

}  // namespace
