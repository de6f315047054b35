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

// A spin button with its label beside it, both the page's controls, as one indented row.
QHBoxLayout* SpinRow(Dialog* dlg, QSpinBox* spin, ULONG spinId, const QString& text,
                     ULONG labelId) {
  spin->setAlignment(Qt::AlignRight);
  auto* label = new QLabel(text, dlg);
  label->setBuddy(spin);
  auto* row = new QHBoxLayout;
  row->addSpacing(12);
  row->addWidget(spin);
  row->addWidget(label);
  row->addStretch(1);
  dlg->addControl(spinId, spin);
  dlg->addControl(labelId, label);
  return row;
}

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
    auto* row = SpinRow(dlg, new ArrowsOnlySpinBox(dlg), kThreads,
                        QCoreApplication::translate("ThreadsPage", "Number of Send Threads"),
                        kThreadsLabel);
    // Beyond it a note waits (logged, in the history) until a note window is closed.
    auto* maxRow = SpinRow(dlg, new QSpinBox(dlg), kMaxWindows,
                           QCoreApplication::translate("ThreadsPage", "Note windows open at most"),
                           kMaxWindowsLabel);

    auto* layout = new QVBoxLayout(dlg);
    layout->addStretch(1);
    layout->addWidget(heading);
    layout->addSpacing(12);
    layout->addLayout(row);
    layout->addSpacing(12);
    layout->addLayout(maxRow);
    layout->addStretch(2);

    dlg->addControl(kHeading, heading);
  });
}
