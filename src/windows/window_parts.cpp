#include "windows/window_parts.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "windows/dialog.h"
#include "windows/multi_line_edit.h"
#include "windows/title_width.h"

namespace {

// Asks for no more room than its minimum, so that its window opens at the size its layout needs
// rather than at the scroll area's large default: less to fill and paint per window.
class NoteTextArea : public MultiLineEdit {
 public:
  QSize sizeHint() const override { return minimumSize(); }
};

// Selectable with the mouse, but the text control that selecting needs (a document of its own,
// laid out for the size hint and painted through) is made at the first press: most windows are
// read and closed without one, and it cost a note window more than any other of its controls.
// Qt makes that control for any label that takes the keyboard, so the label takes it (on a
// click, as a selectable label does) only from then on.
class PeerLabel : public QLabel {
 public:
  PeerLabel() { setTextFormat(Qt::PlainText); }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (!(textInteractionFlags() & Qt::TextSelectableByMouse)) {
      setTextInteractionFlags(Qt::TextSelectableByMouse);
      setFocus(Qt::MouseFocusReason);
    }
    QLabel::mousePressEvent(e);
  }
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
  return new PeerLabel;
}

QGroupBox* NewGroupAround(const QString& caption, QWidget* content) {
  auto* group = new QGroupBox(caption);
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(content);
  return group;
}

MultiLineEdit* BuildReceivedTextWindow(Dialog* dlg, const ReceivedTextIds& ids,
                                       const QString& fromCaption, const QString& textCaption,
                                       const QString& widestTitle, QLayout* bottom) {
  auto* host = NewPeerLabel();
  auto* from = NewGroupAround(fromCaption, host);
  auto* text = NewNoteTextArea(/*readOnly=*/true, /*roomForNote=*/true);
  auto* nameGroup = NewGroupAround(textCaption, text);

  auto* layout = new QVBoxLayout(dlg);
  dlg->setMinimumWidth(WidthForTitle(widestTitle));
  layout->addWidget(from);
  layout->addWidget(nameGroup, 1);
  layout->addLayout(bottom);

  dlg->addControl(ids.from, from);
  dlg->addControl(ids.host, host);
  dlg->addControl(ids.nameGroup, nameGroup);
  dlg->addControl(ids.text, text);
  return text;
}
