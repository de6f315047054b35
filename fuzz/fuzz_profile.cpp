// The profile reader and writer under the fuzzer. The input holds a file's contents and a few
// reads and writes; they run once call by call and once through a ProfileBatch, which must give
// the same results and leave the same file bytes.
#include <dirent.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/profile.h"

namespace {

constexpr int kMaxOps = 8;
constexpr std::size_t kMaxSection = 64;
// Past the 512-byte entry line, so the writer's cut is reached.
constexpr std::size_t kMaxText = 600;

std::string sDir;
std::string sSinglePath;
std::string sBatchPath;

struct Op {
  bool write;
  std::size_t outSize;
  std::string app, key, value;  // value is the default for a read
};

struct Outcome {
  std::int32_t code;
  std::string out;
};

[[noreturn]] void Mismatch(const char* what, std::size_t op) {
  std::fprintf(stderr, "fuzz_profile: %s differ (operation %zu)\n", what, op);
  std::abort();
}

// False when the file does not exist.
bool ReadBytes(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void CheckCut(const Op& op, const Outcome& got, std::size_t index) {
  if (!op.write && got.out.size() > (op.outSize == 0 ? 0 : op.outSize - 1))
    Mismatch("read size and buffer size", index);
}

// Everything in the folder (the profiles, their lock files, any temporary copy) and the folder.
void RemoveDir(const std::string& dir) {
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") ::unlink((dir + "/" + name).c_str());
    }
    ::closedir(d);
  }
  ::rmdir(dir.c_str());
}

// Folders of earlier runs whose process is gone: libFuzzer may end a run without exit handlers.
void RemoveStaleDirs(const std::string& base) {
  DIR* d = ::opendir(base.c_str());
  if (d == nullptr) return;
  constexpr std::string_view kPrefix = "fuzz_profile.";
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name.substr(0, kPrefix.size()) != kPrefix) continue;
    const long pid = std::atol(std::string(name.substr(kPrefix.size())).c_str());
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      RemoveDir(base + "/" + std::string(name));
  }
  ::closedir(d);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // tmpfs where there is one: the writer syncs every file it replaces.
  const std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  RemoveStaleDirs(base);
  // Made and removed around each input, so that no end of the run leaves it behind.
  sDir = base + "/fuzz_profile." + std::to_string(::getpid());
  sSinglePath = sDir + "/single.INI";
  sBatchPath = sDir + "/batch.INI";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool noFile = input.ConsumeBool();
  const int count = input.ConsumeIntegralInRange(1, kMaxOps);
  const std::string contents = input.ConsumeRandomLengthString();
  std::vector<Op> ops;
  for (int i = 0; i < count && input.remaining_bytes() > 0; ++i) {
    Op op;
    op.write = input.ConsumeBool();
    op.outSize = input.ConsumeIntegralInRange<std::size_t>(0, kMaxText);
    op.app = input.ConsumeRandomLengthString(kMaxSection);
    op.key = input.ConsumeRandomLengthString(kMaxText);
    op.value = input.ConsumeRandomLengthString(kMaxText);
    ops.push_back(std::move(op));
  }

  if (::mkdir(sDir.c_str(), 0700) != 0 && errno != EEXIST) {
    std::perror("fuzz_profile: mkdir");
    std::abort();
  }
  for (const std::string* path : {&sSinglePath, &sBatchPath}) {
    if (noFile)
      ::unlink(path->c_str());
    else
      WriteBytes(*path, contents);
  }

  std::vector<Outcome> single;
  for (const Op& op : ops) {
    Outcome got{};
    if (op.write)
      got.code = WriteIniString(op.app, op.key, op.value, sSinglePath);
    else
      got.code = GetIniString(op.app, op.key, op.value, got.out, op.outSize, sSinglePath);
    CheckCut(op, got, single.size());
    single.push_back(std::move(got));
  }

  {
    ProfileBatch batch(sBatchPath);
    for (std::size_t i = 0; i < ops.size(); ++i) {
      const Op& op = ops[i];
      Outcome got{};
      if (op.write)
        got.code = batch.write(op.app, op.key, op.value);
      else
        got.code = batch.get(op.app, op.key, op.value, got.out, op.outSize);
      if (got.code != single[i].code) Mismatch("result codes", i);
      if (got.out != single[i].out) Mismatch("values read", i);
    }
    if (batch.commit() != 0) Mismatch("commit and single writes", ops.size());
  }

  std::string singleBytes, batchBytes;
  const bool singleExists = ReadBytes(sSinglePath, singleBytes);
  const bool batchExists = ReadBytes(sBatchPath, batchBytes);
  if (singleExists != batchExists) Mismatch("file existence", ops.size());
  if (singleBytes != batchBytes) Mismatch("file bytes", ops.size());
  RemoveDir(sDir);
  return 0;
}
