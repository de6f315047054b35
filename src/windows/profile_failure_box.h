#pragma once
// The window layer's side of a profile that cannot be written: one message box naming the file
// and the reason, shown once the procedure that wrote has returned.
#include <QString>

// From here on, the first failed profile write of the run is shown in a box.
void ShowProfileFailures();

// The text of that box.
QString ProfileFailureText(const QString& file, const QString& reason);
