#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "network/hostnames.h"
#include "notebook/address_book.h"
#include "notebook/option_page.h"
#include "windows/services.h"
#include "windows/window_table.h"

namespace {

constexpr ULONG ID_NAME = 1000;
constexpr ULONG ID_NAME_GROUP = 1001;
constexpr ULONG ID_HOST = 1002;
constexpr ULONG ID_HOST_GROUP = 1003;
constexpr int kNameLimit = 32;

// Shown in place of the host name when the system does not tell it.
constexpr const char* kUnknownHost = "(host name not available)";

}  // namespace

MRESULT O_USERDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const HWND hwnd = dlg->hwnd();
  switch (msg) {
    case WM_INITDLG: {
      HandleMessage(hwnd, hwnd, msg, mp1, PageInfoRecord(mp2));
      WinAssociateHelpInstance(ProgramHelpInstance(), hwnd);
      WinSetDlgItemText(hwnd, ID_NAME, gMyName.get());
      const std::string host = LocalHostName();
      WinSetDlgItemText(hwnd, ID_HOST, host.empty() ? kUnknownHost : host);
      return 0;
    }
    case WM_COMMAND:
      return 0;
    case WM_CLOSE:
      MsgLog("Closing O_USER");
      if (const char* name = TextChanged(hwnd, ID_NAME)) {
        const std::string value = CutUtf8(name, gMyName.capacity() - 1);
        PutString(S_MYNAME, value);
        gMyName.set(value);
      }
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

HWND OpenO_USER(HWND hwndOwner, void* pInfo) {
  return OpenOptionPage(ID_O_USER, O_USERDlgProc, hwndOwner, pInfo, [](Dialog* dlg) {
    auto* nameGroup = new QGroupBox(QStringLiteral("Enter your name"), dlg);
    auto* name = new QLineEdit(nameGroup);
    name->setMaxLength(kNameLimit);
    auto* nameLayout = new QVBoxLayout(nameGroup);
    nameLayout->addWidget(name);

    auto* hostGroup = new QGroupBox(QStringLiteral("FYI: Your host"), dlg);
    auto* host = new QLabel(hostGroup);
    host->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* hostLayout = new QVBoxLayout(hostGroup);
    hostLayout->addWidget(host);

    auto* layout = new QVBoxLayout(dlg);
    layout->addStretch(1);
    layout->addWidget(nameGroup);
    layout->addSpacing(8);
    layout->addWidget(hostGroup);
    layout->addStretch(1);

    dlg->addControl(ID_NAME, name);
    dlg->addControl(ID_NAME_GROUP, nameGroup);
    dlg->addControl(ID_HOST, host);
    dlg->addControl(ID_HOST_GROUP, hostGroup);
  });
}
