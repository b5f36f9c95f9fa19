#pragma once

// Posts a message with both parameters 0 to the application's main window
// (gMainWindowHandle), from any thread; nothing while no main window exists
// (during the login) or after it has closed. True when it was posted.
bool fnPostToMainWindow(int msg);
