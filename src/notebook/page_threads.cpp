#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstdio>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "notebook/option_page.h"
#include "notebook/page_threads.h"
#include "windows/services.h"

// Set when the user spun the thread count.
ULONG c_tn = 0;

using namespace ThreadsPage;

namespace {

// A spin field that only its arrows change.
class ArrowsOnlySpinBox : public QSpinBox {
 public:
  explicit ArrowsOnlySpinBox(QWidget* parent) : QSpinBox(parent) { lineEdit()->setReadOnly(true); }
};

}  // namespace

DialogResult O_THREADSDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM) {
  const HWND hwnd = dlg->hwnd();
  switch (msg) {
    case WM_INITDLG:
      c_tn = 0;
      SetSpin(hwnd, kThreads, 1, 64, TextToNumber(gThreads.get()));
      return 0;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kThreads && SHORT2FROMMP(mp1) == SPBN_CHANGE) c_tn = 1;
      return 0;
    case WM_CLOSE:
      MsgLog("Closing O_THREADS");
      // Stored even when it equals the old count.
      if (c_tn) StoreNumber(QuerySpin(hwnd, kThreads), gThreads, S_THREADS);
      break;  // then closed
  }
  return kDefaultHandling;
}

HWND OpenO_THREADS(HWND hwndOwner, void* pInfo) {
  return OpenOptionPage(kId, O_THREADSDlgProc, hwndOwner, pInfo, [](Dialog* dlg) {
    auto* heading = new QLabel(QStringLiteral("SEND Threads"), dlg);
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    auto* threads = new ArrowsOnlySpinBox(dlg);
    threads->setAlignment(Qt::AlignRight);
    auto* label = new QLabel(QStringLiteral("Number of Send Threads"), dlg);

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
