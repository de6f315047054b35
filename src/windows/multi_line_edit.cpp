/*
 * Keeps a multi-line edit within its limits and carries text between edits and wire bytes. Each
 * change of the document, and each new limit, runs enforceLimit, which cuts first by characters
 * and then by bytes. The MLE functions look their edit up by dialog and control id and return
 * early when there is none. Inside the document a line break is one LF; it becomes CR LF only on
 * the way out, which is why the byte limit counts it as two.
 */
#include "windows/multi_line_edit.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <utility>

#include "windows/dialog.h"
#include "windows/wire_text.h"

static QString normaliseLineEnds(QString text) {
  // CR LF goes first: replacing lone CRs before it would turn one CR LF into two line breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

MultiLineEdit::MultiLineEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setTabChangesFocus(true);
  // The signal covers typing, pasting and text set by the program alike, so no caller has to check
  // the limits.
  connect(document(), &QTextDocument::contentsChanged, this, &MultiLineEdit::enforceLimit);
}

// A negative limit switches the check off; text already too long is cut at once.
void MultiLineEdit::setTextLimit(int characters) {
  limit_ = characters;
  enforceLimit();
}

void MultiLineEdit::setByteLimit(int bytes) {
  byteLimit_ = bytes;
  enforceLimit();
}

namespace {

// The bytes the character that ends at `end` takes when read out, and its length in the text.
std::pair<int, int> CharacterBefore(const QString& text, int end) {
  const QChar c = text[end - 1];
  // A surrogate pair is one character of four UTF-8 bytes but two QChars; taking both together
  // keeps a cut from splitting it. `end` must be at least 1.
  if (c.isLowSurrogate() && end >= 2 && text[end - 2].isHighSurrogate()) return {4, 2};
  if (c == QLatin1Char('\n')) return {2, 1};  // CR LF
  if (c.unicode() < 0x80) return {1, 1};
  if (c.unicode() < 0x800) return {2, 1};
  return {3, 1};
}

// Walks backwards because CharacterBefore looks back from an end position. "a", U+00E9 and a line
// break give 1 + 2 + 2 = 5 bytes.
int BytesReadOut(const QString& text) {
  int bytes = 0;
  for (int end = text.size(); end > 0;) {
    const auto [size, units] = CharacterBefore(text, end);
    bytes += size;
    end -= units;
  }
  return bytes;
}

}  // namespace

void MultiLineEdit::enforceLimit() {
  // Removing text emits contentsChanged again, which would re-enter this method in the middle of a
  // cut.
  if (enforcing_) return;
  enforcing_ = true;
  // Drop what went over a limit just before the cursor (where it was typed or pasted).
  const int length = document()->characterCount() - 1;
  if (limit_ >= 0 && length > limit_) {
    QTextCursor cursor = textCursor();
    int end = cursor.position();
    int excess = length - limit_;
    // With limit 10, length 13 and the cursor at 8, positions 5 to 8 go. With the cursor at 2
    // there are too few characters before it, so the last three of the text go instead.
    if (end < excess) end = length;
    cursor.setPosition(end - excess);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  if (byteLimit_ >= 0) {
    // One pass can fall short when few bytes stand before the cursor: the cut then stops at
    // position 0, and the next pass takes the rest from the end of the text.
    for (QString text = toPlainText(); BytesReadOut(text) > byteLimit_; text = toPlainText()) {
      QTextCursor cursor = textCursor();
      int end = cursor.position();
      if (end == 0) end = static_cast<int>(text.size());
      int excess = BytesReadOut(text) - byteLimit_;
      int start = end;
      // Whole characters can overshoot: one byte too many with a line break before the cursor
      // removes both of its bytes.
      while (excess > 0 && start > 0) {  // whole characters
        const auto [size, units] = CharacterBefore(text, start);
        excess -= size;
        start -= units;
      }
      cursor.setPosition(start);
      cursor.setPosition(end, QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
    }
  }
  enforcing_ = false;
}

bool MultiLineEdit::event(QEvent* e) {
  const bool handled = QPlainTextEdit::event(e);
  // The focus frame drawn over the style's own frame rather than by a style sheet: a style sheet
  // gives every edit (one in each note window) a style of its own to build, polish and paint
  // through. Gaining or losing the keyboard repaints the frame.
  if (e->type() == QEvent::Paint && hasFocus()) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Highlight));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, hence the
    // -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  return handled;
}

void MultiLineEdit::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Tab && e->modifiers() == Qt::ControlModifier && !isReadOnly()) {
    insertPlainText(QStringLiteral("\t"));
    e->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
}

void ShowFocusFrame(QWidget* area) {
  area->setStyleSheet(QStringLiteral("%1:focus { border: 1px solid palette(highlight); }")
                          .arg(QLatin1String(area->metaObject()->className())));
}

void PressOnCtrlEnter(QAbstractButton* button) {
  // Return and the keypad's Enter are different keys to Qt, so each needs its own shortcut. Use
  // this for one button per window: the same keys on two would be ambiguous and press neither.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), button);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
  }
}

static QPlainTextEdit* editOf(HWND hwndDlg, ULONG id) {
  Dialog* d = DialogFromHwnd(hwndDlg);
  return d ? d->control<QPlainTextEdit>(id) : nullptr;
}

ULONG MLEGetItemText(HWND hwndDlg, ULONG id, LONG iptPosition, LONG boundary, std::string& text) {
  text.clear();
  QPlainTextEdit* edit = editOf(hwndDlg, id);
  if (edit == nullptr) return 0;
  // Position and boundary count LF-only text, so the result can be longer than boundary: "ab\nc"
  // from 1 over 2 gives "b", CR, LF, three bytes.
  QString all = edit->toPlainText().mid(iptPosition, boundary < 0 ? -1 : boundary);
  all.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  text = ToWire(all);
  return static_cast<ULONG>(text.size());
}

ULONG MLEInsertText(HWND hwndDlg, ULONG id, LONG iptPosition, std::string_view text) {
  QPlainTextEdit* edit = editOf(hwndDlg, id);
  if (edit == nullptr) return 0;
  QTextCursor cursor(edit->document());
  const int length = edit->document()->characterCount() - 1;
  cursor.setPosition(std::clamp<int>(iptPosition, 0, length));
  cursor.insertText(normaliseLineEnds(FromWire(text)));
  // The size of the input as given, with its own line ends.
  return static_cast<ULONG>(text.size());
}

void MLESetText(HWND hwndDlg, ULONG id, std::string_view text) {
  QPlainTextEdit* edit = editOf(hwndDlg, id);
  if (edit == nullptr) return;
  edit->setPlainText(normaliseLineEnds(FromWire(text)));
  // Comes last, so a cut made by the limit while the text was being set does not leave the
  // document marked as edited.
  edit->document()->setModified(false);
}
