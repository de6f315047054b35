/*
 * Builds the page for logging, status lines and note history, and keeps dependent controls enabled
 * or disabled to match the boxes they depend on. The shared page code shows and stores the values
 * from the two tables, and calls the click functions here after a box changes. At opening the
 * enabled state comes from the setting buffers, and after that from the boxes on screen. Nothing
 * is stored by the procedure itself.
 */
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "notebook/config_notebook.h"
#include "notebook/option_page.h"
#include "notebook/page_debug.h"
#include "windows/services.h"

using namespace DebugPage;

namespace {

// The label goes with its field, so both look unavailable together.
void EnableLines(HWND hwnd, bool enable) {
  EnableDlgItem(hwnd, kLinesLabel, enable);
  EnableDlgItem(hwnd, kLines, enable);
}

void StatusClicked(HWND hwnd) {
  EnableLines(hwnd, QueryCheck(hwnd, kStatus));
}

// Waiting notes live in the history: without it neither box nor hours apply.
void EnableHistoryControls(HWND hwnd, bool history, bool wait) {
  // With history off and waiting on, the wait box and its hours are both disabled, yet the box
  // keeps its tick. Turning history on again brings the hours back without another click.
  EnableDlgItem(hwnd, kHistoryDaysLabel, history);
  EnableDlgItem(hwnd, kHistoryDays, history);
  EnableDlgItem(hwnd, kWaitForPeers, history);
  EnableDlgItem(hwnd, kWaitHoursLabel, history && wait);
  EnableDlgItem(hwnd, kWaitHours, history && wait);
}

void HistoryClicked(HWND hwnd) {
  // Both states are read from the boxes, not the settings, because clicks reach the buffers only
  // when the page closes.
  EnableHistoryControls(hwnd, QueryCheck(hwnd, kHistory), QueryCheck(hwnd, kWaitForPeers));
}

// The box can be clicked only while the history's controls are enabled.
void WaitClicked(HWND hwnd) {
  EnableDlgItem(hwnd, kWaitHoursLabel, QueryCheck(hwnd, kWaitForPeers));
  EnableDlgItem(hwnd, kWaitHours, QueryCheck(hwnd, kWaitForPeers));
}

// In the order they are stored; the log switches go to the file before the buffer.
const CheckOption kChecks[] = {
    {.control = kLogDebug, .setting = S_DEBUGLOG, .order = StoreOrder::kFileFirst},
    {.control = kLogNotes, .setting = S_LOGJOTPIN, .order = StoreOrder::kFileFirst},
    {.control = kStatus,
     .setting = S_SENDSTATUS,
     .order = StoreOrder::kFileFirst,
     .clicked = StatusClicked},
    {.control = kHistory, .setting = S_HISTORY, .clicked = HistoryClicked},
    {.control = kWaitForPeers, .setting = S_WAITFORPEERS, .clicked = WaitClicked},
};

// The lower end is 0 for days and hours, where the labels give 0 a meaning of its own, but 1 for
// lines: a stored 0 there shows as 1.
const SpinOption kSpins[] = {
    {.control = kLines, .setting = S_SENDLINES, .low = 1, .high = 1000},
    {.control = kHistoryDays, .setting = S_HISTORYDAYS, .low = 0, .high = 36500},
    // Stored only when spun: a fraction of an hour in the profile stays as written.
    {.control = kWaitHours, .setting = S_WAITHOURS, .low = 0, .high = 8760, .storeWhenSpun = true},
};

}  // namespace

DialogResult O_DEBUGDlgProc(Dialog* dlg, ULONG msg, MPARAM, MPARAM) {
  // The controls start enabled, so lines need attention only when the status setting says no.
  if (msg == WM_INITDLG && CheckNo(gSendStatus.get())) EnableLines(dlg->hwnd(), false);
  // Anything that isn't a no counts as on here. With history on and waiting off, days and the wait
  // box are enabled and the hours are not.
  if (msg == WM_INITDLG)
    EnableHistoryControls(dlg->hwnd(), !CheckNo(gHistory.get()), !CheckNo(gWaitForPeers.get()));
  return kDefaultHandling;
}

// The page keeps only spans over these arrays, which live as long as the program.
const OptionPageKind kPage = {kId, "O_DEBUG", O_DEBUGDlgProc, {kChecks, kSpins}};

HWND OpenO_DEBUG(HWND hwndOwner) {
  return OpenOptionPage(kPage, hwndOwner, [](Dialog* dlg) {
    // Qt takes a single ampersand as a shortcut mark, so the doubled one shows as one.
    auto* notes = new QCheckBox(
        QCoreApplication::translate("DebugPage", "Log Sent && Received Jotpin's to file"), dlg);
    auto* notesFile = new QLabel(QStringLiteral("(JOTPIN2.LOG)"), dlg);
    auto* debug = new QCheckBox(QCoreApplication::translate("DebugPage", "Debug Log"), dlg);
    auto* debugFile = new QLabel(QStringLiteral("(JOTPIN2.DBG)"), dlg);
    auto* status = new QCheckBox(QCoreApplication::translate("DebugPage", "Jotpin Status"), dlg);
    auto* linesLabel = new QLabel(QCoreApplication::translate("DebugPage", "Lines"), dlg);
    auto* lines = new QSpinBox(dlg);
    lines->setAlignment(Qt::AlignRight);
    linesLabel->setBuddy(lines);
    auto* history =
        new QCheckBox(QCoreApplication::translate("DebugPage", "Keep a history of notes"), dlg);
    auto* daysLabel = new QLabel(QCoreApplication::translate("DebugPage", "Days (0 = all)"), dlg);
    auto* days = new QSpinBox(dlg);
    days->setAlignment(Qt::AlignRight);
    daysLabel->setBuddy(days);
    auto* wait = new QCheckBox(
        QCoreApplication::translate("DebugPage", "Notes wait for people who are away"), dlg);
    auto* hoursLabel =
        new QLabel(QCoreApplication::translate("DebugPage", "Hours (0 = for ever)"), dlg);
    auto* hours = new QSpinBox(dlg);
    hours->setAlignment(Qt::AlignRight);
    hoursLabel->setBuddy(hours);

    auto* grid = new QGridLayout(dlg);
    // Column 0 serves as an indent of at least 16 pixels: what belongs to a box above it starts in
    // column 1.
    grid->setColumnMinimumWidth(0, 16);
    // Column 2 takes the spare width, which pushes the number fields in column 4 to the right
    // edge.
    grid->setColumnStretch(2, 1);
    // Empty rows 0 and 10 share the spare height equally, so the controls stay centred between
    // them.
    grid->setRowStretch(0, 1);
    grid->addWidget(notes, 1, 0, 1, 5);
    grid->addWidget(notesFile, 2, 1, 1, 2);
    grid->addWidget(debug, 3, 0, 1, 3);
    grid->addWidget(debugFile, 4, 1, 1, 2);
    grid->addWidget(status, 5, 0, 1, 3);
    grid->addWidget(linesLabel, 5, 3, Qt::AlignRight);
    grid->addWidget(lines, 5, 4);
    // Each history box on a line of its own, its number below it: the page's width holds the
    // longer words of other languages.
    grid->addWidget(history, 6, 0, 1, 5);
    grid->addWidget(daysLabel, 7, 1, 1, 3, Qt::AlignRight);
    grid->addWidget(days, 7, 4);
    // Starting in column 1 sets this box under the history box it depends on; spanning 4 columns,
    // it reaches the same right edge.
    grid->addWidget(wait, 8, 1, 1, 4);
    grid->addWidget(hoursLabel, 9, 1, 1, 3, Qt::AlignRight);
    grid->addWidget(hours, 9, 4);
    grid->setRowStretch(10, 1);

    // Labels are registered too, since EnableDlgItem reaches them by identifier just like the
    // fields.
    dlg->addControl(kLogNotes, notes);
    dlg->addControl(kNotesFile, notesFile);
    dlg->addControl(kLogDebug, debug);
    dlg->addControl(kDebugFile, debugFile);
    dlg->addControl(kStatus, status);
    dlg->addControl(kLinesLabel, linesLabel);
    dlg->addControl(kLines, lines);
    dlg->addControl(kHistory, history);
    dlg->addControl(kHistoryDaysLabel, daysLabel);
    dlg->addControl(kHistoryDays, days);
    dlg->addControl(kWaitForPeers, wait);
    dlg->addControl(kWaitHoursLabel, hoursLabel);
    dlg->addControl(kWaitHours, hours);
  });
}
