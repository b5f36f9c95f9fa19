#include "uDeliveryPopupTexts.h"

#include <QStringList>

TCancelDeliveryTexts fnReadCancelDeliveryMsg(const QString& AText)
{
    const QStringList fields = QString(AText).replace(QLatin1Char('\n'), QLatin1Char('|')).split(QLatin1Char('|'));
    TCancelDeliveryTexts texts;
    texts.Code = fields.value(0);
    const bool withReason = texts.Code == QLatin1String("44");
    const QString rest = fields.mid(withReason ? 2 : 1).join(QStringLiteral("\r\n")).trimmed();
    if (withReason) {
        texts.Reason = fields.value(1).trimmed();
        texts.Detail = rest;
    } else {
        texts.NotiMsg = rest;
    }
    return texts;
}

TDeliveryCallErrorTexts fnReadDeliveryCallError(const QString& AText)
{
    const QStringList parts = AText.split(QLatin1Char('/'));
    TDeliveryCallErrorTexts texts;
    if (parts.size() >= 3) {
        if (!parts[0].isEmpty())
            texts.Title = parts[0];
        texts.Message = parts[1];
        texts.Comment = parts[2];
    } else if (parts.size() == 2) {
        texts.Message = parts[0];
        texts.Comment = parts[1];
    } else {
        texts.Message = AText;
    }
    return texts;
}
