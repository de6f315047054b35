#pragma once
// The tone that announces a note, played through ALSA's default device off the calling thread.
#include <functional>
#include <string_view>

// Starts playing and returns at once. When no sound device can be opened, the player writes a
// debug line and calls the fallback (the window system's beep), on the calling thread's behalf
// through whatever the fallback itself does to reach its own thread.
void DosBeep(unsigned frequencyHz, unsigned durationMs);
// The fallback's first use is told in the debug log, once for each fallback set.
void SetBeepFallback(std::function<void()> fallback);
// Where the player reports what went wrong: the debug log, which sets itself here (log.cpp).
// Until then nothing is reported.
void SetToneReport(void (*report)(std::string_view line));

// Plays synchronously; false when no sound device could be opened. Used by DosBeep's worker.
bool PlayTone(unsigned frequencyHz, unsigned durationMs);
