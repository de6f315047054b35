#pragma once
// Connects the layers above the windows to them: the desktop's tray and notifications, the
// notebook, the help key and keyboard access. Called once by the program's start-up and by the
// window tests' main, before any window opens.
void WireLayers();
