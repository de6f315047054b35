// The option parser under the fuzzer. The input's first byte picks the settings of the run, the
// rest split at zero bytes is the argument vector (argv[0] first).
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/startup.h"

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "fuzz_getopt: %s\n", what);
  std::abort();
}

bool PointsInto(const char* p, const std::vector<std::string>& args) {
  for (const std::string& arg : args)
    if (p >= arg.data() && p <= arg.data() + arg.size()) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  std::vector<std::string> args(1);
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back().push_back(static_cast<char>(data[i]));
  }
  // The program's own option string, or the last argument taken as one.
  std::string optstring = "i:p:";
  if ((mode & 2) != 0 && args.size() > 1) {
    optstring = args.back();
    args.pop_back();
  }
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(args.size());

  ResetGetopt();
  if ((mode & 1) != 0) gOptErr = 0;

  // Each call moves on by at least one option character or one argument.
  std::size_t bound = args.size() + 1;
  for (const std::string& arg : args) bound += arg.size();
  int c;
  while ((c = getopt(argc, argv.data(), optstring.c_str())) != -1) {
    if (bound-- == 0) Broken("the parser does not come to an end");
    if (gOptInd < 1 || gOptInd > argc) Broken("option index outside the arguments");
    if (c == '?') continue;
    if (!std::isalnum(c) || std::strchr(optstring.c_str(), c) == nullptr)
      Broken("an option character that is not in the option string");
    const char* entry = std::strchr(optstring.c_str(), c);
    if (entry[1] == ':' && (gOptArg == nullptr || !PointsInto(gOptArg, args)))
      Broken("an option value outside the arguments");
  }
  if (gOptInd < 1 || gOptInd > argc) Broken("option index outside the arguments at the end");
  return 0;
}
