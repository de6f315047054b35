// The profile reader and writer under the fuzzer. The input holds a file's contents and a few
// reads and writes; they run once call by call and once through a ProfileBatch, which must give
// the same results and leave the same file bytes.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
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

void RemoveDir() {
  ::unlink(sSinglePath.c_str());
  ::unlink(sBatchPath.c_str());
  ::rmdir(sDir.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // tmpfs where there is one: the writer syncs every file it replaces.
  std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = base + "/fuzz_profile.XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("fuzz_profile: mkdtemp");
    std::abort();
  }
  sDir = pattern;
  sSinglePath = sDir + "/single.INI";
  sBatchPath = sDir + "/batch.INI";
  std::atexit(RemoveDir);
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
  return 0;
}
