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
};

}  // namespace

// Everything the page does is its table's.
DialogResult O_THREADSDlgProc(Dialog*, ULONG, MPARAM, MPARAM) {
  return kDefaultHandling;
}

const OptionPageKind kPage = {kId, "O_THREADS", O_THREADSDlgProc, {{}, kSpins}};

HWND OpenO_THREADS(HWND hwndOwner, void* pInfo) {
  return OpenOptionPage(kPage, hwndOwner, pInfo, [](Dialog* dlg) {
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
    auto* layout = new QVBoxLayout(dlg);
    layout->addStretch(1);
    layout->addWidget(heading);
    layout->addSpacing(12);
    layout->addLayout(row);
    layout->addStretch(2);

    dlg->addControl(kHeading, heading);
    dlg->addControl(kThreads, threads);
    dlg->addControl(kThreadsLabel, label);
  });
}
