#include "windows/keyboard_access.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QWidget>

#include "windows/dialog.h"

namespace {

// The mnemonic letter of a text ("&Send" -> 's'), or 0; "&&" is a literal ampersand.
QChar MnemonicOf(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return QChar();
}

QString TextOf(QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  if (auto* l = qobject_cast<QLabel*>(w))
    return l->textFormat() == Qt::RichText ? QString() : l->text();
  return QString();
}

void SetTextOf(QWidget* w, const QString& text) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
  if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
  if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
}

// Only a field the user types in: a group box around shown text (a peer's name) keeps its title
// exactly as it is.
bool FramesAField(QGroupBox* g) {
  for (QWidget* child : g->findChildren<QWidget*>()) {
    if (auto* line = qobject_cast<QLineEdit*>(child)) return !line->isReadOnly();
    if (auto* text = qobject_cast<QPlainTextEdit*>(child)) return !text->isReadOnly();
    if (child->inherits("QAbstractSpinBox")) return true;
  }
  return false;
}

bool TakesAMnemonic(QWidget* w) {
  if (qobject_cast<QAbstractButton*>(w) != nullptr)
    return w->inherits("QPushButton") || w->inherits("QCheckBox") || w->inherits("QRadioButton");
  // A group box framing a field is its label: Alt+letter moves into the field.
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->isCheckable() || FramesAField(g);
  if (auto* l = qobject_cast<QLabel*>(w)) return l->buddy() != nullptr;
  return false;
}

// The dialog a control belongs to: the nearest one among its parents.
QWidget* OwnerDialog(QWidget* w) {
  for (QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget())
    if (qobject_cast<Dialog*>(p) != nullptr) return p;
  return nullptr;
}

// Where in the text the letter goes: a word's first free letter, else any free letter.
qsizetype PlaceFor(const QString& text, const QSet<QChar>& used) {
  for (int pass = 0; pass < 2; ++pass)
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      if (!c.isLetterOrNumber() || used.contains(c.toLower())) continue;
      const bool wordStart = i == 0 || !text[i - 1].isLetterOrNumber();
      if (pass == 0 && !wordStart) continue;
      return i;
    }
  return -1;
}

// The letters taken by the controls of one dialog (not of dialogs nested in it).
void CollectOwn(QWidget* dialog, QSet<QChar>& used) {
  for (QWidget* w : dialog->findChildren<QWidget*>())
    if (OwnerDialog(w) == dialog && TakesAMnemonic(w))
      if (const QChar c = MnemonicOf(TextOf(w)); !c.isNull()) used.insert(c);
}

void AssignOwn(QWidget* dialog, QSet<QChar>& used) {
  for (QWidget* w : dialog->findChildren<QWidget*>()) {
    if (OwnerDialog(w) != dialog || !TakesAMnemonic(w)) continue;
    const QString text = TextOf(w);
    if (text.isEmpty() || !MnemonicOf(text).isNull()) continue;
    const qsizetype at = PlaceFor(text, used);
    if (at < 0) continue;
    used.insert(text[at].toLower());
    SetTextOf(w, text.left(at) + '&' + text.mid(at));
  }
}

}  // namespace

// A nested dialog (a notebook page) shares its window with the dialogs around it but not with
// its siblings, which are never shown together: the outer dialogs' controls take their letters
// first, then the page's own take what is left.
void GiveMnemonics(QWidget* dialog) {
  QList<QWidget*> chain{dialog};
  for (QWidget* p = OwnerDialog(dialog); p != nullptr; p = OwnerDialog(p)) chain.prepend(p);
  QSet<QChar> used;
  for (QWidget* d : chain) {
    CollectOwn(d, used);
    AssignOwn(d, used);
  }
}

void RegisterKeyboardAccess() {
  AddWindowStep(WindowStepTime::kAfterInit, GiveMnemonics);
}
