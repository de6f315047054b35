/*
 * Reads and writes the texts of a dialog's title and controls, found by identifier, with casts
 * picking the Qt call that fits each widget. Peer text leaves two versions on a widget: the
 * reshaped one on screen and the original bytes in a property, which a query prefers. Setting
 * plain text clears that property again. The setters skip an unknown window or control without an
 * error.
 */
#include "windows/control_text.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>

#include "foundation/utf8_cut.h"
#include "windows/dialog.h"
#include "windows/multi_line_edit.h"
#include "windows/wire_text.h"

// The bytes a control shows as peer text (WinSetDlgItemPeerText), kept beside what it shows.
static const char* const kPeerBytes = "jotpinPeerBytes";
static const char* const kPeerNamed = "jotpinPeerNamed";  // named after a peer-text caption

std::string WinQueryDlgItemText(HWND hwndDlg, ULONG id, std::size_t capacity) {
  Dialog* d = DialogFromHwnd(hwndDlg);
  // A capacity of 0 must stop here: capacity - 1 would wrap round to the largest size and lift the
  // limit.
  if (d == nullptr || capacity == 0) return {};
  QString text;
  if (id == d->id()) {
    text = d->windowTitle();
  } else if (QWidget* w = d->control(id)) {
    const QVariant peer = w->property(kPeerBytes);
    // An empty peer text still makes a valid property, so it comes back empty and the screen text
    // is not consulted.
    if (peer.isValid()) return CutUtf8(peer.toByteArray().toStdString(), capacity - 1);
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
      text = line->text();
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      text = label->text();
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      text = group->title();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      text = button->text();
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
      text = edit->toPlainText();
      // Done before the cut, so the added carriage returns count toward capacity: "a\nb" takes 4
      // bytes, not 3.
      text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
  }
  return CutUtf8(ToWire(text), capacity - 1);
}

void WinSetDlgItemText(HWND hwndDlg, ULONG id, std::string_view bytes) {
  Dialog* d = DialogFromHwnd(hwndDlg);
  if (d == nullptr) return;
  if (id == d->id()) {
    d->setWindowTitle(FromWire(bytes));
    return;
  }
  QWidget* w = d->control(id);
  if (w == nullptr) return;
  // An invalid QVariant removes the property; otherwise queries would go on returning the earlier
  // peer bytes.
  w->setProperty(kPeerBytes, QVariant());
  const QString text = FromWire(bytes);
  if (auto* line = qobject_cast<QLineEdit*>(w)) {
    line->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    group->setTitle(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(text);
  } else if (qobject_cast<QPlainTextEdit*>(w)) {
    MLESetText(hwndDlg, id, bytes);
  }
}

void WinSetWindowText(HWND hwnd, std::string_view text) {
  if (Dialog* d = DialogFromHwnd(hwnd)) d->setWindowTitle(FromWire(text));
}

void WinSetDlgItemPeerText(HWND hwndDlg, ULONG id, std::string_view bytes) {
  Dialog* d = DialogFromHwnd(hwndDlg);
  QWidget* w = d ? d->control(id) : nullptr;
  // The cast of a null widget gives null, so a missing dialog or control ends in the return below.
  if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(PeerLineText(bytes));
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    // A caption reads '&' as a mnemonic mark; peer text shows every '&' and takes no key.
    group->setTitle(PeerLineText(bytes).replace(QLatin1Char('&'), QStringLiteral("&&")));
  } else {
    return;
  }
  // A screen reader (and its braille line) gets the text without the isolate marks; the controls
  // in a group box are named by its caption unless named themselves.
  const QString spoken = PeerSpokenText(bytes);
  w->setAccessibleName(spoken);
  if (qobject_cast<QGroupBox*>(w) != nullptr) {
    for (QWidget* inside : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Names a control got elsewhere stay. One marked by an earlier caption is renamed, so after
      // "Ann" then "Bob" it reads "Bob".
      if (!inside->accessibleName().isEmpty() && !inside->property(kPeerNamed).toBool()) continue;
      inside->setAccessibleName(spoken);
      inside->setProperty(kPeerNamed, true);
    }
  }
  // Copies the bytes by length, as a string_view may lack a closing zero and its storage may go
  // away.
  w->setProperty(kPeerBytes, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

void ShowDlgItem(HWND hwndDlg, ULONG id, bool show) {
  Dialog* d = DialogFromHwnd(hwndDlg);
  if (QWidget* w = d ? d->control(id) : nullptr) w->setVisible(show);
}

void EnableDlgItem(HWND hwndDlg, ULONG id, bool enable) {
  Dialog* d = DialogFromHwnd(hwndDlg);
  if (QWidget* w = d ? d->control(id) : nullptr) w->setEnabled(enable);
}
