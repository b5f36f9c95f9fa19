#include "uSecretMask.h"

#include <QRegularExpression>

#include "Agent/Common/uGlobal.h"

namespace {

const QString cMask = QStringLiteral("***");

} // namespace

QString fnMaskSecrets(const QString& text)
{
    // A JSON value: a string (with escapes) or a bare number, word or null.
    static const QRegularExpression cSecretKeys(QStringLiteral(
        R"re(("(?:cert_no|ots_access_token|file_enc_key)"\s*:\s*)(?:"(?:[^"\\]|\\.)*"|[^,}\]\s]+))re"));
    static const QRegularExpression cBearer(QStringLiteral(R"re((Bearer\s*)[^\s"',}]+)re"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cLinkToken(QStringLiteral(R"re((otsAccessToken=)[^&\s"]+)re"));

    QString masked = text;
    masked.replace(cSecretKeys, QStringLiteral("\\1\"***\""));
    masked.replace(cBearer, QStringLiteral("\\1") + cMask);
    masked.replace(cLinkToken, QStringLiteral("\\1") + cMask);
    const QString token = gAccessToken.fnGet();
    if (!token.isEmpty())
        masked.replace(token, cMask);
    return masked;
}
