#include "windows/note_arrivals.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <deque>
#include <optional>
#include <variant>
#include <vector>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "history/note_history.h"
#include "network/known_hosts.h"
#include "windows/autoreply_window.h"
#include "windows/dialog.h"
#include "windows/note_read_watch.h"
#include "windows/note_window.h"
#include "windows/window_hooks.h"
#include "windows/window_table.h"

namespace {

struct HeldNote {
  ReceivedNote note;
  std::string title;  // as it came
};
using Held = std::variant<HeldNote, LoggedAutoReply>;

class Arrivals : public QObject {
 public:
  bool note(const ReceivedNote& note) {
    const bool known = IsKnownHost(note.addr);
    if (mayOpenNow(known)) {
      if (openNote(note, nullptr) == 0) LogHeldNote(note);  // no window, but the record
      return true;
    }
    hold(known, HeldNote{note, LogHeldNote(note)});
    return false;
  }

  bool autoReply(const ReceivedAutoReply& reply) {
    const bool known = IsKnownHost(reply.addr);
    if (mayOpenNow(known)) {
      if (openAutoReply(nullptr, &reply) == 0) LogAutoReplyArrived(reply);
      return true;
    }
    hold(known, LogAutoReplyArrived(reply));
    return false;
  }

  int held() const { return static_cast<int>(known_.size() + others_.size()); }

 private:
  // A new one may not pass those held before it, but the book's hosts pass the others.
  bool mayOpenNow(bool known) { return room() > 0 && known_.empty() && (known || others_.empty()); }

  int room() {
    std::erase_if(open_, [](const QPointer<Dialog>& d) { return d.isNull() || d->destroyed(); });
    return MaxNoteWindows() - static_cast<int>(open_.size());
  }

  void hold(bool known, Held held) {
    // The book's hosts are few and each is under the flood guard: theirs are always kept.
    if (!known && static_cast<int>(others_.size()) >= kMostHeldNotes) {
      if (!toldFull_)
        MsgLogf("%d notes wait for a window: later ones are in the history only", kMostHeldNotes);
      toldFull_ = true;
      return;
    }
    (known ? known_ : others_).push_back(std::move(held));
    tell();
    openLater();
  }

  HWND openNote(const ReceivedNote& note, const std::string* title) {
    if (CheckNo(gPUS.get())) SetNextWindowInactive(true);
    // Filled before it is shown: its title, texts and size go to the window system once.
    const HWND window = OpenToFill(OpenJOTPIN);
    if (window == 0) {
      TakeNextWindowInactive();  // not left over for another window
      return 0;
    }
    Dialog* dlg = DialogFromHwnd(window);
    // Its history row is read once the window was used past its key guard.
    WatchNoteRead(dlg, ReceivedNoteRow(note.number));
    if (title != nullptr)
      ShowHeldNote(window, note, *title);
    else
      ShowReceivedNote(window, note);
    ShowFilledWindow(window);
    if (const auto& opened = TheWindowHooks().noteWindowOpened) opened(dlg);
    track(dlg);
    return window;
  }

  HWND openAutoReply(const LoggedAutoReply* logged, const ReceivedAutoReply* reply) {
    const HWND window = OpenAUTORPLY();
    if (window == 0) return 0;
    if (logged != nullptr)
      ShowLoggedAutoReply(window, *logged);
    else
      ShowReceivedAutoReply(window, *reply);
    track(DialogFromHwnd(window));
    return window;
  }

  void track(Dialog* dlg) {
    if (dlg == nullptr) return;
    open_.emplace_back(dlg);
    connect(dlg, &QObject::destroyed, this, [this] {
      if (held() > 0) openLater();
    });
  }

  // Once per event-loop turn at most, so that closing many windows at once (Clear) or raising
  // the bound opens the held ones a few at a time.
  void openLater() {
    if (openPosted_) return;
    openPosted_ = true;
    QMetaObject::invokeMethod(
        this, [this] { openSome(); }, Qt::QueuedConnection);
  }

  void openSome() {
    openPosted_ = false;
    for (int opened = 0; opened < EngineInbox::kWindowsPerTurn && held() > 0 && room() > 0;
         ++opened) {
      std::deque<Held>& from = known_.empty() ? others_ : known_;
      Held next = std::move(from.front());
      from.pop_front();
      if (auto* note = std::get_if<HeldNote>(&next))
        openNote(note->note, &note->title);
      else
        openAutoReply(&std::get<LoggedAutoReply>(next), nullptr);
    }
    if (held() == 0) toldFull_ = false;
    tell();
    if (held() > 0 && room() > 0) openLater();
  }

  void tell() {
    if (held() == told_) return;
    told_ = held();
    if (const auto& changed = TheWindowHooks().heldNotesChanged) changed(told_);
  }

  std::vector<QPointer<Dialog>> open_;  // the windows opened here, while they live
  std::deque<Held> known_;              // from the address book's hosts
  std::deque<Held> others_;
  int told_ = 0;
  bool openPosted_ = false;
  bool toldFull_ = false;
};

Arrivals& TheArrivals() {
  static Arrivals* arrivals = new Arrivals;  // lives as long as the program
  return *arrivals;
}

}  // namespace

bool NoteArrivedInWindow(const ReceivedNote& note) {
  return TheArrivals().note(note);
}

bool AutoReplyArrivedInWindow(const ReceivedAutoReply& reply) {
  return TheArrivals().autoReply(reply);
}

int MaxNoteWindows() {
  return static_cast<int>(
      std::clamp(TextToNumber(gMaxNoteWindows.get()), 1L, static_cast<long>(kMostNoteWindows)));
}

int HeldNoteCount() {
  return TheArrivals().held();
}

QString HeldNotesText(int count) {
  return count == 1 ? QCoreApplication::translate("Notes", "1 more note waiting")
                    : QCoreApplication::translate("Notes", "%1 more notes waiting").arg(count);
}
