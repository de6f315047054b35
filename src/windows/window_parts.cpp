#include "windows/window_parts.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "windows/multi_line_edit.h"

namespace {

// Asks for no more room than its minimum, so that its window opens at the size its layout needs
// rather than at the scroll area's large default: less to fill and paint per window.
class NoteTextArea : public MultiLineEdit {
 public:
  QSize sizeHint() const override { return minimumSize(); }
};

}  // namespace

MultiLineEdit* NewNoteTextArea(bool readOnly, bool roomForNote) {
  auto* text = roomForNote ? new NoteTextArea : new MultiLineEdit;
  text->setReadOnly(readOnly);
  text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  if (roomForNote) {
    const QFontMetrics metrics(text->font());
    text->setMinimumSize(metrics.averageCharWidth() * 40, metrics.lineSpacing() * 6);
  }
  return text;
}

QLabel* NewPeerLabel() {
  auto* label = new QLabel;
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QGroupBox* NewGroupAround(const QString& caption, QWidget* content) {
  auto* group = new QGroupBox(caption);
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(content);
  return group;
}
