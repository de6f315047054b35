// Two running copies of the windowed program on one profile (two ports, one address book):
// when the book is saved, both follow it at once, without being restarted.
#include <chrono>
#include <thread>

#include "tools_fixture.h"

namespace {

// Sends notes from 127.0.0.1 until one is answered "OK" or the bound passes; its answer.
std::string AnswerOnceTaken(unsigned short port) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string answer;
  do {
    answer = SendRawNote(port, NoteWire("Pat", "lunch?"), std::chrono::seconds(10));
    if (answer.substr(0, 4) == "OK\r\n") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // between tries, not a wait
  } while (std::chrono::steady_clock::now() < deadline);
  return answer.substr(0, 4);
}

}  // namespace

// "OnlyKnownHosts" on in both copies: a note from a host that is not in the book is refused;
// once another copy saved the book with it, both running copies take its notes.
TEST(SharedAddressBook, ASaveReachesBothRunningCopiesAtOnce) {
  Program first;
  Program second;
  const std::string profile = first.file("Jotpin2.INI");
  const unsigned short ports[] = {FreeLoopbackPort(), FreeLoopbackPort()};
  for (unsigned short port : ports)
    WriteSettings(profile, SectionName(port),
                  {"MyName=Copy " + std::to_string(port), "ReverseLookup=No", "OnlyKnownHosts=Yes",
                   "Beep=No"});
  ASSERT_TRUE(WriteAddressBook(profile, {{"Other Host", "127.0.0.2", "6711"}}));
  Program* copies[] = {&first, &second};
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(copies[i]->start({"-i", profile, "-p", std::to_string(ports[i])}));
    ASSERT_TRUE(copies[i]->waitForListening(ports[i])) << copies[i]->standardError();
  }
  for (unsigned short port : ports)
    EXPECT_EQ(SendRawNote(port, NoteWire("Pat", "lunch?")), "") << "not in the book yet";

  // Another copy's names page adds this host and saves.
  ASSERT_TRUE(WriteAddressBook(
      profile, {{"Other Host", "127.0.0.2", "6711"}, {"Pat Loop", "127.0.0.1", "6711"}}));
  for (unsigned short port : ports) EXPECT_EQ(AnswerOnceTaken(port), "OK\r\n") << port;
  for (Program* copy : copies) {
    EXPECT_TRUE(copy->running());
    copy->stop();
  }
}
