#include "platform/tone.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr unsigned kRate = 44100;
constexpr unsigned kMaxDurationMs = 5000;  // a hand-edited duration must not hang the player

// A plain pointer, so that it is set before any constructor runs and the log may set it from
// its own static initialisation.
std::atomic<void (*)(std::string_view)> sReport{nullptr};

void Report(std::string_view line) {
  if (auto* report = sReport.load()) report(line);
}

std::mutex sFallbackMutex;
std::function<void()> sFallback;
bool sFallbackTold = false;  // the fallback in place was told in the debug log

// True the first time for the fallback in place.
bool FirstFallBack() {
  std::lock_guard lock(sFallbackMutex);
  return !std::exchange(sFallbackTold, true);
}

void CallFallback() {
  std::function<void()> fallback;
  {
    std::lock_guard lock(sFallbackMutex);
    fallback = sFallback;
  }
  if (fallback) fallback();
}

// The sound library's error reports would go to standard error, several lines for each beep
// without a device. They are collected per attempt instead, and the first goes to the debug log.
struct SoundReports {
  std::string first;
  int count = 0;
};
thread_local SoundReports tReports;

void CollectSoundReport(const char* file, int line, const char* function, int err, const char* fmt,
                        ...) {
  if (tReports.count++ > 0) return;
  char text[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  char where[160];
  std::snprintf(where, sizeof where, "%s:%d:(%s) ", file ? file : "?", line,
                function ? function : "?");
  tReports.first = std::string(where) + text;
  if (err != 0) tReports.first += std::string(": ") + snd_strerror(err);
}

// Writes the collected reports of one attempt as one debug line.
void LogSoundReports() {
  if (tReports.count == 0) return;
  Report("DosBeep: sound library: " + tReports.first + " (" + std::to_string(tReports.count) +
         " reports)");
  tReports = {};
}

}  // namespace

void SetToneReport(void (*report)(std::string_view line)) {
  sReport.store(report);
}

void SetBeepFallback(std::function<void()> fallback) {
  std::lock_guard lock(sFallbackMutex);
  sFallback = std::move(fallback);
  sFallbackTold = false;
}

namespace {

bool PlayOnDevice(unsigned frequencyHz, unsigned durationMs) {
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return false;
  if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                         100000) < 0) {
    snd_pcm_close(pcm);
    return false;
  }
  durationMs = std::min(durationMs, kMaxDurationMs);
  std::size_t frames = static_cast<std::size_t>(kRate) * durationMs / 1000;
  std::vector<short> samples(frames);
  const double step = 2.0 * M_PI * frequencyHz / kRate;
  for (std::size_t i = 0; i < frames; ++i)
    samples[i] = static_cast<short>(8000 * std::sin(step * static_cast<double>(i)));
  std::size_t done = 0;
  while (done < frames) {
    snd_pcm_sframes_t n = snd_pcm_writei(pcm, samples.data() + done, frames - done);
    if (n < 0) n = snd_pcm_recover(pcm, static_cast<int>(n), 1);
    if (n < 0) break;
    done += static_cast<std::size_t>(n);
  }
  snd_pcm_drain(pcm);
  snd_pcm_close(pcm);
  return true;
}

}  // namespace

bool PlayTone(unsigned frequencyHz, unsigned durationMs) {
  static std::once_flag handlerSet;
  std::call_once(handlerSet, [] { snd_lib_error_set_handler(CollectSoundReport); });
  const bool played = PlayOnDevice(frequencyHz, durationMs);
  LogSoundReports();
  return played;
}

namespace {

// One player thread for the whole run. It is joined when the program ends, before the settings
// and logs it uses are gone; a tone in progress plays to its end first.
class TonePlayer {
 public:
  ~TonePlayer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

  void play(unsigned frequencyHz, unsigned durationMs) {
    std::lock_guard lock(mutex_);
    if (stop_ || pending_.size() >= kMaxPending) return;  // a burst of notes gets a few beeps
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    pending_.push_back({frequencyHz, durationMs});
    wake_.notify_one();
  }

 private:
  static constexpr std::size_t kMaxPending = 4;
  struct Tone {
    unsigned frequencyHz;
    unsigned durationMs;
  };

  void run() {
    for (;;) {
      Tone tone{};
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
        if (stop_) return;
        tone = pending_.front();
        pending_.pop_front();
      }
      if (PlayTone(tone.frequencyHz, tone.durationMs)) continue;
      if (FirstFallBack()) Report("DosBeep: no sound device, using the window system's beep");
      CallFallback();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Tone> pending_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace

void DosBeep(unsigned frequencyHz, unsigned durationMs) {
  static TonePlayer player;
  player.play(frequencyHz, durationMs);
}
