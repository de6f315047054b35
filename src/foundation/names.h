#pragma once
// The address book as the profile's names section holds it, read without any list control, and
// the two forms of a person's name.
#include <string>
#include <string_view>
#include <vector>

struct NameEntry {
  std::string name;  // as stored (first-last form)
  std::string host;
  std::string port;  // "6711" unless "Default6711" is no and the entry has its own
};

// The entries "Name1", "Host1", "Port1", ... of the names section of gINIFile, up to the first
// missing name, in one read of the file. The ports follow the address book's rule: read only
// when "Default6711" is no.
std::vector<NameEntry> ReadNameEntries();

// "John Smith" -> "Smith, John" (split at the last blank); no blank: unchanged.
void CvtLastFirst(std::string_view name, std::string& cvtName);
// "Smith, John" -> "John Smith" (split at the last comma, skipping it and the one character
// after it); no comma: unchanged.
void CvtFirstLast(std::string_view name, std::string& cvtName);
