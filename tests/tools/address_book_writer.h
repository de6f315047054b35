#pragma once
// Profiles for the command-line programs, written by the windowed program's own code: settings
// as the notebook pages store them, the address book as the names page saves it.
#include <array>
#include <string>
#include <vector>

// "Key=Value" settings into `section` of `profile`, one write each, as the pages make them.
void WriteSettings(const std::string& profile, const std::string& section,
                   const std::vector<std::string>& settings);

// The address book of (name, host, port) entries, in this order, saved into `profile` through
// the list control and save of the names page. False when the save failed.
bool WriteAddressBook(const std::string& profile,
                      const std::vector<std::array<std::string, 3>>& entries);
