#include "uSimNoticeBook.h"

#include "tools/simulator/uSimReplies.h"

void TSimNoticeBook::prSet(const QJsonObject& book)
{
    const QJsonValue notice = book.value(QStringLiteral("topNotice"));
    std::lock_guard lock(FMutex);
    FTopNotice = notice.isObject() ? notice : QJsonValue(QJsonValue::Null);
}

QJsonObject TSimNoticeBook::fnBook() const
{
    std::lock_guard lock(FMutex);
    return QJsonObject { { QStringLiteral("topNotice"), FTopNotice } };
}

std::optional<TSimReply> TSimNoticeBook::fnAnswer(const TSimRequest& request) const
{
    if (request.FPath != cTopNoticePath)
        return std::nullopt;
    // The agent asks without a service code.
    if (!fnEnvelopeIs(request.FJson.object().value(QStringLiteral("dataHeader")).toObject(), QString()))
        return fnHeadReply(QStringLiteral("9999"), QStringLiteral("잘못된 요청입니다."));
    return fnHeadReply(QStringLiteral("0000"), QStringLiteral("OK"), fnBook());
}
