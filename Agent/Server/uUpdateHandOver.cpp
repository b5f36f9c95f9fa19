#include "uUpdateHandOver.h"

QString fnUpdateFailureMessage(const QString& errorText)
{
    int32_t code = 0;
    QString message = errorText;
    const qsizetype caret = errorText.indexOf(QLatin1Char('^'));
    if (caret >= 0) {
        code = errorText.left(caret).trimmed().toInt();
        message = errorText.mid(caret + 1);
    }
    return fnUpdateFailureText(code, message);
}

QString fnUpdateFailureText(int32_t code, const QString& message)
{
    if (!message.isEmpty())
        return message;
    return code > 1 ? QStringLiteral("주문접수 POS 프로그램의 업데이트를 완료할 수 없습니다.")
                    : QStringLiteral("주문접수 POS 프로그램의 업데이트를 확인할 수 없습니다.");
}
