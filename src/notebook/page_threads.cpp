#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstdio>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "notebook/option_page.h"
#include "windows/services.h"
#include "windows/window_table.h"

// Set when the user spun the thread count.
ULONG c_tn = 0;

namespace {

constexpr ULONG ID_THREADS = 1000;
constexpr ULONG ID_THREADS_LABEL = 1001;
constexpr ULONG ID_HEADING = 1002;

// A spin field that only its arrows change.
class ArrowsOnlySpinBox : public QSpinBox {
 public:
  explicit ArrowsOnlySpinBox(QWidget* parent) : QSpinBox(parent) { lineEdit()->setReadOnly(true); }
};

}  // namespace

MRESULT O_THREADSDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const HWND hwnd = dlg->hwnd();
  switch (msg) {
    case WM_INITDLG:
      HandleMessage(hwnd, hwnd, msg, mp1, PageInfoRecord(mp2));
      WinAssociateHelpInstance(ProgramHelpInstance(), hwnd);
      c_tn = 0;
      SetSpin(hwnd, ID_THREADS, 1, 64, TextToNumber(gThreads.get()));
      return 0;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == ID_THREADS && SHORT2FROMMP(mp1) == SPBN_CHANGE) c_tn = 1;
      return 0;
    case WM_COMMAND:
      return 0;
    case WM_CLOSE:
      MsgLog("Closing O_THREADS");
      // Stored even when it equals the old count.
      if (c_tn) StoreNumber(QuerySpin(hwnd, ID_THREADS), gThreads, S_THREADS);
      HandleMessage(hwnd, hwnd, msg, mp1, mp2);
      return 0;
    case WM_DESTROY:
      WinAssociateHelpInstance(0, hwnd);
      HandleMessage(hwnd, hwnd, msg, mp1, mp2);
      return 0;
    default:
      HandleMessage(hwnd, hwnd, msg, mp1, mp2);
      return WinDefDlgProc(dlg, msg, mp1, mp2);
  }
}

HWND OpenO_THREADS(HWND hwndOwner, void* pInfo) {
  return OpenOptionPage(ID_O_THREADS, O_THREADSDlgProc, hwndOwner, pInfo, [](Dialog* dlg) {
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

    dlg->addControl(ID_HEADING, heading);
    dlg->addControl(ID_THREADS, threads);
    dlg->addControl(ID_THREADS_LABEL, label);
  });
}
