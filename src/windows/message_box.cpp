#include "windows/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <deque>

#include "windows/dialog.h"
#include "windows/icons_fonts.h"

namespace {
std::deque<ULONG>& nextAnswers() {
  static std::deque<ULONG> answers;
  return answers;
}
QList<MessageBoxSeam::Shown>& shownBoxes() {
  static QList<MessageBoxSeam::Shown> boxes;
  return boxes;
}
}  // namespace

void MessageBoxSeam::setNextAnswer(ULONG answer) {
  nextAnswers().push_back(answer);
}
QList<MessageBoxSeam::Shown> MessageBoxSeam::shown() {
  return shownBoxes();
}
void MessageBoxSeam::clear() {
  shownBoxes().clear();
  nextAnswers().clear();
}

ULONG WinMessageBox(HWND owner, const QString& text, const QString& title, ULONG style) {
  const bool yesNo = (style & 0x000F) == MB_YESNO;
  if (!nextAnswers().empty()) {
    const ULONG answer = nextAnswers().front();
    nextAnswers().pop_front();
    shownBoxes().append({text, title, style, answer});
    return answer;
  }
  QWidget* parent = DialogFromHwnd(owner);
  QMessageBox box(QMessageBox::Information, title, text,
                  yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, parent);
  // A box over a window blocks that window (and what it runs modally from), not the others.
  if (parent != nullptr) box.setWindowModality(Qt::WindowModal);
  // A box can be moved and closed, never minimised or maximised (set after the modality, which
  // gives the box a window type of its own); it shows the program's icon, not that of the
  // window it belongs to (a notebook page has none of its own).
  box.setWindowFlags((box.windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint |
                     Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  box.setWindowIcon(WindowIcon(kProgramIconId));
  const int r = box.exec();
  ULONG answer = MBID_OK;
  if (yesNo) answer = (r == QMessageBox::Yes) ? MBID_YES : MBID_NO;
  shownBoxes().append({text, title, style, answer});
  return answer;
}
