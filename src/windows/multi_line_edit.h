#pragma once
// Multi-line edits: the edit itself, its limit and keys, and text in and out as wire bytes.
#include <QPlainTextEdit>
#include <string>
#include <string_view>

#include "windows/pm.h"

class QAbstractButton;
class QKeyEvent;
class QWidget;

// A multi-line edit with a limit on the number of characters it holds. Tab and Shift+Tab move
// the keyboard on to the next control like everywhere else; Ctrl+Tab types a tab. While it has
// the keyboard it shows a frame in the highlight colour, which the style draws none of.
class MultiLineEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit MultiLineEdit(QWidget* parent = nullptr);
  void setTextLimit(int characters);
  int textLimit() const { return limit_; }
  // At most `bytes` bytes in the text as it is read out (UTF-8, each line break CR LF), for a
  // buffer of that capacity filled from it; what goes over is dropped as over the character limit.
  void setByteLimit(int bytes);
  int byteLimit() const { return byteLimit_; }

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void enforceLimit();
  int limit_ = -1;
  int byteLimit_ = -1;
  bool enforcing_ = false;
};

// A frame in the highlight colour round a list while it has the keyboard: the style draws
// none of its own there (multi-line edits draw theirs themselves).
void ShowFocusFrame(QWidget* area);

// Ctrl+Enter (either Enter key) anywhere in the button's window presses the button.
void PressOnCtrlEnter(QAbstractButton* button);

// The edit's text from position over boundary characters (-1: all), with CR LF line ends, as
// wire bytes. Returns its length in bytes.
ULONG MLEGetItemText(HWND hwndDlg, ULONG id, LONG iptPosition, LONG boundary, std::string& text);
// Inserts wire bytes at a character position (a lone CR or LF, or CR LF, starts a new line).
// Returns the number of bytes inserted.
ULONG MLEInsertText(HWND hwndDlg, ULONG id, LONG iptPosition, std::string_view text);
// Replaces the edit's whole text with wire bytes.
void MLESetText(HWND hwndDlg, ULONG id, std::string_view text);
