#pragma once
// The reader's and the writer's passes over the profile file's lines: finding a section, reading
// an entry, forming and inserting entry lines, and the writer's pass of one write. Defined in
// profile.cpp beside the single reads and writes; the batch (profile_batch.cpp) runs the same
// passes over the lines it holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/profile_lines.h"

namespace profile_internal {

// An entry line is formed in 512 bytes: two spaces, key, "=", value, line feed, zero.
constexpr std::size_t kEntryBuffer = 512;
constexpr std::size_t kEntryTextMax = kEntryBuffer - 5;

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

std::string_view SkipSpaces(std::string_view line);
char LowerAscii(char c);
bool StartsWithNoCase(std::string_view line, std::string_view prefix);
// The header line a section name stands for: "[name]", or the name itself when it has brackets.
std::string WantedHeader(std::string_view appName);
// Key and value together are cut to what the entry buffer holds, the value first.
std::string EntryLine(std::string_view key, std::string_view value);
// `out` gets the value cut to outSize - 1 bytes.
void CopyCut(std::string_view value, std::string& out, std::size_t outSize);
// The line of the first header that starts with `header`, or kNone.
std::size_t FindHeader(const Lines& lines, std::string_view header);
// The reader's scan of the section whose header is at `h` (kNone: no such section).
std::int32_t ReadEntry(const Lines& lines, std::size_t h, std::string_view key, std::string& out,
                       std::size_t outSize);
// Inserts lines the writer forms; returns the line after them.
std::size_t InsertWritten(Lines& lines, std::size_t pos, std::string_view text);
std::size_t InsertNewSection(Lines& lines, std::size_t pos, const std::string& header,
                             const std::string& entry);
// The writer's pass over the lines of an existing file, done in place; WriteIniString's code.
std::int32_t ApplyWrite(Lines& lines, const std::string& header, std::string_view key,
                        std::string_view value);

}  // namespace profile_internal
