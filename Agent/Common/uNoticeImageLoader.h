#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include <QByteArray>
#include <QSize>
#include <QString>

#include "Platform/Messages.h"

// The pictures of the notice windows: fetched off the main thread, handed
// to the window by a posted message, decoded there by the rules below.

// How long a picture may take and how large it may be.
struct TNoticeImageLimits
{
    int32_t FConnectTimeoutMs = 5000;
    int32_t FTransferTimeoutMs = 20000;
    qsizetype FMaxBytes = 10 * 1024 * 1024;
};

// What the loader posts (WM_NOTICEIMAGELOADED) once the download has ended:
// the bytes, or FOk false after a failure (already logged).
struct TNoticeImageLoaded
{
    bool FOk = false;
    QByteArray FBytes;
};

// The decoder the address names: "PNG" when its upper case holds "PNG", else
// "JPG" when it holds "JPG", else empty (the picture is not shown).
QByteArray fnNoticeImageFormat(const QString& url);
// The size a picture is shown at in a column of the width: as it is when it
// fits, else the column's width and its height scaled, rounded up.
QSize fnNoticeImageShownSize(const QSize& picture, int32_t column);

// One download at a time for one window, which owns the loader: freeing it
// aborts the download and waits for the worker, so nothing outlives the
// window. The address must be https; the request carries no credentials.
class TNoticeImageLoader
{
public:
    // logTag names the routine in log lines ("uNotice.NoticeImageLoad").
    explicit TNoticeImageLoader(QString logTag, TNoticeImageLimits limits = {});
    ~TNoticeImageLoader();
    TNoticeImageLoader(const TNoticeImageLoader&) = delete;
    TNoticeImageLoader& operator=(const TNoticeImageLoader&) = delete;

    // Starts fetching the address for the receiver; false when the address
    // is refused (logged) or a download was started before.
    bool fnStart(const QString& url, THandle target);

private:
    QString FLogTag;
    TNoticeImageLimits FLimits;
    std::atomic<bool> FAbort{false};
    std::thread FWorker;
};
