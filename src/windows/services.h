#pragma once
// Window system services the windows stand on: icons, fonts, message boxes, the window-position
// store, placement, text transfer in and out of multi-line edits, and the text of the wire.
#include <QFont>
#include <QIcon>
#include <QPlainTextEdit>
#include <QString>
#include <string>
#include <string_view>

#include "foundation/utf8_cut.h"  // CutUtf8 for the windows' buffers
#include "windows/pm.h"

class QAbstractButton;
class QKeyEvent;

class Dialog;

// Icon by resource identifier (the program's own SVG icons); the system's default application
// icon when the program has none of that number.
QIcon WinLoadPointer(ULONG resourceId);
bool HasProgramIcon(ULONG resourceId);
constexpr ULONG kProgramIconId = 1;  // the program's own icon

// The font of a template's "8.Helv" and its kin: the desktop's font, at a size as much below
// the desktop's as the template's points are below the standard 10 (its own size from 10 up).
QFont DesktopFont(int templatePoints);

// Message boxes go through this one function, so a test can give the answer of the next box.
ULONG WinMessageBox(HWND owner, const QString& text, const QString& title, ULONG helpId,
                    ULONG style);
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

// " (port N)" when the program listens on another port than the usual 6711, else "": two copies
// on one machine are told apart by it where a title would not change.
QString PortSuffix();

// The window-position store ("Jotpin/2", "WINDOW_POS"): position, size and state of a frame.
bool WinStoreWindowPos(const QString& appName, const QString& keyName, HWND hwnd);
// False when nothing was stored.
bool WinRestoreWindowPos(const QString& appName, const QString& keyName, HWND hwnd);
// The position and state of a window now.
SWP WinQueryWindowPos(HWND hwnd);
// For a window that shows a layout of its own for a state the window system cannot show at its
// size and place (the main window's full layout is its maximised state, shown as a normal
// window): the state the position query and the store report while it is not minimised.
// SWP_RESTORE, SWP_MAXIMIZE, or 0 to follow the window system.
void SetShownState(QWidget* window, ULONG state);

// The shell's place for a new top-level window of this size, kept inside the screen and, where
// the screen has room, with its frame clear of `avoid`.
QPoint WinQueryTaskSizePos(const QSize& size, const QRect& avoid = {});
// Places a new top-level window at the shell's place, wholly inside the screen's available area
// together with its frame; a window larger than that area is shrunk to fit.
void PlaceOnScreen(QWidget* window);

// Text of the wire: UTF-8 as far as it is well formed; a byte that is not shows as its Latin-1
// letter, on its own. A character cut off at the end of UTF-8 text is left out.
QString FromWire(std::string_view bytes);
// Text typed by the user, as the bytes that go on the wire (UTF-8).
std::string ToWire(const QString& text);

// A multi-line edit with a limit on the number of characters it holds. Tab and Shift+Tab move
// the keyboard on to the next control like everywhere else; Ctrl+Tab types a tab.
class MultiLineEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit MultiLineEdit(QWidget* parent = nullptr);
  void setTextLimit(int characters);
  int textLimit() const { return limit_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void enforceLimit();
  int limit_ = -1;
  bool enforcing_ = false;
};

// A frame in the highlight colour round the scroll area (a text or a list) while it has the
// keyboard: the style draws none of its own there.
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

// Control texts by identifier, as wire bytes cut to the caller's capacity (including the zero).
std::string WinQueryDlgItemText(HWND hwndDlg, ULONG id, std::size_t capacity);
void WinSetDlgItemText(HWND hwndDlg, ULONG id, std::string_view text);
void WinSetWindowText(HWND hwnd, std::string_view text);

// Text from a peer for a one-line control (a name, a host): every character that embeds,
// overrides or isolates direction (U+202A to U+202E, U+2066 to U+2069) shown by its code, as
// "<U+202E>", instead of obeyed, and the whole wrapped in a first-strong isolate (U+2068 ...
// U+2069), so it takes the direction of its own first letter and reorders nothing around it.
QString PeerLineText(std::string_view bytes);
// Peer text as a screen reader should say it: without any direction marks or control characters.
QString PeerSpokenText(std::string_view bytes);
// Shows peer text in a label or a group box caption as PeerLineText forms it (its accessible
// name as PeerSpokenText forms it);
// WinQueryDlgItemText still gives back the bytes as they came.
void WinSetDlgItemPeerText(HWND hwndDlg, ULONG id, std::string_view bytes);
void ShowDlgItem(HWND hwndDlg, ULONG id, bool show);
void EnableDlgItem(HWND hwndDlg, ULONG id, bool enable);
