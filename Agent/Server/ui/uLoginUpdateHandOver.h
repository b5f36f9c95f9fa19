#pragma once

#include "Agent/Server/uUpdateHandOver.h"

// The update check of the login as the program runs it: the outside
// downloader reporting to the login window, else the download window, then
// the patcher.
class TLoginUpdateHandOver final : public TUpdateHandOver
{
public:
    bool fnStartDownloader() override;
    int32_t fnShowDownloadWindow(QString& errorText) override;
    bool fnStartFallbackPatch() override;
    void prTerminateApplication() override;
};
