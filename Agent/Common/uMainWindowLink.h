#pragma once

#include <memory>

#include <QtGlobal>

#include "Platform/Messages.h"

// Posts a message with the WParam given and LParam 0 to the application's main window
// (gMainWindowHandle), from any thread; nothing while no main window exists
// (during the login) or after it has closed. True when it was posted.
bool fnPostToMainWindow(int msg, qintptr wParam = 0);

// The same with both parameters 0 and a payload, which a message that is
// not posted frees.
bool fnPostToMainWindow(int msg, std::unique_ptr<TMessagePayload> payload);
