#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "network/hostnames.h"
#include "notebook/option_page.h"
#include "notebook/page_user.h"
#include "windows/address_book.h"
#include "windows/services.h"

using namespace UserPage;

namespace {

constexpr int kNameLimit = 32;

// Shown in place of the host name when the system does not tell it.
constexpr const char* kUnknownHost = "(host name not available)";

}  // namespace

DialogResult O_USERDlgProc(Dialog* dlg, ULONG msg, MPARAM, MPARAM) {
  const HWND hwnd = dlg->hwnd();
  switch (msg) {
    case WM_INITDLG: {
      WinSetDlgItemText(hwnd, kName, gMyName.get());
      const std::string host = LocalHostName();
      WinSetDlgItemText(hwnd, kHost, host.empty() ? kUnknownHost : host);
      return 0;
    }
    case WM_CLOSE:
      if (const char* name = TextChanged(hwnd, kName)) {
        const std::string value = CutUtf8(name, gMyName.capacity() - 1);
        PutString(S_MYNAME, value);
        gMyName.set(value);
      }
      break;  // then closed
  }
  return kDefaultHandling;
}

const OptionPageKind kPage = {kId, "O_USER", O_USERDlgProc, {}};

HWND OpenO_USER(HWND hwndOwner, void* pInfo) {
  return OpenOptionPage(kPage, hwndOwner, pInfo, [](Dialog* dlg) {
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

    dlg->addControl(kName, name);
    dlg->addControl(kNameGroup, nameGroup);
    dlg->addControl(kHost, host);
    dlg->addControl(kHostGroup, hostGroup);
  });
}
