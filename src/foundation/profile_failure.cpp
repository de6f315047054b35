/*
 * Passes on a failed profile write or a refused file as at most one debug line and one handler
 * call, and lets repeats go by silently. One mutex guards the handlers and the record of what was
 * told. Each report copies its handler under the lock and calls it after release, so a handler may
 * call back into these functions.
 */
#include "foundation/profile_failure.h"

#include <cstring>
#include <mutex>
#include <set>

#include "foundation/log.h"

namespace {
std::mutex sMutex;
ProfileFailureHandler sHandler;
bool sTold = false;
FileRefusalHandler sRefusalHandler;
std::set<std::string> sRefused;
}  // namespace

void SetProfileFailureHandler(ProfileFailureHandler handler) {
  std::lock_guard lock(sMutex);
  sHandler = std::move(handler);
}

void ResetProfileFailureReport() {
  std::lock_guard lock(sMutex);
  sTold = false;
}

std::int32_t CheckProfileWrite(std::int32_t code, const std::string& file) {
  if (code >= 0) return code;
  ProfileFailureHandler handler;
  {
    std::lock_guard lock(sMutex);
    if (sTold) return code;
    sTold = true;
    handler = sHandler;
  }
  const std::string reason = code == -1 ? "unknown error" : std::strerror(-code);
  MsgLog("Profile not written: " + file + ": " + reason);
  if (handler) handler(file, reason);
  return code;
}

void SetFileRefusalHandler(FileRefusalHandler handler) {
  std::lock_guard lock(sMutex);
  sRefusalHandler = std::move(handler);
}

void ReportRefusedFile(const std::string& file, const std::string& why, RefusalTold told) {
  FileRefusalHandler handler;
  {
    std::lock_guard lock(sMutex);
    // The insert is test and mark in one: a repeat of the file stops here, whatever its reason.
    if (!sRefused.insert(file).second) return;
    handler = sRefusalHandler;
  }
  if (told != RefusalTold::kNoticeOnly) MsgLog("File not used: " + file + " " + why);
  if (handler && told != RefusalTold::kLineOnly) handler(file, why);
}
