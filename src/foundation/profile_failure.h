#pragma once
// A profile that cannot be written is told once per run: a debug line, and whatever the window
// layer set up to show it. The program goes on; the settings last until it ends.
#include <cstdint>
#include <functional>
#include <string>

// Called on the thread that wrote (the window thread) with the file and the reason.
using ProfileFailureHandler =
    std::function<void(const std::string& file, const std::string& reason)>;
void SetProfileFailureHandler(ProfileFailureHandler handler);

// Passes a profile write's code through. A negative code (minus the errno of the failure) is
// told the first time in the run.
std::int32_t CheckProfileWrite(std::int32_t code, const std::string& file);

// Forgets that a failure was told (tests).
void ResetProfileFailureReport();

// An existing file refused as not this user's own (platform/file_trust.h): a debug line (unless
// the file is the debug log itself) and the window layer's notice (unless the caller's own
// trouble report tells the user already), once per file in the run. The handler may be called on
// any thread.
using FileRefusalHandler = std::function<void(const std::string& file, const std::string& why)>;
void SetFileRefusalHandler(FileRefusalHandler handler);
enum class RefusalTold { kLineAndNotice, kNoticeOnly, kLineOnly };
void ReportRefusedFile(const std::string& file, const std::string& why,
                       RefusalTold told = RefusalTold::kLineAndNotice);
