// The send note window: the address book as a list, a text area, a status line and the
// buttons Send and Close. Run modally by the main window.
#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "network/delivery_log.h"
#include "network/handoff.h"
#include "network/messages.h"
#include "network/note_limits.h"
#include "network/status.h"
#include "platform/clock.h"
#include "windows/address_book.h"
#include "windows/address_book_watch.h"
#include "windows/delivery_results.h"
#include "windows/dialog.h"
#include "windows/name_list.h"
#include "windows/people_nearby.h"
#include "windows/send_window.h"
#include "windows/services.h"
#include "windows/window_parts.h"

using namespace SendWindow;

namespace {

// The window's texts, in the user's language.
struct SendText {
  Q_DECLARE_TR_FUNCTIONS(SendWindow)
};

constexpr int kNoteLimit = kNoteChars;                    // characters in the text area
constexpr std::size_t kNoteBufSize = kNoteTextBytes + 1;  // note text read for sending
constexpr std::size_t kStatusSize = 255;
constexpr int kHostColumnWidth = 150;
constexpr int kPortColumnWidth = 50;
constexpr int kInitialSplit = 88;

NameList* ListOf(Dialog* dlg) {
  return dlg->control<NameList>(kList);
}

// The last send's results, and by recipient index the record and what its hand-off did (written
// on the hand-off thread before the entry's UM_HANDOFF is posted).
struct SendResults {
  DeliveryResults results;
  std::vector<PNAMEENTRY> records;
  std::vector<std::shared_ptr<HandOffResult>> handOffs;
  bool sending = false;  // from Send until UM_HANDOFF_DONE
  // A sender thread's status came while the hand-offs ran: it follows the failure text.
  bool statusDuringHandOffs = false;
};
// The send window's own state: the last send's results, until the window closes (results that
// come later are only the main window's).
struct SendState {
  std::optional<SendResults> last;
  AddressBookList book;  // the list "Note to:" and its texts
  // The texts (name, host, port) the "Nearby" records point into.
  std::vector<std::unique_ptr<std::array<std::string, 3>>> nearbyTexts;
};
std::optional<SendResults>& LastSend(Dialog* dlg) {
  return dlg->state<SendState>().last;
}

NameList* NearbyListOf(Dialog* dlg) {
  return dlg->control<NameList>(kNearbyList);
}

// The list that shows a record now (the people nearby come and go), or null.
NameList* ListHolding(Dialog* dlg, PNAMEENTRY record) {
  for (NameList* list : {ListOf(dlg), NearbyListOf(dlg)})
    if (list != nullptr && list->rowOf(record) >= 0) return list;
  return nullptr;
}

void ShowResult(Dialog* dlg, const SendResults& sent, int index) {
  const PNAMEENTRY record = sent.records[static_cast<std::size_t>(index)];
  if (NameList* list = ListHolding(dlg, record)) {
    const DeliveryResults::State state = sent.results.state(index);
    list->setRecordMark(record, DeliveryMark(state), DeliveryMarkTip(sent.results, index));
  }
  WinSetDlgItemText(dlg->hwnd(), kSummary, sent.results.summary());
}

// UM_HANDOFF: entry `index` of the last send was handed on, wholly or in part, or not at all.
void HandedOff(Dialog* dlg, int index) {
  std::optional<SendResults>& last = LastSend(dlg);
  if (!last || index < 0 || index >= last->results.count()) return;
  SendResults& sent = *last;
  const HandOffResult& handOff = *sent.handOffs[static_cast<std::size_t>(index)];
  sent.results.handedOff(sent.results.tagOf(index), handOff.queued, handOff.failedHosts,
                         kHandOffFailed);
  ShowResult(dlg, sent, index);
}

// The port's leading decimal digits; none gives 0.
ULONG LeadingDigits(const char* text) {
  ULONG port = 0;
  for (const char* p = text; p != nullptr && *p >= '0' && *p <= '9'; ++p)
    port = port * 10 + static_cast<ULONG>(*p - '0');
  return port;
}

bool InBook(NameList* book, const NearbyPeer& person) {
  for (PNAMEENTRY r : book->records())
    if (person.matches(r->pszHost ? r->pszHost : "", LeadingDigits(r->pszPort))) return true;
  return false;
}

// The people found who are in no entry, under the book's entries, and presence beside the
// entries; both hidden while discovery is not available. The selection stays with its people.
void ShowNearby(Dialog* dlg) {
  NameList* book = ListOf(dlg);
  NameList* nearby = NearbyListOf(dlg);
  if (book == nullptr || nearby == nullptr) return;
  PeopleNearby* found = PeopleNearby::instance();
  const bool on = found != nullptr && found->available();
  if (on)
    book->setPresence([found](PNAMEENTRY r) {
      return found->presence(r->pszHost ? r->pszHost : "", LeadingDigits(r->pszPort));
    });
  else
    book->setPresence({});

  std::vector<std::string> selected;
  for (PNAMEENTRY r : nearby->selectedRecords()) selected.emplace_back(r->Record.pszIcon);
  nearby->removeAll();
  auto& texts = dlg->state<SendState>().nearbyTexts;
  texts.clear();
  if (on) {
    for (const NearbyPeer& person : found->peers()) {
      if (InBook(book, person)) continue;
      auto t = std::make_unique<std::array<std::string, 3>>(std::array<std::string, 3>{
          person.instance.toStdString(), person.host.toStdString(), std::to_string(person.port)});
      PNAMEENTRY r = NameList::allocRecord();
      r->Record.pszIcon = (*t)[0].data();
      r->pszHost = (*t)[1].data();
      r->pszPort = (*t)[2].data();
      texts.push_back(std::move(t));
      nearby->appendRecord(r);
      if (std::find(selected.begin(), selected.end(), r->Record.pszIcon) != selected.end())
        nearby->setRecordSelected(r, true);
    }
  }
  const bool show = on && nearby->count() > 0;
  ShowDlgItem(dlg->hwnd(), kLabelNearby, show);
  ShowDlgItem(dlg->hwnd(), kNearbyList, show);
}

void ForgetNearby(Dialog* dlg) {
  if (NameList* nearby = NearbyListOf(dlg)) nearby->removeAll();
  dlg->state<SendState>().nearbyTexts.clear();
}

// Each selected entry's hand-off, in list order, runs off the window thread. Its "Sent" record
// comes first, so that a "Not delivered" record of the note always follows it.
void SendSelected(Dialog* dlg) {
  const HWND hwnd = dlg->hwnd();
  const std::string note = WinQueryDlgItemText(hwnd, kText, kNoteBufSize);
  std::vector<HandOffEntry> entries;
  std::optional<SendResults>& last = LastSend(dlg);
  // A second Send before the first is handed on would send the note twice.
  if (last && last->sending) return;
  SendResults& sent = last.emplace();
  sent.sending = true;
  EnableDlgItem(hwnd, kSend, false);
  // The book's entries, then the people nearby.
  for (NameList* list : {ListOf(dlg), NearbyListOf(dlg)}) {
    if (list == nullptr) continue;
    list->clearMarks();
    for (PNAMEENTRY r : list->selectedRecords()) {
      const std::string host = r->pszHost ? r->pszHost : "";
      const std::string name = r->Record.pszIcon ? r->Record.pszIcon : "";
      // The history keeps one form of a person's name: first name first, as notes arrive.
      std::string person;
      if (list == ListOf(dlg) && CheckYes(gLastNameFirst.get())) CvtFirstLast(name, person);
      const Recipient to{sent.results.add(name), name, false, person};
      auto handOff = std::make_shared<HandOffResult>();
      sent.records.push_back(r);
      sent.handOffs.push_back(handOff);
      entries.push_back({{LeadingDigits(r->pszPort)},
                         host,
                         to,
                         [name, host, note] { LogSentNote(name, host, note); },
                         [name, host, handOff](ULONG rc, const HandOffResult& result) {
                           *handOff = result;
                           if (rc == 0) return;
                           if (result.failedHosts.empty()) {  // no host at all
                             LogNotDelivered(name, host, kHandOffFailed);
                             return;
                           }
                           for (const std::string& failed : result.failedHosts)
                             LogNotDelivered(name, failed, kHandOffFailed);
                         }});
    }
  }
  WinSetDlgItemText(hwnd, kSummary, sent.results.summary());
  // The text as sent is no longer the user's alone: closing now loses nothing.
  if (auto* edit = dlg->control<QPlainTextEdit>(kText)) edit->document()->setModified(false);
  HandOff(hwnd, note, std::move(entries));
}

// A typed note that was never sent is lost only when the user says so.
bool MayClose(Dialog* dlg) {
  auto* edit = dlg->control<QPlainTextEdit>(kText);
  if (edit == nullptr || edit->document()->isEmpty() || !edit->document()->isModified())
    return true;
  return WinMessageBox(dlg->hwnd(), SendText::tr("Discard this note?"), SendText::tr("Send Note"),
                       MB_YESNO | MB_INFORMATION | MB_MOVEABLE) == MBID_YES;
}

void HandOffsDone(Dialog* dlg, ULONG failedEntries) {
  const HWND hwnd = dlg->hwnd();
  std::optional<SendResults>& last = LastSend(dlg);
  if (last) last->sending = false;
  EnableDlgItem(hwnd, kSend, true);
  // The hand-offs run beside the sender threads: a status they posted before this report would
  // have come after the failure text, so it stays in the line.
  const bool statusCame = last && last->statusDuringHandOffs;
  if (failedEntries != 0 && !statusCame) WinSetDlgItemText(hwnd, kStatus, kHandOffFailed);
  if (CheckYes(gAfterSend.get())) WinPostMsg(hwnd, WM_CLOSE, 0, 0);
}

void InitSendWindow(Dialog* dlg) {
  NameList* list = ListOf(dlg);
  list->setUpColumns(kHostColumnWidth, kPortColumnWidth);
  list->setSplitBarPosition(kInitialSplit);

  AddressBookList& book = dlg->state<SendState>().book;
  book.open(list);
  LoadNameList(book);
  QObject::connect(&AddressBookWatch::instance(), &AddressBookWatch::changed, dlg,
                   [dlg] { ReloadNameList(dlg->state<SendState>().book); });
  if (PNAMEENTRY first = list->firstRecord()) list->setRecordSelected(first, true);

  // The split bar from the list's size as laid out now.
  if (dlg->layout() != nullptr) dlg->layout()->setGeometry(dlg->rect());
  list->setSplitBarPosition(list->splitBarFromSetting(TextToNumber(gSplitPercent.get()), 50));

  if (auto* edit = dlg->control<MultiLineEdit>(kText)) edit->setTextLimit(kNoteLimit);

  if (NameList* nearby = NearbyListOf(dlg)) {
    nearby->setUpColumns(kHostColumnWidth, kPortColumnWidth);
    nearby->setPeerText(true);
    nearby->setSplitBarPosition(list->splitBarPosition());
  }
  if (PeopleNearby* found = PeopleNearby::instance())
    QObject::connect(found, &PeopleNearby::peopleChanged, dlg, [dlg] { ShowNearby(dlg); });
  ShowNearby(dlg);
}

void CloseSendWindow(Dialog* dlg) {
  LastSend(dlg).reset();  // results that come later are only the main window's
  NameList* list = ListOf(dlg);
  const int split = list->splitBarPosition();
  ForgetNearby(dlg);
  list->removeAll();
  const std::string stored = std::to_string(split);
  gSplitPercent.set(stored);
  PutString(S_SPLITPERCENTSEND, stored);
  dlg->state<SendState>().book.close();
}

}  // namespace

DialogResult SENDDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const HWND hwnd = dlg->hwnd();
  switch (msg) {
    case WM_INITDLG:
      InitSendWindow(dlg);
      return 0;

    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kSend:
          SendSelected(dlg);
          break;
        case kClose:
          WinPostMsg(hwnd, WM_CLOSE, 0, 0);
          break;
        default:  // Escape (DID_CANCEL) among them: the window stays open
          break;
      }
      return 0;

    case UM_HANDOFF:
      HandedOff(dlg, static_cast<int>(mp1));
      return 0;

    case UM_HANDOFF_DONE:
      HandOffsDone(dlg, static_cast<ULONG>(mp2));
      return 0;

    case UM_STATUS: {
      std::string text;
      SetTextError(static_cast<ULONG>(mp1), static_cast<ULONG>(mp2), text);
      WinSetDlgItemText(hwnd, kStatus, CutUtf8(text, kStatusSize - 1));
      if (std::optional<SendResults>& last = LastSend(dlg)) {
        if (last->sending) last->statusDuringHandOffs = true;
        const int index = last->results.status(mp1, mp2);
        if (index >= 0) ShowResult(dlg, *last, index);
      }
      return 0;
    }

    case WM_CLOSE:
      if (!MayClose(dlg)) return 0;  // it stays open
      CloseSendWindow(dlg);
      break;  // then closed

    case WM_DESTROY:
      ForgetNearby(dlg);  // the records point into the window's texts
      break;
  }
  return kDefaultHandling;
}

HWND OpenSEND() {
  auto* dlg = new Dialog(kId, SENDDlgProc);
  dlg->setWindowTitle(SendText::tr("Send Note"));

  auto* labelTo = new QLabel(SendText::tr("Note to:"));
  auto* list = new NameList;
  list->setFont(DesktopFont(8));
  list->setMinimumSize(420, 110);
  list->setAccessibleName(SendText::tr("Note to"));
  labelTo->setBuddy(list);

  // Shown while somebody is found nearby who is in no entry.
  auto* labelNearby = new QLabel(QObject::tr("Nearby"));
  auto* nearby = new NameList;
  nearby->setFont(DesktopFont(8));
  nearby->setMinimumSize(420, 60);
  nearby->setAccessibleName(QObject::tr("Nearby"));
  labelNearby->setBuddy(nearby);

  auto* labelText = new QLabel(SendText::tr("Note to send"));
  auto* edit = NewNoteTextArea(/*readOnly=*/false, /*roomForNote=*/false);
  edit->setMinimumHeight(90);
  labelText->setBuddy(edit);

  auto* status = new QLabel;
  status->setFont(DesktopFont(8));
  status->setMinimumHeight(status->fontMetrics().height());
  status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* summary = new QLabel;
  summary->setTextFormat(Qt::PlainText);
  summary->setWordWrap(true);
  summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* send = new QPushButton(SendText::tr("Send"));
  auto* close = new QPushButton(SendText::tr("Close"));
  send->setAutoDefault(false);
  close->setAutoDefault(false);
  PressOnCtrlEnter(send);

  // The template's arrangement: the list indented under its label, the text area below, and
  // the status line beside the two buttons along the bottom.
  auto* listRow = new QHBoxLayout;
  listRow->addSpacing(labelTo->fontMetrics().averageCharWidth() * 3);
  listRow->addWidget(list);

  auto* nearbyRow = new QHBoxLayout;
  nearbyRow->addSpacing(labelTo->fontMetrics().averageCharWidth() * 3);
  nearbyRow->addWidget(nearby);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(status, 1);
  bottom->addWidget(send);
  bottom->addWidget(close);

  auto* layout = new QVBoxLayout(dlg);
  layout->addWidget(labelTo);
  layout->addLayout(listRow, 5);
  layout->addWidget(labelNearby);
  layout->addLayout(nearbyRow, 2);
  layout->addSpacing(4);
  layout->addWidget(labelText);
  layout->addWidget(edit, 4);
  layout->addWidget(summary);
  layout->addLayout(bottom);

  dlg->addControl(kLabelTo, labelTo);
  dlg->addControl(kList, list);
  dlg->addControl(kLabelNearby, labelNearby);
  dlg->addControl(kNearbyList, nearby);
  labelNearby->hide();
  nearby->hide();
  dlg->addControl(kLabelText, labelText);
  dlg->addControl(kText, edit);
  dlg->addControl(kStatus, status);
  dlg->addControl(kSummary, summary);
  dlg->hideWhileMinimized(kStatus);
  dlg->addControl(kSend, send);
  dlg->addControl(kClose, close);
  // The first entry is picked already, so the keyboard starts where the note is typed.
  edit->setFocus();

  dlg->initialize(/*show=*/true);
  return dlg->hwnd();
}
