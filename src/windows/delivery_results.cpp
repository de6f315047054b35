/*
 * Keeps count, for each recipient of one send, of the hosts that took the note, hold it or failed,
 * and turns the counts into a state, a summary line, an icon and a tooltip. add() gives a
 * recipient its tag, handedOff() says how many host results to expect, and status() matches
 * incoming results to entries by that tag. The two may come in either order, and state() is worked
 * out afresh from the counts at each call.
 */
#include "windows/delivery_results.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStyle>

#include "history/note_history.h"
#include "network/messages.h"
#include "network/send.h"
#include "network/status.h"
#include "windows/services.h"
#include "windows/waiting_mark.h"

// Results still under way for the old tags then find no entry, and status() answers -1 for them.
void DeliveryResults::clear() {
  entries_.clear();
}

ULONG DeliveryResults::add(const std::string& name) {
  Entry entry;
  entry.tag = NextRequestTag();
  entry.name = name;
  entries_.push_back(entry);
  return entry.tag;
}

int DeliveryResults::indexOf(ULONG tag) const {
  // Tag 0 stands for no request, so it never matches an entry.
  if (tag == 0) return -1;
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].tag == tag) return static_cast<int>(i);
  return -1;
}

void DeliveryResults::handedOff(ULONG tag, int queued, const std::vector<std::string>& failedHosts,
                                const std::string& reason) {
  const int i = indexOf(tag);
  if (i < 0) return;
  Entry& entry = entries_[static_cast<std::size_t>(i)];
  entry.handedOff = true;
  entry.expected += queued;
  for (std::size_t k = 0; k < failedHosts.size(); ++k) entry.failures.push_back(reason);
  // Without a reason here, a recipient with no host would have nothing expected and no failure,
  // and state() would call it sent.
  if (queued == 0 && failedHosts.empty()) entry.failures.push_back(reason);
}

int DeliveryResults::status(MPARAM mp1, MPARAM mp2) {
  const ULONG code = StatusCodeOf(mp1);
  if (!IsDeliveryResult(code)) return -1;
  const int i = indexOf(StatusTagOf(mp1));
  if (i < 0) return -1;
  Entry& entry = entries_[static_cast<std::size_t>(i)];
  // The count is complete only after the hand-off: before it expected is still 0, and 0 >= 0 would
  // turn away an early result.
  if (entry.handedOff && entry.delivered + entry.failedHosts >= entry.expected)
    return -1;  // every host has reported: not one of ours
  if (code != ST_SENT && StatusWaits(mp1)) {
    ++entry.failedHosts;
    // Counted in failedHosts too, so that the host counts as reported; no reason is stored, as any
    // reason would make the state kFailed.
    ++entry.held;
  } else if (code == ST_SENT) {
    ++entry.delivered;
    entry.autoReplied = entry.autoReplied || StatusAutoReplied(mp1);
  } else {
    ++entry.failedHosts;
    std::string reason;
    // The status text and, where the sender thread knows it, why (the status line keeps the
    // text alone).
    SetTextErrorWithReason(mp1, static_cast<ULONG>(mp2), reason);
    entry.failures.push_back(reason);
  }
  return i;
}

// One failure decides at once, even with hosts outstanding. With 3 expected, 1 delivered and 1
// held, 2 < 3 is still waiting; a second delivery makes it held. An index of -1 from status()
// makes at() throw.
DeliveryResults::State DeliveryResults::state(int index) const {
  const Entry& entry = entries_.at(static_cast<std::size_t>(index));
  if (!entry.failures.empty()) return State::kFailed;
  if (!entry.handedOff || entry.delivered + entry.held < entry.expected) return State::kWaiting;
  if (entry.held > 0) return State::kHeld;
  return entry.autoReplied ? State::kAutoReplied : State::kSent;
}

std::string DeliveryResults::reasons(int index) const {
  std::string text;
  for (const std::string& reason : entries_.at(static_cast<std::size_t>(index)).failures) {
    if (!text.empty()) text += '\n';
    text += reason;
  }
  return text;
}

// With one recipient sent, one waiting and one failed: "Sent to 1 of 3 (1 waiting) - Ann: reason".
// Held recipients are listed by name and not counted in that number.
std::string DeliveryResults::summary() const {
  if (entries_.empty()) return {};
  int sent = 0;
  int waiting = 0;
  std::string failed;
  for (int i = 0; i < count(); ++i) {
    const Entry& entry = entries_[static_cast<std::size_t>(i)];
    switch (state(i)) {
      case State::kSent:
      case State::kAutoReplied:
        ++sent;
        break;
      case State::kWaiting:
        ++waiting;
        break;
      case State::kHeld:
        failed += failed.empty() ? " - " : "; ";
        failed += entry.name + ": waiting";
        break;
      case State::kFailed:
        failed += failed.empty() ? " - " : "; ";
        // Only the first reason, to keep to one line; reasons() gives them all. kFailed guarantees
        // there is one.
        failed += entry.name + ": " + entry.failures.front();
        break;
    }
  }
  // A failed entry may still have hosts to report; it is counted among the failed.
  std::string text = "Sent to " + std::to_string(sent) + " of " + std::to_string(count());
  if (waiting > 0) text += " (" + std::to_string(waiting) + " waiting)";
  return text + failed;
}

QIcon DeliveryMark(DeliveryResults::State state) {
  QStyle* style = QApplication::style();
  switch (state) {
    case DeliveryResults::State::kSent:
      return style->standardIcon(QStyle::SP_DialogApplyButton);
    case DeliveryResults::State::kAutoReplied:
      return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case DeliveryResults::State::kFailed:
      return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case DeliveryResults::State::kHeld:
      return WaitingMark();
    case DeliveryResults::State::kWaiting:
      break;
  }
  return {};
}

QString DeliveryMarkTip(const DeliveryResults& results, int index) {
  switch (results.state(index)) {
    case DeliveryResults::State::kSent:
      return QCoreApplication::translate("SendWindow", "Sent");
    case DeliveryResults::State::kAutoReplied:
      return QCoreApplication::translate("SendWindow", "Sent - an auto-reply came back");
    case DeliveryResults::State::kFailed:
      return FromWire(results.reasons(index));
    case DeliveryResults::State::kHeld:
      return WaitingTip(WaitingNextTry(results.tagOf(index)));
    case DeliveryResults::State::kWaiting:
      break;
  }
  return {};
}
