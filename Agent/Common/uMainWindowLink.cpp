/*
 * Posts to the main window through the handle in gMainWindowHandle; nothing is posted while that
 * handle is cNoHandle.
 */
#include "uMainWindowLink.h"

#include "Agent/Common/uGlobal.h"
#include "Platform/Messages.h"

bool fnPostToMainWindow(int msg, qintptr wParam)
{
    const THandle mainWindow = gMainWindowHandle.load();
    return mainWindow != cNoHandle && fnPostMessage(mainWindow, msg, wParam);
}

bool fnPostToMainWindow(int msg, std::unique_ptr<TMessagePayload> payload)
{
    const THandle mainWindow = gMainWindowHandle.load();
    // With no window the short circuit skips the call, so the payload parameter is freed when the
    // function returns.
    return mainWindow != cNoHandle && fnPostMessage(mainWindow, msg, 0, 0, std::move(payload));
}
