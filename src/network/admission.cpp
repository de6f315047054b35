/*
 * Keeps the book of open connections as a list of slots and works out from it who may enter and
 * whose time is up. A caller asks first, admits on room, reports the first byte and the start of
 * the answer, and releases the slot at the end. Nothing here closes a connection or reads the
 * clock: times come in as arguments, and the ids handed back tell the caller which connections to
 * act on.
 */
#include "network/admission.h"

#include <algorithm>
#include <utility>

Admission::Admission(std::size_t slots, std::size_t perAddress)
    : capacity_(slots), perAddress_(perAddress) {
  slots_.reserve(slots);
}

void Admission::setBounds(Clock::duration firstByte, Clock::duration wholeNote) {
  firstByte_ = firstByte;
  wholeNote_ = wholeNote;
}

Admission::Verdict Admission::ask(ULONG addr) const {
  // The address's share is checked before the slots, so an address at its share gets this verdict
  // even when the slots are full too.
  if (from(addr) >= perAddress_) return Verdict::kTooManyFromAddress;
  if (slots_.size() >= capacity_) return Verdict::kSlotsFull;
  return Verdict::kRoom;
}

std::vector<Admission::Id> Admission::silentLongestFirst() const {
  std::vector<Id> silent;
  // Slots are appended on admission and erasing keeps their order, so a plain walk yields the
  // longest silent first without sorting.
  for (const Slot& s : slots_)
    if (!s.heard && !s.answering) silent.push_back(s.id);
  return silent;
}

Admission::Id Admission::admit(ULONG addr, Clock::time_point now) {
  // Ids count up from 1 and are not reused on release, so a late report for a closed connection
  // finds no slot and does nothing.
  slots_.push_back({++lastId_, addr, now});
  return lastId_;
}

void Admission::heard(Id id) {
  if (Slot* s = find(id)) s->heard = true;
}

void Admission::answering(Id id) {
  if (Slot* s = find(id)) s->answering = true;
}

void Admission::release(Id id) {
  std::erase_if(slots_, [id](const Slot& s) { return s.id == id; });
}

Admission::Clock::time_point Admission::deadlineOf(const Slot& s) const {
  const bool silent = !s.heard && !s.answering;
  // Both bounds run from the accept, so further bytes do not extend them. With 2 s and 10 s, a
  // silent connection ends at 2 s; once heard, it ends at 10 s.
  return s.accepted + (silent ? std::min(firstByte_, wholeNote_) : wholeNote_);
}

Admission::Clock::time_point Admission::deadline(Id id) const {
  const Slot* s = find(id);
  // An id without a slot counts as already past its deadline.
  return s != nullptr ? deadlineOf(*s) : Clock::time_point::min();
}

Admission::Clock::time_point Admission::nextDeadline() const {
  Clock::time_point next = Clock::time_point::max();
  for (const Slot& s : slots_) next = std::min(next, deadlineOf(s));
  return next;
}

std::vector<Admission::Id> Admission::expired(Clock::time_point now) const {
  std::vector<Id> out;
  for (const Slot& s : slots_)
    if (now >= deadlineOf(s)) out.push_back(s.id);
  return out;
}

std::size_t Admission::from(ULONG addr) const {
  return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(),
                                                [addr](const Slot& s) { return s.addr == addr; }));
}

const Admission::Slot* Admission::find(Id id) const {
  for (const Slot& s : slots_)
    if (s.id == id) return &s;
  return nullptr;
}

Admission::Slot* Admission::find(Id id) {
  return const_cast<Slot*>(std::as_const(*this).find(id));
}
