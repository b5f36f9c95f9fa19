#pragma once

#include <cstdint>

#include <QString>

// The update check of the login, as the self-update part provides it. The
// login sequence decides from what these report; without a hand-over there
// is nothing to update.
class TUpdateHandOver
{
public:
    virtual ~TUpdateHandOver() = default;

    // The outside downloader, started for the login window and waited for;
    // false when it could not be started.
    virtual bool fnStartDownloader() = 0;
    // The download window, shown modally; its result and, for a failure,
    // its error text.
    virtual int32_t fnShowDownloadWindow(QString& errorText) = 0;
    // Starts the update patcher for a restart; false when it did not start.
    virtual bool fnStartFallbackPatch() = 0;
    // Ends the application from inside the login.
    virtual void prTerminateApplication() = 0;
};

// Results of the download window.
inline constexpr int32_t cDownloadRestartNeeded = 1;
inline constexpr int32_t cDownloadNothing = 2;
inline constexpr int32_t cDownloadFailed = 8;

// A download window's or downloader's error text, read as "code^message" or
// as a bare message (code 0); an empty message gives the standard text for
// the code. The popup's text.
QString fnUpdateFailureMessage(const QString& errorText);
// The message when it is not empty, else the standard text for the code.
QString fnUpdateFailureText(int32_t code, const QString& message);
