#pragma once
// The built-in manual: F1 in any window opens the page of the window (or notebook page) that has
// the keyboard in the help window "Jotpin/2 Help".
#include <QString>

#include "platform/types.h"

class QTextBrowser;
class QWidget;

// Registers with the dialog framework: F1 from the first window on, and each window's
// description for a screen reader.
void RegisterHelp();
// Installs the F1 key for the whole program; called once a window exists, more calls do nothing.
void InstallHelpKey();
// A window that is no template window names its page of the manual in this property.
inline constexpr char kHelpPageProperty[] = "helpPage";

// Opens (or raises) the help window on a page of the manual, e.g. "index.html".
void ShowHelp(const QString& page);
// The page for a window or notebook page by its template identifier; the index for others.
QString HelpPageFor(ULONG windowId);
// What a screen reader says of a window by its template identifier (empty for none).
QString WindowDescription(ULONG windowId);
// The help window while it is open, else nullptr.
QWidget* OpenHelpWindow();
QTextBrowser* HelpBrowser();
