#include "uSimReplies.h"

#include <QJsonDocument>

TSimReply fnHeadReply(const QString& code, const QString& message, const QJsonObject& body, const QString& result)
{
    const QString resultText =
        result.isEmpty() ? (code == QLatin1String("0000") ? QStringLiteral("SUCCESS") : QStringLiteral("FAIL")) : result;
    const QJsonObject head{{QStringLiteral("result"), resultText},
                           {QStringLiteral("resultCode"), code},
                           {QStringLiteral("resultMsg"), message}};
    return TSimReply::fnRaw(
        QJsonDocument(QJsonObject{{QStringLiteral("head"), head}, {QStringLiteral("body"), body}})
            .toJson(QJsonDocument::Compact));
}

bool fnEnvelopeIs(const QJsonObject& header, const QString& serviceCode)
{
    return header.value(QStringLiteral("QXVType")).toString() == QLatin1String("1")
        && header.value(QStringLiteral("serviceCode")).toString() == serviceCode;
}

bool fnHasTexts(const QJsonObject& body, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        if (!body.value(QLatin1String(key)).isString())
            return false;
    return true;
}
