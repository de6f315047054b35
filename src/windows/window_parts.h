#pragma once
// Controls that several windows build alike: the text area of a note, the one-line field that
// shows a peer's host, and a captioned group around one control.
#include <QString>

#include "platform/types.h"

class Dialog;
class MultiLineEdit;
class QGroupBox;
class QLabel;
class QLayout;
class QWidget;

// Lines wrapped at the window's width, the vertical scroll bar always shown; read-only for a
// received text. With `roomForNote`, at least 40 characters by 6 lines, and asking for no
// more, so that its window is as small as its layout allows.
MultiLineEdit* NewNoteTextArea(bool readOnly, bool roomForNote);
// Plain text (never markup: it comes from a peer) that the mouse can select.
QLabel* NewPeerLabel();
// A group box with the caption, holding `content` alone.
QGroupBox* NewGroupAround(const QString& caption, QWidget* content);

// The identifiers a window that shows a received text gives its shared controls.
struct ReceivedTextIds {
  ULONG from;       // the group around the host
  ULONG host;       // the peer's host
  ULONG nameGroup;  // the group around the text, titled with the peer's name
  ULONG text;
};
// The body of a window that shows a received text: the host in a group captioned
// `fromCaption`, the read-only text in a group captioned `textCaption`, then `bottom`; at
// least as wide as `widestTitle`. The controls are registered under `ids`; the text area is
// returned.
MultiLineEdit* BuildReceivedTextWindow(Dialog* dlg, const ReceivedTextIds& ids,
                                       const QString& fromCaption, const QString& textCaption,
                                       const QString& widestTitle, QLayout* bottom);
