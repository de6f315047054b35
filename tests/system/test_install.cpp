// The program installed as a user gets it: into a scratch prefix with the project's install
// rules, or from its Debian package, then started as an ordinary user (nobody) from another
// folder. Its files land in that user's XDG folders; a writable copy keeps them beside itself;
// the desktop entry, metainfo, man page and icons pass their validators.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/program.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// The build folder: the program is built at its top.
std::string BuildDir() {
  const char* bin = std::getenv("JOTPIN2_BIN");
  return bin != nullptr ? fs::path(bin).parent_path().string() : "";
}

// The project installed with `cmake --install` into a fresh prefix that every user may read.
struct ScratchInstall {
  TempDir dir;
  std::string prefix = dir.file("prefix");
  CommandResult result;

  ScratchInstall() {
    fs::permissions(dir.path(), fs::perms(0755));
    EXPECT_TRUE(fs::exists(BuildDir() + "/cmake_install.cmake")) << BuildDir();
    result = RunCommand({"cmake", "--install", BuildDir(), "--prefix", prefix});
  }
  bool ok() const { return result.code == 0; }
  std::string path(const std::string& inPrefix) const { return prefix + "/" + inPrefix; }
};

// Why a program cannot be run as nobody here; empty when it can.
std::string WhyNotAsNobody() {
  if (::geteuid() != 0) return "not root: cannot start a program as nobody";
  if (FindOnPath("setpriv").empty()) return "setpriv is not installed (util-linux)";
  return {};
}

// A home of the user's own (nobody's, or this process's user's), with its XDG folders named in
// the environment of the program.
struct UserHome {
  TempDir dir;
  std::string home = dir.file("home");
  std::string config = home + "/config";
  std::string state = home + "/state";
  std::string elsewhere = dir.file("elsewhere");  // the working folder

  const bool nobody;
  const uid_t uid = nobody ? kNobody : ::geteuid();

  explicit UserHome(bool asNobody = true) : nobody(asNobody) {
    fs::permissions(dir.path(), fs::perms(0755));
    fs::create_directories(home);
    fs::create_directories(elsewhere);
    if (nobody) {
      EXPECT_EQ(::chown(home.c_str(), kNobody, kNogroup), 0);
      EXPECT_EQ(::chown(elsewhere.c_str(), kNobody, kNogroup), 0);
    }
  }

  // Starts the program as this user with this home and its XDG folders.
  void prepare(Program& program, const std::string& binary) {
    if (nobody)
      program.runInstead({FindOnPath("setpriv"), "--reuid=" + std::to_string(kNobody),
                          "--regid=" + std::to_string(kNogroup), "--clear-groups", binary});
    else
      program.runInstead({binary});
    program.setEnv("HOME", home);
    program.setEnv("XDG_CONFIG_HOME", config);
    program.setEnv("XDG_STATE_HOME", state);
    program.unsetEnv("XDG_RUNTIME_DIR");
    program.setWorkingDirectory(elsewhere);
  }
};

std::string Section(const std::string& name, const std::string& entries) {
  return "[" + name + "]\r\n" + entries + "\r\n";
}

// A profile that names the user and switches both logs on, in the section of the port.
std::string StartingProfile(unsigned short port) {
  return Section("Jotpin/2_" + std::to_string(port),
                 "  MyName=Installed Test\r\n  DebugLog=Yes\r\n  LogJotpin=Yes\r\n");
}

bool FolderIsWritable(const std::string& folder) {
  return ::access(folder.c_str(), W_OK) == 0;
}

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

uid_t OwnerOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
}

// The installed program at `binary`, run as nobody (who cannot write its folder) or as the user
// who installed it, from another folder, answers a note and keeps its profile and logs in that
// user's XDG folders; the profile beside the program was its starting profile.
void ExpectInstalledRunUsesXdgFolders(const std::string& binary, bool asNobody = true) {
  UserHome user(asNobody);
  const unsigned short port = FreeLoopbackPort();
  const std::string beside = fs::path(binary).parent_path().string() + "/Jotpin2.INI";
  WriteFileBytes(beside, StartingProfile(port));
  fs::permissions(beside, fs::perms(0644));

  Program program;
  user.prepare(program, binary);
  ASSERT_TRUE(program.start({"-p", std::to_string(port)}));
  ASSERT_TRUE(program.waitForListening(port)) << program.standardError();
  EXPECT_EQ(SendRawNote(port, NoteWire("Lee", "Installed and listening?")), "OK\r\n");

  // The port is not 6711: the logs lie in the port's own folder.
  const std::string logs = user.state + "/jotpin2/" + std::to_string(port);
  const std::string noteLog = logs + "/JOTPIN2.LOG";
  EXPECT_TRUE(WaitForFileText(noteLog, "Installed and listening?")) << ReadFileBytes(noteLog);
  EXPECT_TRUE(WaitForFileText(logs + "/JOTPIN2.DBG", "Recv"));
  const std::string profile = user.config + "/jotpin2/Jotpin2.INI";
  EXPECT_EQ(ReadFileBytes(profile), StartingProfile(port));
  for (const std::string& folder : {user.config + "/jotpin2", user.state + "/jotpin2", logs}) {
    EXPECT_EQ(ModeOf(folder), 0700u) << folder;
    EXPECT_EQ(OwnerOf(folder), user.uid) << folder;
  }
  EXPECT_EQ(OwnerOf(profile), user.uid);
  EXPECT_TRUE(fs::is_empty(user.elsewhere));
  EXPECT_FALSE(fs::exists(fs::path(binary).parent_path() / "JOTPIN2.LOG"));
  EXPECT_TRUE(program.running());
  program.stop();
}

TEST(Install, InstalledProgramRunAsAUserKeepsItsFilesInTheXdgFolders) {
  if (const std::string why = WhyNotAsNobody(); !why.empty()) GTEST_SKIP() << why;
  ScratchInstall install;
  ASSERT_TRUE(install.ok()) << install.result.out << install.result.err;
  const std::string binary = install.path("bin/jotpin2");
  ASSERT_TRUE(fs::exists(binary));
  ExpectInstalledRunUsesXdgFolders(binary);
}

// Installed into a prefix its user may write (by root for root, or under ~/.local): an installed
// program all the same, whose files go to the XDG folders.
TEST(Install, InstalledProgramRunByItsInstallerKeepsItsFilesInTheXdgFolders) {
  ScratchInstall install;
  ASSERT_TRUE(install.ok()) << install.result.out << install.result.err;
  const std::string binary = install.path("bin/jotpin2");
  ASSERT_TRUE(FolderIsWritable(install.path("bin")));
  ExpectInstalledRunUsesXdgFolders(binary, /*asNobody=*/false);
}

// Two installed copies of one user on two ports share the profile but not the logs: the second's
// start leaves the first's debug log as it was, and each note lands in its own copy's note log.
TEST(Install, InstalledCopiesOnTwoPortsKeepTheirLogsApart) {
  ScratchInstall install;
  ASSERT_TRUE(install.ok()) << install.result.out << install.result.err;
  const std::string binary = install.path("bin/jotpin2");
  UserHome user(/*asNobody=*/false);
  const unsigned short first = FreeLoopbackPort();
  const unsigned short second = FreeLoopbackPort();
  ASSERT_NE(first, second);
  WriteFileBytes(install.path("bin/Jotpin2.INI"), StartingProfile(first) + StartingProfile(second));
  const auto logOf = [&](unsigned short port, const char* name) {
    return user.state + "/jotpin2/" + std::to_string(port) + "/" + name;
  };

  Program a;
  user.prepare(a, binary);
  ASSERT_TRUE(a.start({"-p", std::to_string(first)}));
  ASSERT_TRUE(a.waitForListening(first)) << a.standardError();
  EXPECT_EQ(SendRawNote(first, NoteWire("Lee", "To the first copy")), "OK\r\n");
  ASSERT_TRUE(WaitForFileText(logOf(first, "JOTPIN2.LOG"), "To the first copy"));
  ASSERT_TRUE(WaitForFileText(logOf(first, "JOTPIN2.DBG"), "Recv"));
  const std::string firstDebugLog = ReadFileBytes(logOf(first, "JOTPIN2.DBG"));

  Program b;
  user.prepare(b, binary);
  ASSERT_TRUE(b.start({"-p", std::to_string(second)}));
  ASSERT_TRUE(b.waitForListening(second)) << b.standardError();
  EXPECT_EQ(SendRawNote(second, NoteWire("Ann", "To the second copy")), "OK\r\n");
  ASSERT_TRUE(WaitForFileText(logOf(second, "JOTPIN2.LOG"), "To the second copy"));
  ASSERT_TRUE(WaitForFileText(logOf(second, "JOTPIN2.DBG"), "Recv"));

  EXPECT_EQ(ReadFileBytes(logOf(first, "JOTPIN2.DBG")).rfind(firstDebugLog, 0), 0u)
      << "the second copy's start began the first one's debug log anew";
  EXPECT_EQ(ReadFileBytes(logOf(first, "JOTPIN2.LOG")).find("To the second copy"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(user.state + "/jotpin2/JOTPIN2.DBG"));
  a.stop();
  b.stop();
}

// A copy of the installed program in a folder of the user's own keeps its files beside it and
// leaves the XDG folders alone.
TEST(Install, AWritableCopyKeepsItsFilesBesideItself) {
  if (const std::string why = WhyNotAsNobody(); !why.empty()) GTEST_SKIP() << why;
  ScratchInstall install;
  ASSERT_TRUE(install.ok()) << install.result.out << install.result.err;
  UserHome user;
  const std::string copyFolder = user.home + "/portable";
  fs::create_directories(copyFolder);
  const std::string binary = copyFolder + "/jotpin2";
  fs::copy_file(install.path("bin/jotpin2"), binary);
  const unsigned short port = FreeLoopbackPort();
  WriteFileBytes(copyFolder + "/Jotpin2.INI", StartingProfile(port));
  for (const auto& p : {copyFolder, binary, copyFolder + "/Jotpin2.INI"})
    ASSERT_EQ(::chown(p.c_str(), kNobody, kNogroup), 0) << p;

  Program program;
  user.prepare(program, binary);
  ASSERT_TRUE(program.start({"-p", std::to_string(port)}));
  ASSERT_TRUE(program.waitForListening(port)) << program.standardError();
  EXPECT_EQ(SendRawNote(port, NoteWire("Lee", "A portable copy")), "OK\r\n");
  EXPECT_TRUE(WaitForFileText(copyFolder + "/JOTPIN2.LOG", "A portable copy"));
  EXPECT_TRUE(WaitForFileText(copyFolder + "/JOTPIN2.DBG", "Recv"));
  EXPECT_FALSE(fs::exists(user.config + "/jotpin2"));
  EXPECT_FALSE(fs::exists(user.state + "/jotpin2"));
  EXPECT_TRUE(fs::is_empty(user.elsewhere));
}

// The installed files a desktop reads, each checked by its own tool.
TEST(Install, DesktopEntryMetainfoManPageAndIconsPassTheirChecks) {
  ScratchInstall install;
  ASSERT_TRUE(install.ok()) << install.result.out << install.result.err;
  const std::string desktop = install.path("share/applications/org.jotpin.jotpin2.desktop");
  const std::string metainfo = install.path("share/metainfo/org.jotpin.jotpin2.metainfo.xml");
  const std::string man = install.path("share/man/man1/jotpin2.1.gz");
  for (const auto& f : {desktop, metainfo, man}) EXPECT_TRUE(fs::exists(f)) << f;
  EXPECT_TRUE(fs::exists(install.path("share/icons/hicolor/scalable/apps/jotpin2.svg")));

  std::vector<std::string> skipped;
  if (FindOnPath("desktop-file-validate").empty()) {
    skipped.push_back("desktop-file-validate (desktop-file-utils)");
  } else {
    const CommandResult r = RunCommand({"desktop-file-validate", desktop});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out + r.err, "");
  }
  if (FindOnPath("appstreamcli").empty()) {
    skipped.push_back("appstreamcli (appstream)");
  } else {
    // Pedantic: not even a hint is left.
    const CommandResult r =
        RunCommand({"appstreamcli", "validate", "--no-net", "--pedantic", metainfo});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Validation was successful."), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(": "), std::string::npos) << r.out;  // "I: id:line: tag ..."
  }
  if (FindOnPath("man").empty()) {
    skipped.push_back("man (man-db)");
  } else {
    const CommandResult r = RunCommand({"man", "--warnings", "-l", man},
                                       {{"MANWIDTH", "80"}, {"MANPAGER", "cat"}, {"PAGER", "cat"}});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");  // no warnings from the formatter
    for (const char* part : {"SYNOPSIS", "OPTIONS", "FILES", "ENVIRONMENT", "EXIT STATUS", "6711",
                             "XDG_CONFIG_HOME", "--version"})
      EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
  if (FindOnPath("rsvg-convert").empty()) {
    skipped.push_back("rsvg-convert (librsvg2-bin): no PNG icons were made");
  } else {
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
      const std::string s = std::to_string(size);
      const std::string png =
          ReadFileBytes(install.path("share/icons/hicolor/" + s + "x" + s + "/apps/jotpin2.png"));
      ASSERT_GT(png.size(), 24u) << size;
      EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
      // IHDR: width and height, big-endian, at bytes 16 and 20.
      auto at = [&](std::size_t i) {
        return (static_cast<unsigned char>(png[i]) << 24) |
               (static_cast<unsigned char>(png[i + 1]) << 16) |
               (static_cast<unsigned char>(png[i + 2]) << 8) |
               static_cast<unsigned char>(png[i + 3]);
      };
      EXPECT_EQ(at(16), static_cast<unsigned>(size));
      EXPECT_EQ(at(20), static_cast<unsigned>(size));
    }
  }
  if (!skipped.empty()) {
    std::string what;
    for (const auto& s : skipped) what += " " + s;
    GTEST_SKIP() << "not checked, tool missing:" << what;
  }
}

// The Debian package, unpacked into a scratch root (as dpkg -i would place it, without touching
// this machine's package database): its dependencies come from the binaries, lintian finds no
// error, and its program, run as nobody, answers a note with its files in the XDG folders.
TEST(Install, DebianPackageUnpacksToARunningProgram) {
  for (const char* tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps"})
    if (FindOnPath(tool).empty()) GTEST_SKIP() << tool << " is not installed";
  if (const std::string why = WhyNotAsNobody(); !why.empty()) GTEST_SKIP() << why;
  TempDir out;
  const CommandResult built = RunCommand(
      {"cpack", "--config", BuildDir() + "/CPackConfig.cmake", "-B", out.path().string()}, {},
      std::chrono::seconds(300));
  ASSERT_EQ(built.code, 0) << built.out << built.err;
  std::string deb;
  for (const auto& e : fs::directory_iterator(out.path()))
    if (e.path().extension() == ".deb") deb = e.path().string();
  ASSERT_FALSE(deb.empty()) << built.out;

  const CommandResult depends = RunCommand({"dpkg-deb", "--field", deb, "Depends"});
  EXPECT_NE(depends.out.find("libqt6widgets6"), std::string::npos) << depends.out;
  EXPECT_NE(depends.out.find("libc6"), std::string::npos) << depends.out;

  if (!FindOnPath("lintian").empty()) {
    const CommandResult lint =
        RunCommand({"lintian", "--allow-root", deb}, {}, std::chrono::seconds(300));
    EXPECT_EQ(lint.out.find("E: "), std::string::npos) << lint.out << lint.err;
  }

  TempDir root;
  fs::permissions(root.path(), fs::perms(0755));
  const CommandResult unpacked = RunCommand({"dpkg-deb", "-x", deb, root.path().string()});
  ASSERT_EQ(unpacked.code, 0) << unpacked.err;
  for (const char* f : {"usr/share/applications/org.jotpin.jotpin2.desktop",
                        "usr/share/man/man1/jotpin2.1.gz", "usr/share/doc/jotpin2/copyright"})
    EXPECT_TRUE(fs::exists(root.path() / f)) << f;
  ExpectInstalledRunUsesXdgFolders((root.path() / "usr/bin/jotpin2").string());
}

// The built programs carry Debian's hardening: position-independent, full RELRO with BIND_NOW,
// the stack protector and the fortified C library calls, as readelf shows them.
TEST(Install, ProgramsAreBuiltHardened) {
  if (FindOnPath("readelf").empty()) GTEST_SKIP() << "readelf is not installed (binutils)";
  for (const std::string& program :
       {std::string("jotpin2"), std::string("jotpin2-send"), std::string("jotpin2-listen")}) {
    SCOPED_TRACE(program);
    const std::string binary = BuildDir() + "/" + program;
    ASSERT_TRUE(fs::exists(binary));
    const CommandResult header = RunCommand({"readelf", "-h", "-W", binary});
    EXPECT_NE(header.out.find("DYN (Position-Independent Executable file)"), std::string::npos)
        << header.out;
    const CommandResult segments = RunCommand({"readelf", "-l", "-W", binary});
    EXPECT_NE(segments.out.find("GNU_RELRO"), std::string::npos);
    const CommandResult dynamic = RunCommand({"readelf", "-d", "-W", binary});
    EXPECT_NE(dynamic.out.find("BIND_NOW"), std::string::npos) << dynamic.out;
    const CommandResult symbols = RunCommand({"readelf", "--dyn-syms", "-W", binary});
    EXPECT_NE(symbols.out.find("__stack_chk_fail"), std::string::npos);
    EXPECT_NE(symbols.out.find("_chk@"), std::string::npos) << "no fortified call";
  }
}

// Two packagings of one build, seconds apart, give the same bytes: every time in the package is
// the source's, and lintian finds none of its hardening tags.
TEST(Install, DebianPackageIsReproducibleAndHardened) {
  for (const char* tool : {"cpack", "dpkg-deb"})
    if (FindOnPath(tool).empty()) GTEST_SKIP() << tool << " is not installed";
  std::vector<std::string> debs;
  TempDir first, second;
  for (const TempDir* out : {&first, &second}) {
    const CommandResult built = RunCommand(
        {"cpack", "--config", BuildDir() + "/CPackConfig.cmake", "-B", out->path().string()}, {},
        std::chrono::seconds(300));
    ASSERT_EQ(built.code, 0) << built.out << built.err;
    for (const auto& e : fs::directory_iterator(out->path()))
      if (e.path().extension() == ".deb") debs.push_back(e.path().string());
  }
  ASSERT_EQ(debs.size(), 2u);
  const std::string bytes = ReadFileBytes(debs[0]);
  ASSERT_FALSE(bytes.empty());
  EXPECT_TRUE(bytes == ReadFileBytes(debs[1])) << "the two packages differ";
  const CommandResult listing = RunCommand(
      {"sh", "-c", "dpkg-deb --fsys-tarfile \"$1\" | tar -tv --full-time", "sh", debs[0]});
  ASSERT_EQ(listing.code, 0) << listing.err;
  std::istringstream lines(listing.out);
  std::string line, firstTime;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string mode, owner, size, day, time;
    fields >> mode >> owner >> size >> day >> time;
    if (firstTime.empty()) firstTime = day + " " + time;
    EXPECT_EQ(day + " " + time, firstTime) << line;
  }
  if (!FindOnPath("lintian").empty()) {
    const CommandResult lint = RunCommand({"lintian", "--allow-root", "--display-info", debs[0]},
                                          {}, std::chrono::seconds(300));
    EXPECT_EQ(lint.out.find("hardening-no-"), std::string::npos) << lint.out;
  }
}

}  // namespace
