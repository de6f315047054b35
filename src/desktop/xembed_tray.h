#pragma once
// The X11 system tray (the XEmbed tray selection of the default screen), over an X connection of
// its own, so that looking does not make the toolkit settle whether a tray exists for the run.
// Nothing of this exists off X11.
#include <functional>

class QObject;

// True when a tray holds the selection now.
bool XEmbedTrayOwned();
// Calls `appeared` each time a tray takes the selection (its MANAGER message on the root window),
// while `context` lives.
void WatchXEmbedTray(QObject* context, std::function<void()> appeared);
