#pragma once
// The address book as the profile's names section holds it, read without any list control, and
// the two forms of a person's name.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The names section: entry numbers 1 to 1499, each entry's texts read with these capacities.
constexpr int kMaxNames = 1499;
constexpr std::size_t kNameTextSize = 512;  // name and host as read: at most 511 bytes
constexpr std::size_t kPortTextSize = 8;    // port as read: at most 7 bytes

// "Name%04d" and its kin, formatted in place (a load or save makes thousands of them).
class NumberedKey {
 public:
  NumberedKey(std::string_view prefix, int n);
  operator std::string_view() const { return {text_, size_}; }

 private:
  char text_[24];
  std::size_t size_ = 0;
};

struct NameEntry {
  std::string name;  // as stored (first-last form)
  std::string host;
  std::string port;        // "6711" unless "Default6711" is no and the entry has its own
  std::string storedPort;  // the entry's own "Port%04d" (default "6711"), whatever "Default6711"
};

// The entries "Name0001", "Host0001", "Port0001", ... of the names section of gINIFile, up to
// the first missing name, in one read of the file: what the address book loads. The ports
// follow the address book's rule: used only when "Default6711" is no.
std::vector<NameEntry> ReadNameEntries();
class ProfileBatch;
// The same from a batch the caller holds (and with it the profile's lock).
std::vector<NameEntry> ReadNameEntriesFrom(ProfileBatch& batch);

// "John Smith" -> "Smith, John" (split at the last blank); no blank: unchanged.
void CvtLastFirst(std::string_view name, std::string& cvtName);
// "Smith, John" -> "John Smith" (split at the last comma, skipping it and the one character
// after it); no comma: unchanged.
void CvtFirstLast(std::string_view name, std::string& cvtName);
