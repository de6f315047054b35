#pragma once
// A window that wants the user: on X it is marked urgent (the urgency hint, and the window
// manager's demands-attention state) until it is activated, and, when `activate` is set, the
// window manager is asked to activate it with a user time taken from the X server when the
// window appears, so that focus-stealing prevention does not keep it behind the window the user
// is typing in. Elsewhere only the toolkit's alert.
class QWidget;

void AskForAttention(QWidget* window, bool activate);
