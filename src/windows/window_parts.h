#pragma once
// Controls that several windows build alike: the text area of a note, the one-line field that
// shows a peer's host, and a captioned group around one control.
#include <QString>

class MultiLineEdit;
class QGroupBox;
class QLabel;
class QWidget;

// Lines wrapped at the window's width, the vertical scroll bar always shown; read-only for a
// received text. With `roomForNote`, at least 40 characters by 6 lines, and asking for no
// more, so that its window is as small as its layout allows.
MultiLineEdit* NewNoteTextArea(bool readOnly, bool roomForNote);
// Plain text (never markup: it comes from a peer) that the mouse can select.
QLabel* NewPeerLabel();
// A group box with the caption, holding `content` alone.
QGroupBox* NewGroupAround(const QString& caption, QWidget* content);
