// The receive service's admission under the fuzzer: a schedule of connects, bytes, notes, closes
// and the passing of time drives the service's own Admission and FloodGuard as the service does,
// and a model written the plainest way says what each step must give: which connection is let
// in, refused or closed to make room, which ones time out, which notes the flood guard refuses.
// At the end every connection closes and no slot may stay taken.
//
// Input: six bytes of limits (slots, per address, first-byte bound, whole-note deadline, flood
// limit, flood window), then steps of two bytes each (what happens, and to whom or how long).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "fuzz_input.h"
#include "network/admission.h"
#include "network/flood_guard.h"

namespace {

using Clock = Admission::Clock;
using Ms = std::chrono::milliseconds;

[[noreturn]] void Broken(const char* what) {
  FuzzCheckFailed("fuzz_admission", what);
}

// One connection as the model keeps it, beside the id the real code gave it.
struct Conn {
  Admission::Id id;
  ULONG addr;
  Clock::time_point accepted;
  bool heard = false;
  bool answering = false;
};

struct Limits {
  std::size_t slots;
  std::size_t perAddress;
  Clock::duration firstByte;
  Clock::duration wholeNote;
  long floodLimit;
  Clock::duration floodWindow;
};

struct FloodCount {
  Clock::time_point start;
  long taken = 0;
  long refused = 0;
};

class Run {
 public:
  explicit Run(const Limits& l) : l_(l), real_(l.slots, l.perAddress) {
    real_.setBounds(l.firstByte, l.wholeNote);
  }

  void connect(ULONG addr, FuzzInput& in) {
    const std::size_t fromAddr = static_cast<std::size_t>(std::count_if(
        conns_.begin(), conns_.end(), [addr](const Conn& c) { return c.addr == addr; }));
    Admission::Verdict want = Admission::Verdict::kRoom;
    if (fromAddr >= l_.perAddress)
      want = Admission::Verdict::kTooManyFromAddress;
    else if (conns_.size() >= l_.slots)
      want = Admission::Verdict::kSlotsFull;
    const Admission::Verdict got = real_.ask(addr);
    if (got != want) Broken("verdict differs from the model's");
    if (got == Admission::Verdict::kTooManyFromAddress) return;
    if (got == Admission::Verdict::kSlotsFull && !makeRoom(in)) return;
    const Admission::Id id = real_.admit(addr, now_);
    for (const Conn& c : conns_)
      if (c.id == id) Broken("an id given twice");
    conns_.push_back({id, addr, now_});
    check();
  }

  // As the service does with the slots full: each silent connection, longest silent first, is
  // read once; one that had bytes waiting stays, one that ended frees its slot, the first still
  // silent is closed.
  bool makeRoom(FuzzInput& in) {
    std::vector<Admission::Id> silent;
    for (const Conn& c : conns_)
      if (!c.heard && !c.answering) silent.push_back(c.id);
    if (real_.silentLongestFirst() != silent) Broken("silent connections differ from the model's");
    for (const Admission::Id id : silent) {
      switch (in.byte() % 3) {
        case 0:  // bytes were waiting: not silent after all
          heard(at(id));
          continue;
        default:  // it ended while unread, or is closed to make room: either way its slot goes
          close(at(id));
          return true;
      }
    }
    return false;
  }

  void heard(std::size_t i) {
    conns_[i].heard = true;
    real_.heard(conns_[i].id);
  }

  void noteIn(std::size_t i) {
    Conn& c = conns_[i];
    if (c.answering) return;
    const bool want = floodAdmits(c.addr);
    if (flood_.admit(c.addr, l_.floodLimit, now_) != want)
      Broken("flood guard differs from the model's");
    if (!want) {
      close(i);
      return;
    }
    c.answering = true;
    real_.answering(c.id);
  }

  void close(std::size_t i) {
    real_.release(conns_[i].id);
    conns_.erase(conns_.begin() + static_cast<std::ptrdiff_t>(i));
    check();
  }

  void pass(Clock::duration d) {
    now_ += d;
    // The deadline in the plainest terms: the whole note's, but only the first byte's for a
    // silent connection.
    std::vector<Admission::Id> late;
    for (const Conn& c : conns_) {
      Clock::duration allowed = l_.wholeNote;
      if (!c.heard && !c.answering) allowed = std::min(l_.firstByte, l_.wholeNote);
      if (now_ - c.accepted >= allowed) late.push_back(c.id);
    }
    if (real_.expired(now_) != late) Broken("timed-out connections differ from the model's");
    for (const Admission::Id id : late) close(at(id));
    // No connection outlives its deadline: the soonest is still to come.
    const Clock::time_point next = real_.nextDeadline();
    if (!conns_.empty() && next <= now_) Broken("a deadline passed and its connection stays");
    for (const Conn& c : conns_)
      if (now_ - c.accepted >= l_.wholeNote)
        Broken("a connection outlived the whole-note deadline");
    floodWindowsEnd();
  }

  void finish() {
    while (!conns_.empty()) close(0);
    if (real_.taken() != 0) Broken("a slot stays taken with every connection closed");
    if (real_.nextDeadline() != Clock::time_point::max()) Broken("a deadline without connection");
  }

  std::size_t count() const { return conns_.size(); }

 private:
  std::size_t at(Admission::Id id) const {
    for (std::size_t i = 0; i < conns_.size(); ++i)
      if (conns_[i].id == id) return i;
    Broken("an id the model does not know");
  }

  void check() const {
    if (real_.taken() != conns_.size()) Broken("slots taken differ from the connections");
    if (real_.taken() > l_.slots) Broken("more connections than slots");
    for (const Conn& c : conns_)
      if (real_.from(c.addr) > l_.perAddress)
        Broken("more connections from one address than allowed");
  }

  bool floodAdmits(ULONG addr) {
    if (l_.floodLimit <= 0) return true;
    FloodCount& w = windows_[addr];
    if (w.taken == 0 && w.refused == 0) w.start = now_;
    if (w.taken < l_.floodLimit) {
      ++w.taken;
      return true;
    }
    ++w.refused;
    return false;
  }

  void floodWindowsEnd() {
    std::vector<std::pair<ULONG, long>> want;
    for (auto it = windows_.begin(); it != windows_.end();) {
      if (it->second.start + l_.floodWindow > now_) {
        ++it;
        continue;
      }
      if (it->second.refused > 0) want.emplace_back(it->first, it->second.refused);
      it = windows_.erase(it);
    }
    std::vector<std::pair<ULONG, long>> got;
    for (const FloodGuard::Refusals& r : flood_.endedWindows(now_))
      got.emplace_back(r.addr, r.count);
    std::sort(got.begin(), got.end());
    if (got != want) Broken("ended flood windows differ from the model's");
  }

  Limits l_;
  Admission real_;
  FloodGuard flood_;
  std::vector<Conn> conns_;  // in the order accepted
  std::map<ULONG, FloodCount> windows_;
  Clock::time_point now_ = Clock::time_point() + std::chrono::hours(1);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  Limits l;
  l.slots = 1 + in.byte() % 16;
  l.perAddress = 1 + in.byte() % 8;
  l.firstByte = Ms(100 * (in.byte() % 40));
  l.wholeNote = Ms(100 * (1 + in.byte() % 100));
  l.floodLimit = in.byte() % 6;
  l.floodWindow = Ms(500 * (1 + in.byte() % 20));
  gFloodWindowMs = static_cast<ULONG>(std::chrono::duration_cast<Ms>(l.floodWindow).count());

  Run run(l);
  while (!in.empty()) {
    const std::uint8_t what = in.byte();
    const std::uint8_t arg = in.byte();
    const std::size_t n = run.count();
    switch (what % 5) {
      case 0:  // a connection from one of twelve addresses, 127.0.0.1 to 127.0.0.12
        run.connect(0x0100007Fu + (static_cast<ULONG>(arg % 12) << 24), in);
        break;
      case 1:
        if (n > 0) run.heard(arg % n);
        break;
      case 2:
        if (n > 0) run.noteIn(arg % n);
        break;
      case 3:  // the peer closed, or the answer went out
        if (n > 0) run.close(arg % n);
        break;
      default:
        run.pass(Ms(25 * arg));
        break;
    }
  }
  run.finish();
  return 0;
}
