#include "notebook/option_page.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <cstdio>
#include <cstdlib>

#include "foundation/settings.h"

HWND OpenOptionPage(ULONG id, DialogProc proc, HWND hwndOwner, void* pInfo,
                    const std::function<void(Dialog*)>& build) {
  auto* dlg = new Dialog(id, proc, DialogFromHwnd(hwndOwner));
  build(dlg);
  // The page's information record: the creation parameter, or a new record when none came
  // (the framework frees it when the page is destroyed).
  if (pInfo == nullptr) pInfo = std::calloc(1, sizeof(OPTIONPAGEFORMINFO));
  dlg->initialize(pInfo, /*show=*/false);
  return dlg->destroyed() ? 0 : dlg->hwnd();
}

const char* YesNo(bool on) {
  return on ? gYes : gNo;
}

static QCheckBox* checkBoxOf(HWND hwndDlg, ULONG id) {
  Dialog* d = DialogFromHwnd(hwndDlg);
  return d ? d->control<QCheckBox>(id) : nullptr;
}

static QSpinBox* spinOf(HWND hwndDlg, ULONG id) {
  Dialog* d = DialogFromHwnd(hwndDlg);
  return d ? d->control<QSpinBox>(id) : nullptr;
}

void SetCheck(HWND hwndDlg, ULONG id, bool checked) {
  if (QCheckBox* box = checkBoxOf(hwndDlg, id)) box->setChecked(checked);
}

bool QueryCheck(HWND hwndDlg, ULONG id) {
  QCheckBox* box = checkBoxOf(hwndDlg, id);
  return box != nullptr && box->isChecked();
}

void CopyAndStoreCheck(HWND hwndDlg, ULONG id, GuardedText& buffer, int key) {
  const char* value = YesNo(QueryCheck(hwndDlg, id));
  buffer.set(value);
  PutString(key, value);
}

void StoreAndCopyCheck(HWND hwndDlg, ULONG id, GuardedText& buffer, int key) {
  const char* value = YesNo(QueryCheck(hwndDlg, id));
  PutString(key, value);
  buffer.set(value);
}

void SetSpin(HWND hwndDlg, ULONG id, int low, int high, long value) {
  QSpinBox* spin = spinOf(hwndDlg, id);
  if (spin == nullptr) return;
  const QSignalBlocker blocker(spin);
  spin->setRange(low, high);
  // A stored value outside the range shows as the nearest end of it.
  spin->setValue(static_cast<int>(value < low ? low : (value > high ? high : value)));
}

long QuerySpin(HWND hwndDlg, ULONG id) {
  QSpinBox* spin = spinOf(hwndDlg, id);
  if (spin == nullptr) return 0;
  const QSignalBlocker blocker(spin);
  spin->interpretText();
  return spin->value();
}

void StoreNumber(long value, GuardedText& buffer, int key) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  buffer.set(text);
  PutString(key, text);
}

void StoreSpinIfChanged(HWND hwndDlg, ULONG id, GuardedText& buffer, int key) {
  const long value = QuerySpin(hwndDlg, id);
  if (value != TextToNumber(buffer.get())) StoreNumber(value, buffer, key);
}
