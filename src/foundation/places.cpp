/*
 * Turns the running program's location into the paths of its profile, logs and history, and
 * prepares the folders for them. ProgramFolder gives the folder, KeepsFilesBeside judges it by
 * write access and the absence of an installation, and PlacesFor takes that folder and a yes or no
 * to build the paths without touching the disk. PreparePlaces then acts on the resulting Places,
 * so it has to come after. The helpers report failure by their return value and leave the reason
 * in errno, which Complain prints.
 */
#include "foundation/places.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kProfileName = "Jotpin2.INI";
constexpr const char* kFolderName = "jotpin2";
constexpr const char* kHistoryName = "history.sqlite";

// An empty folder stays empty, so names joined to it remain relative to the current folder instead
// of landing in "/".
std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The target of a symbolic link, however long.
std::string ReadLink(const char* link) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = ::readlink(link, buffer.data(), buffer.size());
    if (n < 0) return {};
    // readlink cuts a long target without an error, so a completely filled buffer may hold only
    // part of it: a 256-byte target is read again with 512.
    if (static_cast<std::size_t>(n) < buffer.size())
      return std::string(buffer.data(), static_cast<std::size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

std::string HomeFolder(const EnvironmentLookup& environment) {
  const char* home = environment("HOME");
  // A relative HOME is passed over like an unset one, and the password database is asked instead.
  if (home != nullptr && home[0] == '/') return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr)
    return found->pw_dir;
  return "/";
}

// An XDG base folder: the variable when it holds an absolute path, else the default under home.
std::string BaseFolder(const EnvironmentLookup& environment, const char* variable,
                       const char* underHome) {
  const char* value = environment(variable);
  if (value != nullptr && value[0] == '/') return WithSeparator(value);
  return WithSeparator(HomeFolder(environment)) + underHome;
}

// mkdir -p, every folder it creates 0700.
bool MakeFolders(const std::string& path) {
  // Starting at 1 skips the leading "/", and running up to size() includes the last folder: "/a/b"
  // makes "/a" at 2 and "/a/b" at 4.
  for (std::size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    const std::string part = path.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST also comes back for a plain file of that name, so only this check proves that the path
  // is a folder.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write may take only part of the bytes, so the loop goes on from done; a return of 0 counts
    // as failure, or it could spin forever.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadAll(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char chunk[65536];
  while (ok) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
}

// Copies the file in whole or not at all, and never over a profile that exists.
bool CopyNewFile(const std::string& from, const std::string& to) {
  std::string bytes;
  if (!ReadAll(from, bytes)) return false;
  // The temporary file sits in the target's own folder because a hard link cannot cross file
  // systems.
  std::string temp = to + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  // The data is synced before the file gets its final name, so that name never stands for a
  // half-written copy.
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  // Unlike rename, link fails with EEXIST when the target exists, which is what protects an
  // existing profile.
  const bool linked = written && closed && ::link(temp.c_str(), to.c_str()) == 0;
  // unlink may change errno, and the caller needs the value from the failed step.
  const int err = errno;
  ::unlink(temp.c_str());
  errno = err;
  return linked;
}

void Complain(const std::string& what, const std::string& path) {
  std::fprintf(stderr, "jotpin2: cannot %s %s: %s\n", what.c_str(), path.c_str(),
               std::strerror(errno));
}

}  // namespace

std::string ProgramFolder(const char* argv0) {
  std::string program = ReadLink("/proc/self/exe");
  if (program.empty() || program[0] != '/') program = argv0 != nullptr ? argv0 : "";
  const std::size_t sep = program.rfind('/');
  return sep == std::string::npos ? std::string() : program.substr(0, sep + 1);
}

bool FolderWritable(const std::string& folder) {
  // An empty folder means the current one, which faccessat needs spelled as ".".
  const std::string path = folder.empty() ? "." : folder;
  // Creating a file takes both write and search permission on the folder; AT_EACCESS tests the
  // effective user, as the later opens will.
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool ProgramInstalled(const std::string& programFolder) {
  const std::string own = WithSeparator(programFolder.empty() ? "." : programFolder) +
                          "../share/doc/jotpin2/copyright";
  return ::access(own.c_str(), F_OK) == 0;
}

bool KeepsFilesBeside(const std::string& programFolder) {
  return FolderWritable(programFolder) && !ProgramInstalled(programFolder);
}

Places PlacesFor(const std::string& programFolder, bool besideProgram,
                 const EnvironmentLookup& environment) {
  const std::string folder = WithSeparator(programFolder);
  if (besideProgram) return {folder, folder + kProfileName, {}, true, folder + kHistoryName};
  // Calling an empty std::function throws, so getenv takes its place here.
  const EnvironmentLookup lookup = environment ? environment : EnvironmentLookup(std::getenv);
  const std::string config = BaseFolder(lookup, "XDG_CONFIG_HOME", ".config/") + kFolderName;
  const std::string state = BaseFolder(lookup, "XDG_STATE_HOME", ".local/state/") + kFolderName;
  const std::string data = BaseFolder(lookup, "XDG_DATA_HOME", ".local/share/") + kFolderName;
  return {state + "/", config + "/" + kProfileName, folder + kProfileName, false,
          data + "/" + kHistoryName};
}

std::string LogFolderFor(const Places& places, const std::string& port) {
  if (places.portable || port == "6711") return places.dataPath;
  // For port 7000 this gives a subfolder "7000/" that PreparePlaces does not make; PrepareFolder
  // can.
  return places.dataPath + port + "/";
}

void PrepareFolder(const std::string& folder) {
  const std::string path =
      folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
  if (!MakeFolders(path)) Complain("create", path);
}

void PreparePlaces(const Places& places) {
  if (places.portable) return;
  const std::string profileFolder = places.profile.substr(0, places.profile.rfind('/'));
  if (!MakeFolders(profileFolder)) Complain("create", profileFolder);
  const std::string logFolder = places.dataPath.substr(0, places.dataPath.size() - 1);
  if (!MakeFolders(logFolder)) Complain("create", logFolder);
  const std::string historyFolder = places.history.substr(0, places.history.rfind('/'));
  if (!places.history.empty() && !MakeFolders(historyFolder)) Complain("create", historyFolder);
  if (places.startingProfile.empty() || ::access(places.profile.c_str(), F_OK) == 0 ||
      ::access(places.startingProfile.c_str(), F_OK) != 0)
    return;
  // EEXIST means another process created the profile after the check above, so there is one to use
  // and nothing to report.
  if (!CopyNewFile(places.startingProfile, places.profile) && errno != EEXIST)
    Complain("copy the starting profile to", places.profile);
}
