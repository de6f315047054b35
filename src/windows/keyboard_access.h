#pragma once
// What makes a window usable from the keyboard and by a screen reader, given to every window by
// the framework when it is initialised.
class QWidget;

// Gives every push button, check box, checkable group box and labelled field of the dialog that
// has no mnemonic yet one (Alt+letter), unique within its top-level window: the first letter of
// a word that is still free, else any free letter of its text. Controls of dialogs nested in it
// (notebook pages) get theirs from their own dialog.
void GiveMnemonics(QWidget* dialog);
