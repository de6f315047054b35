/*
 * Runs the command-line programs and the windowed one for the tests, and reads back what they
 * write. Listener and Windowed write a profile for a free port, start the program on it and keep
 * in started_ whether it came up, which a test checks before it goes on. SendTool runs one command
 * to its end instead. Output and logs grow while a test looks at them, so they are polled through
 * WaitForText.
 */
#include "tools_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// The tools are built beside jotpin2; unless told otherwise, the tests take them from there.
const bool sToolPaths = [] {
  const char* windowed = std::getenv("JOTPIN2_BIN");
  if (windowed == nullptr) return false;
  const std::filesystem::path folder = std::filesystem::path(windowed).parent_path();
  // The last argument 0 keeps a path that is already set.
  setenv("JOTPIN2_SEND_BIN", (folder / "jotpin2-send").c_str(), 0);
  setenv("JOTPIN2_LISTEN_BIN", (folder / "jotpin2-listen").c_str(), 0);
  setenv("JOTPIN2_HISTORY_BIN", (folder / "jotpin2-history").c_str(), 0);
  return true;
}();

}  // namespace

std::string SectionName(unsigned short port) {
  return port == 6711 ? "Jotpin/2" : "Jotpin/2_" + std::to_string(port);
}

SendResult SendTool::run(const std::vector<std::string>& args,
                         const std::optional<std::string>& input) {
  SendResult r;
  program_.setStandardInput(input ? program_.file("stdin.txt") : "");
  // The file has to be there before the program starts. An empty string still gives an empty file,
  // unlike no input at all.
  if (input) WriteFileBytes(program_.file("stdin.txt"), *input);
  if (!program_.start(args)) return r;
  // Every connection of these runs is bounded well below this.
  r.exitCode = program_.waitForExit(std::chrono::seconds(120)).value_or(-1);
  r.out = program_.standardOutput();
  r.err = program_.standardError();
  return r;
}

Listener::Listener(const std::vector<std::string>& settings,
                   const std::vector<std::string>& extraArgs)
    : program_("JOTPIN2_LISTEN_BIN", "jotpin2-listen"), port_(FreeLoopbackPort()) {
  const std::string profile = program_.file("listen.ini");
  WriteSettings(profile, SectionName(port_), {"ReverseLookup=No"});
  WriteSettings(profile, SectionName(port_), settings);
  std::vector<std::string> args{"-i", profile, "-p", std::to_string(port_)};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  // Quiet, it says nothing; a connection tells then.
  const bool quiet = std::find(extraArgs.begin(), extraArgs.end(), "-q") != extraArgs.end();
  started_ = program_.start(args) && (quiet ? program_.waitForListening(port_) : waitForReady());
}

bool Listener::waitForReady() {
  // With the line end in it, port 671 is not found in a line about port 6711.
  const std::string ready = "jotpin2-listen: listening on port " + std::to_string(port_) + "\n";
  const auto read = [this] { return program_.standardError(); };
  // An exit ends the wait early, so a program that fails at start does not cost the whole timeout;
  // the second find then tells the two cases apart.
  return WaitForText(read, [&](const std::string& err) {
           return err.find(ready) != std::string::npos || !program_.running();
         }).find(ready) != std::string::npos;
}

std::string Listener::waitForNotes(std::size_t count, bool json) {
  return WaitForText([&] { return program_.standardOutput(); },
                     [&](const std::string& out) {
                       return (json ? CountOf(out, "\n") : CountOf(out, "Note # ")) >= count;
                     });
}

Windowed::Windowed(const std::vector<std::string>& settings) : port_(FreeLoopbackPort()) {
  const std::string profile = program_.file("windowed.ini");
  // The test's settings replace these defaults.
  WriteSettings(profile, SectionName(port_), {"MyName=Windowed User", "ReverseLookup=No"});
  WriteSettings(profile, SectionName(port_), settings);
  started_ = program_.start({"-i", profile, "-p", std::to_string(port_)}) &&
             program_.waitForListening(port_);
}

std::string WaitForText(const std::function<std::string()>& read,
                        const std::function<bool(const std::string&)>& done,
                        std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The text is read at least once, whatever the timeout. When time runs out the last text is
  // returned as it is, so the caller has to test it again.
  std::string text = read();
  while (!done(text) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    text = read();
  }
  return text;
}

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  // Going on from at + 1 counts overlapping matches too: "aa" is in "aaa" twice.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// No value means only that python3 was not found; text that does not parse gives a map with an
// "error" key. Values are Python's str() of them, so true becomes "True" and null "None".
std::optional<std::map<std::string, std::string>> ParseJsonObject(const std::string& line) {
  if (system("command -v python3 >/dev/null 2>&1") != 0) return std::nullopt;
  TempDir dir;
  WriteFileBytes(dir.file("line.json"), line);
  // Each field as "key<TAB>value" with backslashes and line breaks of the value escaped.
  WriteFileBytes(dir.file("fields.py"), R"py(import json, sys
try:
    o = json.loads(open(sys.argv[1], encoding="utf-8").read())
except Exception as e:
    o = {"error": str(e)}
for k, v in o.items():
    v = str(v).replace("\\", "\\\\").replace("\n", "\\n")
    sys.stdout.buffer.write((k + "\t" + v + "\n").encode("utf-8"))
)py");
  const std::string command = "python3 " + dir.file("fields.py") + " " + dir.file("line.json") +
                              " > " + dir.file("fields.txt");
  // Valid JSON that is not an object ends here: a list has no items(), so the script fails.
  if (system(command.c_str()) != 0) return std::map<std::string, std::string>{{"error", "python"}};
  std::map<std::string, std::string> fields;
  const std::string text = ReadFileBytes(dir.file("fields.txt"));
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string row = text.substr(start, end - start);
    const std::size_t tab = row.find('\t');
    std::string value = tab == std::string::npos ? "" : row.substr(tab + 1);
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
      // Pairs are read from the left because the script doubles backslashes first: a backslash
      // before a plain letter n arrives as two backslashes and n, and must not become a line
      // break.
      if (value[i] == '\\' && i + 1 < value.size()) {
        unescaped += value[i + 1] == 'n' ? '\n' : value[i + 1];
        ++i;
      } else {
        unescaped += value[i];
      }
    }
    fields[row.substr(0, tab)] = unescaped;
    start = end + 1;
  }
  return fields;
}
