/*
 * Carries out what option pages share: a Dialog subclass works through a page's table of check
 * boxes and spin buttons when the page opens, is notified of a change or closes, then passes the
 * message on to Dialog's own procedure. Opening copies setting buffers into the controls, a
 * notification raises the flag of its row, and closing uses flags and control values to decide
 * what is written back. The helpers find a control by dialog handle and identifier, and do nothing
 * or return a default when there is none.
 */
#include "notebook/option_page.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "foundation/settings.h"

namespace {

QCheckBox* checkBoxOf(HWND hwndDlg, ULONG id) {
  Dialog* d = DialogFromHwnd(hwndDlg);
  return d ? d->control<QCheckBox>(id) : nullptr;
}

QSpinBox* spinOf(HWND hwndDlg, ULONG id) {
  Dialog* d = DialogFromHwnd(hwndDlg);
  return d ? d->control<QSpinBox>(id) : nullptr;
}

void StoreCheck(HWND hwnd, const CheckOption& box) {
  // The pointer is used directly, so a row may only name a setting that has a buffer.
  GuardedText& buffer = *SettingBuffer(box.setting);
  const char* value = YesNo(QueryCheck(hwnd, box.control));
  if (box.order == StoreOrder::kBufferFirst) {
    buffer.set(value);
    PutString(box.setting, value);
  } else {
    PutString(box.setting, value);
    buffer.set(value);
  }
}

void StoreSpin(HWND hwnd, const SpinOption& spin, bool spun) {
  GuardedText& buffer = *SettingBuffer(spin.setting);
  if (spin.storeWhenSpun) {
    if (spun) StoreNumber(QuerySpin(hwnd, spin.control), buffer, spin.setting);
    return;
  }
  // Numbers are compared, not texts. With a range of 1 to 1000, a buffer holding 5000 shows as
  // 1000, which differs, so 1000 is stored even if nobody touched the button.
  const long value = QuerySpin(hwnd, spin.control);
  if (value != TextToNumber(buffer.get())) StoreNumber(value, buffer, spin.setting);
}

// A page: its table's part of opening, clicks and closing around its own procedure.
class OptionPage : public Dialog {
 public:
  // Flag i belongs to table row i. The table holds spans, not copies, so the rows must outlive the
  // page.
  OptionPage(ULONG id, const char* name, DialogProc proc, OptionTable options, QWidget* parent)
      : Dialog(id, proc, parent),
        name_(name),
        options_(options),
        clicked_(options.checks.size(), false),
        spun_(options.spins.size(), false) {}

 protected:
  DialogResult procedure(ULONG msg, MPARAM mp1, MPARAM mp2) override {
    // The table's work comes before the page's procedure, which therefore finds its boxes filled
    // at WM_INITDLG and already stored at WM_CLOSE.
    switch (msg) {
      case WM_INITDLG:
        showSettings();
        break;
      case WM_CONTROL:
        noteChange(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
        break;
      case WM_CLOSE:
        MsgLog(std::string("Closing ") + name_);
        store();
        break;
      default:
        break;
    }
    return Dialog::procedure(msg, mp1, mp2);
  }

 private:
  void showSettings() {
    const HWND page = hwnd();
    for (const CheckOption& box : options_.checks) {
      SetCheck(page, box.control, CheckYes(SettingBuffer(box.setting)->get()));
    }
    for (const SpinOption& spin : options_.spins) {
      SetSpin(page, spin.control, spin.low, spin.high,
              TextToNumber(SettingBuffer(spin.setting)->get()));
    }
  }

  void noteChange(ULONG control, USHORT code) {
    if (code == BN_CLICKED) {
      for (std::size_t i = 0; i < options_.checks.size(); ++i) {
        const CheckOption& box = options_.checks[i];
        if (box.control != control) continue;
        // The flag records the click, not a difference: a box clicked twice is back where it was
        // and is still stored.
        clicked_[i] = true;
        if (box.clicked != nullptr) box.clicked(hwnd());
      }
    } else if (code == SPBN_CHANGE) {
      for (std::size_t i = 0; i < options_.spins.size(); ++i)
        if (options_.spins[i].control == control) spun_[i] = true;
    }
  }

  void store() {
    const HWND page = hwnd();
    for (std::size_t i = 0; i < options_.checks.size(); ++i) {
      const CheckOption& box = options_.checks[i];
      // An untouched box writes nothing, so its setting keeps the text it had.
      if (!clicked_[i]) continue;
      StoreCheck(page, box);
      if (box.stored != nullptr) box.stored(page);
    }
    for (std::size_t i = 0; i < options_.spins.size(); ++i)
      StoreSpin(page, options_.spins[i], spun_[i]);
  }

  const char* const name_;
  const OptionTable options_;
  // Which boxes the user clicked and which spin buttons were spun since the page opened.
  std::vector<bool> clicked_;
  std::vector<bool> spun_;
};

}  // namespace

HWND OpenOptionPage(const OptionPageKind& page, HWND hwndOwner,
                    const std::function<void(Dialog*)>& build) {
  auto* dlg =
      new OptionPage(page.id, page.name, page.proc, page.options, DialogFromHwnd(hwndOwner));
  // The controls must exist before initialize, because WM_INITDLG fills them from the settings.
  build(dlg);
  dlg->initialize(/*show=*/false);
  return dlg->destroyed() ? 0 : dlg->hwnd();
}

const char* YesNo(bool on) {
  return on ? gYes : gNo;
}

void SetCheck(HWND hwndDlg, ULONG id, bool checked) {
  if (QCheckBox* box = checkBoxOf(hwndDlg, id)) box->setChecked(checked);
}

bool QueryCheck(HWND hwndDlg, ULONG id) {
  QCheckBox* box = checkBoxOf(hwndDlg, id);
  return box != nullptr && box->isChecked();
}

void SetSpin(HWND hwndDlg, ULONG id, int low, int high, long value) {
  QSpinBox* spin = spinOf(hwndDlg, id);
  if (spin == nullptr) return;
  // setRange can itself move the value, so signals are blocked before it as well as before
  // setValue.
  const QSignalBlocker blocker(spin);
  spin->setRange(low, high);
  // A stored value outside the range shows as the nearest end of it.
  spin->setValue(static_cast<int>(value < low ? low : (value > high ? high : value)));
}

long QuerySpin(HWND hwndDlg, ULONG id) {
  QSpinBox* spin = spinOf(hwndDlg, id);
  if (spin == nullptr) return 0;
  const QSignalBlocker blocker(spin);
  // Typed text may not have become the value yet; this takes it in before value() is read.
  spin->interpretText();
  return spin->value();
}

void StoreNumber(long value, GuardedText& buffer, int key) {
  // The longest int, -2147483648, needs 11 characters and a terminator, so 16 bytes are enough.
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  buffer.set(text);
  PutString(key, text);
}
