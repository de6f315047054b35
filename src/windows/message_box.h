#pragma once
// Message boxes, through one function a test can answer instead of a person.
#include <QList>
#include <QString>

#include "windows/pm.h"

// Message boxes go through this one function, so a test can give the answer of the next box.
ULONG WinMessageBox(HWND owner, const QString& text, const QString& title, ULONG style);
namespace MessageBoxSeam {
struct Shown {
  QString text;
  QString title;
  ULONG style;
  ULONG answer;
};
// The next box is not shown; it returns this answer at once (queued in order).
void setNextAnswer(ULONG answer);
// Every box asked for since the last clear, answered or shown.
QList<Shown> shown();
void clear();
}  // namespace MessageBoxSeam
