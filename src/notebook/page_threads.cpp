#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstdio>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "notebook/config_notebook.h"
#include "notebook/option_page.h"
#include "notebook/page_threads.h"
#include "windows/note_arrivals.h"
#include "windows/services.h"

using namespace ThreadsPage;

namespace {

// A spin field that only its arrows change.
class ArrowsOnlySpinBox : public QSpinBox {
 public:
  explicit ArrowsOnlySpinBox(QWidget* parent) : QSpinBox(parent) { lineEdit()->setReadOnly(true); }
};

// Stored whenever it was spun, even back to the old count.
const SpinOption kSpins[] = {
    {.control = kThreads, .setting = S_THREADS, .low = 1, .high = 64, .storeWhenSpun = true},
    {.control = kMaxWindows, .setting = S_MAXNOTEWINDOWS, .low = 1, .high = kMostNoteWindows},
};

}  // namespace

// Everything the page does is its table's.
DialogResult O_THREADSDlgProc(Dialog*, ULONG, MPARAM, MPARAM) {
  return kDefaultHandling;
}

const OptionPageKind kPage = {kId, "O_THREADS", O_THREADSDlgProc, {{}, kSpins}};

HWND OpenO_THREADS(HWND hwndOwner) {
  return OpenOptionPage(kPage, hwndOwner, [](Dialog* dlg) {
    auto* heading = new QLabel(QCoreApplication::translate("ThreadsPage", "SEND Threads"), dlg);
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    auto* threads = new ArrowsOnlySpinBox(dlg);
    threads->setAlignment(Qt::AlignRight);
    auto* label =
        new QLabel(QCoreApplication::translate("ThreadsPage", "Number of Send Threads"), dlg);
    label->setBuddy(threads);

    auto* row = new QHBoxLayout;
    row->addSpacing(12);
    row->addWidget(threads);
    row->addWidget(label);
    row->addStretch(1);
    // Beyond it a note waits (logged, in the history) until a note window is closed.
    auto* maxWindows = new QSpinBox(dlg);
    maxWindows->setAlignment(Qt::AlignRight);
    auto* maxLabel =
        new QLabel(QCoreApplication::translate("ThreadsPage", "Note windows open at most"), dlg);
    maxLabel->setBuddy(maxWindows);
    auto* maxRow = new QHBoxLayout;
    maxRow->addSpacing(12);
    maxRow->addWidget(maxWindows);
    maxRow->addWidget(maxLabel);
    maxRow->addStretch(1);

    auto* layout = new QVBoxLayout(dlg);
    layout->addStretch(1);
    layout->addWidget(heading);
    layout->addSpacing(12);
    layout->addLayout(row);
    layout->addSpacing(12);
    layout->addLayout(maxRow);
    layout->addStretch(2);

    dlg->addControl(kHeading, heading);
    dlg->addControl(kThreads, threads);
    dlg->addControl(kThreadsLabel, label);
    dlg->addControl(kMaxWindows, maxWindows);
    dlg->addControl(kMaxWindowsLabel, maxLabel);
  });
}
