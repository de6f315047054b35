/*
 * Builds and runs the notebook's User page, where the user's name is edited, the local host name
 * is shown and two check boxes control announcing and discovery. The name is handled by
 * O_USERDlgProc itself: filled in at WM_INITDLG and stored at WM_CLOSE if it was changed. The
 * check boxes are left to the kChecks table, which reaches OpenOptionPage through kPage.
 */
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "network/hostnames.h"
#include "notebook/config_notebook.h"
#include "notebook/option_page.h"
#include "notebook/page_user.h"
#include "windows/address_book.h"
#include "windows/services.h"

using namespace UserPage;

namespace {

// QLineEdit counts UTF-16 units, none of which needs more than 4 bytes in UTF-8. The check below
// therefore asks for 4 * 32 = 128 bytes and one more, a capacity of at least 129; raising this
// limit may require a larger setting.
constexpr int kNameLimit = 32;
// A name of that many characters, in any script, is stored whole.
static_assert(4 * kNameLimit <= kSettings[S_MYNAME].capacity - 1);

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
      // This tests whether there is a new text, not whether it is non-empty: a result holding an
      // empty string would still be stored.
      if (const std::optional<std::string> name = TextChanged(hwnd, kName)) {
        // Cut once, so that the stored setting and the value in memory get the same text.
        const std::string value = CutUtf8(*name, gMyName.capacity() - 1);
        PutString(S_MYNAME, value);
        gMyName.set(value);
      }
      break;  // then closed
  }
  return kDefaultHandling;
}

// Stored when the notebook closes; discovery follows them then.
const CheckOption kChecks[] = {
    {.control = kAnnounce, .setting = S_ANNOUNCE},
    {.control = kDiscover, .setting = S_DISCOVER},
};

// The empty braces stand for the spin table, as this page has no spin fields.
const OptionPageKind kPage = {kId, "O_USER", O_USERDlgProc, {kChecks, {}}};

HWND OpenO_USER(HWND hwndOwner) {
  return OpenOptionPage(kPage, hwndOwner, [](Dialog* dlg) {
    auto* nameGroup =
        new QGroupBox(QCoreApplication::translate("UserPage", "Enter your name"), dlg);
    auto* name = new QLineEdit(nameGroup);
    name->setMaxLength(kNameLimit);
    auto* nameLayout = new QVBoxLayout(nameGroup);
    nameLayout->addWidget(name);

    auto* hostGroup = new QGroupBox(QCoreApplication::translate("UserPage", "FYI: Your host"), dlg);
    auto* host = new QLabel(hostGroup);
    // Lets the user select the host name with the mouse, to copy it for someone else.
    host->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* hostLayout = new QVBoxLayout(hostGroup);
    hostLayout->addWidget(host);

    auto* nearbyGroup = new QGroupBox(QObject::tr("People nearby"), dlg);
    auto* announce = new QCheckBox(QObject::tr("Announce"), nearbyGroup);
    announce->setToolTip(QObject::tr("Others on the network find this copy without typing a host"));
    auto* discover = new QCheckBox(QObject::tr("Discover"), nearbyGroup);
    discover->setToolTip(QObject::tr("Find the others on the network"));
    auto* nearbyLayout = new QHBoxLayout(nearbyGroup);
    nearbyLayout->addWidget(announce);
    nearbyLayout->addWidget(discover);
    nearbyLayout->addStretch(1);

    auto* layout = new QVBoxLayout(dlg);
    // Equal stretches here and at the end keep the groups vertically centred.
    layout->addStretch(1);
    layout->addWidget(nameGroup);
    layout->addSpacing(8);
    layout->addWidget(hostGroup);
    layout->addSpacing(8);
    layout->addWidget(nearbyGroup);
    layout->addStretch(1);

    // The dialog procedure and kChecks reach the widgets by these identifiers, so a new control
    // needs its line here too.
    dlg->addControl(kName, name);
    dlg->addControl(kNameGroup, nameGroup);
    dlg->addControl(kHost, host);
    dlg->addControl(kHostGroup, hostGroup);
    dlg->addControl(kNearbyGroup, nearbyGroup);
    dlg->addControl(kAnnounce, announce);
    dlg->addControl(kDiscover, discover);
  });
}
