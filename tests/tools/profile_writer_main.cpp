// A profile for a script (the screenshots of the program), written by the windowed program's own
// code: `profile_writer PROFILE SECTION [KEY=VALUE]... [--names NAME HOST PORT...]`.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "address_book_writer.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(
        stderr,
        "usage: profile_writer PROFILE SECTION [KEY=VALUE]... [--names NAME HOST PORT...]\n");
    return 2;
  }
  const std::string profile = argv[1];
  std::vector<std::string> settings;
  std::vector<std::array<std::string, 3>> names;
  int i = 3;
  for (; i < argc && std::string(argv[i]) != "--names"; ++i) settings.emplace_back(argv[i]);
  if (i < argc) {
    ++i;
    if ((argc - i) % 3 != 0) {
      std::fprintf(stderr, "profile_writer: each entry is NAME HOST PORT\n");
      return 2;
    }
    for (; i + 2 < argc; i += 3) names.push_back({argv[i], argv[i + 1], argv[i + 2]});
  }
  WriteSettings(profile, argv[2], settings);
  if (!names.empty() && !WriteAddressBook(profile, names)) {
    std::fprintf(stderr, "profile_writer: the address book could not be saved\n");
    return 1;
  }
  return 0;
}
