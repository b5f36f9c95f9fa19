#include "uNoticeImageLoader.h"

#include <cmath>

#include <QUrl>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uWebLink.h"
#include "Platform/Http.h"

QByteArray fnNoticeImageFormat(const QString& url)
{
    const QString upper = url.toUpper();
    if (upper.contains(QLatin1String("PNG")))
        return QByteArrayLiteral("PNG");
    if (upper.contains(QLatin1String("JPG")))
        return QByteArrayLiteral("JPG");
    return {};
}

QSize fnNoticeImageShownSize(const QSize& picture, int32_t column)
{
    if (picture.width() <= column || picture.width() <= 0)
        return picture;
    const double height = std::ceil(double(picture.height()) * column / picture.width());
    return QSize(column, static_cast<int>(height));
}

TNoticeImageLoader::TNoticeImageLoader(QString logTag, TNoticeImageLimits limits)
    : FLogTag(std::move(logTag))
    , FLimits(limits)
{
}

TNoticeImageLoader::~TNoticeImageLoader()
{
    FAbort = true;
    if (FWorker.joinable())
        FWorker.join();
}

bool TNoticeImageLoader::fnStart(const QString& url, THandle target)
{
    if (FWorker.joinable())
        return false;
    if (!fnIsSecureWebLink(url)) {
        // The address is the service's text: logged without its query.
        prWriteLog(llError, QStringLiteral("%1 | %2, %3")
                                .arg(FLogTag, QStringLiteral("https 주소가 아니어서 이미지를 받지 않습니다."),
                                     QUrl(url.trimmed()).toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)));
        return false;
    }
    THttpRequest request;
    request.FUrl = url.trimmed();
    request.FConnectTimeoutMs = FLimits.FConnectTimeoutMs;
    request.FTotalTimeoutMs = FLimits.FTransferTimeoutMs;
    request.FMaxBodyBytes = FLimits.FMaxBytes;
    request.FCaFile = gHttpsCaFile.fnGet();
    request.FAbort = &FAbort;
    FWorker = std::thread([request, target, tag = FLogTag] {
        const THttpResult result = fnHttpGet(request);
        TNoticeImageLoaded loaded;
        if (result.FOk) {
            loaded.FOk = true;
            loaded.FBytes = result.FBody;
        } else if (result.FErrorKind != ekAborted) {
            prWriteLog(llError,
                QStringLiteral("%1 | %2, %3").arg(tag, fnHttpErrorKindName(result.FErrorKind), result.FError));
        }
        fnPostMessage(target, WM_NOTICEIMAGELOADED, 0, 0, fnMakePayload(std::move(loaded)));
    });
    return true;
}
