#pragma once

#include <QtGlobal>

// Posts a message with the WParam given and LParam 0 to the application's main window
// (gMainWindowHandle), from any thread; nothing while no main window exists
// (during the login) or after it has closed. True when it was posted.
bool fnPostToMainWindow(int msg, qintptr wParam = 0);
