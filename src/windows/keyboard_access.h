#pragma once
// What makes a window usable from the keyboard and by a screen reader, given to every window as
// it is initialised once RegisterKeyboardAccess has registered with the dialog framework.
class QWidget;

// Gives every push button, check box, checkable group box and labelled field of the dialog that
// has no mnemonic yet one (Alt+letter): the first letter of a word that is still free, else any
// free letter of its text. Unique among what is shown together: the dialog's own controls and
// those of the dialogs around it (a notebook page and its notebook).
void GiveMnemonics(QWidget* dialog);

// Registers GiveMnemonics as a step of every window's initialisation.
void RegisterKeyboardAccess();
