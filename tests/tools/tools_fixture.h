#pragma once
// The command-line programs run as a script would run them: each copied into a folder of its
// own, with a profile written by the windowed program's own code, talked to over TCP on
// 127.0.0.1.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "address_book_writer.h"
#include "support/program.h"

// The profile section of a port: "Jotpin/2" for 6711, else "Jotpin/2_<port>".
std::string SectionName(unsigned short port);

// jotpin2-send, run to its end.
struct SendResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};
class SendTool {
 public:
  SendTool() : program_("JOTPIN2_SEND_BIN", "jotpin2-send") {}
  Program& program() { return program_; }
  // Writes `input` as standard input when given.
  SendResult run(const std::vector<std::string>& args,
                 const std::optional<std::string>& input = std::nullopt);

 private:
  Program program_;
};

// jotpin2-listen on a free port, with the given profile entries in its port's section.
class Listener {
 public:
  explicit Listener(const std::vector<std::string>& settings = {},
                    const std::vector<std::string>& extraArgs = {});
  unsigned short port() const { return port_; }
  Program& program() { return program_; }
  bool started() const { return started_; }
  // Waits (bounded) for the line that says it listens; false when it ended or never said so.
  bool waitForReady();
  // Waits (bounded) until standard output holds `count` notes (lines starting "Note # " or, in
  // JSON, lines); the output so far.
  std::string waitForNotes(std::size_t count, bool json = false);

 private:
  Program program_;
  unsigned short port_;
  bool started_ = false;
};

// The windowed program on a free port, offscreen, with the given settings.
class Windowed {
 public:
  explicit Windowed(const std::vector<std::string>& settings = {});
  unsigned short port() const { return port_; }
  Program& program() { return program_; }
  bool started() const { return started_; }

 private:
  Program program_;
  unsigned short port_;
  bool started_ = false;
};

// Polls `read` until `done` holds for what it returned or the bound passes; the last reading.
std::string WaitForText(const std::function<std::string()>& read,
                        const std::function<bool(const std::string&)>& done,
                        std::chrono::milliseconds timeout = std::chrono::seconds(30));

std::size_t CountOf(const std::string& text, const std::string& part);

// The fields of one JSON object, read by Python's JSON parser, each string value as UTF-8;
// nothing when python3 is missing; a field "error" when the line is not valid JSON.
std::optional<std::map<std::string, std::string>> ParseJsonObject(const std::string& line);
