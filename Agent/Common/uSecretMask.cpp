#include "uSecretMask.h"

#include <mutex>

#include <QRegularExpression>

#include "Agent/Common/uGlobal.h"

namespace {

const QString cMask = QStringLiteral("***");

// Each of these alternatives keeps its prefix in a named group; the secret is
// what the match covers beyond the group. A JSON value is a string (with
// escapes) or a bare number, word or null.
const QString cFixedAlternatives = QStringLiteral(
    R"re((?<member>"(?i:cert_no|certNo|ots_access_token|file_enc_key|pw)"\s*:\s*)(?:"(?:[^"\\]|\\.)*"|[^,}\]\s]+))re"
    R"re(|(?<bearer>(?i:Bearer)\s*)[^\s"',}]+)re"
    R"re(|(?<link>otsAccessToken=)[^&\s"]+)re"
    R"re(|(?<address>[A-Za-z][A-Za-z0-9+.\-]*://)[^/\s"'@]+@)re");

// The token as it stands and as JSON writers that escape "/" write it.
QString fnTokenAlternative(const QString& token)
{
    QString escaped = token;
    escaped.replace(QLatin1Char('/'), QStringLiteral("\\/"));
    QString alternative = QStringLiteral("|(?:") + QRegularExpression::escape(token);
    if (escaped != token)
        alternative += QLatin1Char('|') + QRegularExpression::escape(escaped);
    return alternative + QLatin1Char(')');
}

// The pattern for the current access token; made again only when the token
// changes, which happens at a login.
QRegularExpression fnPattern(const QString& token)
{
    static std::mutex mutex;
    static QString cachedToken;
    static QRegularExpression cached(cFixedAlternatives);
    std::lock_guard lock(mutex);
    if (token != cachedToken) {
        cached = QRegularExpression(token.isEmpty() ? cFixedAlternatives
                                                    : cFixedAlternatives + fnTokenAlternative(token));
        cached.optimize();
        cachedToken = token;
    }
    return cached;
}

QString fnMaskedMatch(const QRegularExpressionMatch& match)
{
    if (match.hasCaptured(QStringLiteral("member")))
        return match.captured(QStringLiteral("member")) + QLatin1Char('"') + cMask + QLatin1Char('"');
    if (match.hasCaptured(QStringLiteral("address")))
        return match.captured(QStringLiteral("address")) + cMask + QLatin1Char('@');
    for (const QString& group : {QStringLiteral("bearer"), QStringLiteral("link")}) {
        if (match.hasCaptured(group))
            return match.captured(group) + cMask;
    }
    return cMask;
}

} // namespace

QString fnMaskSecrets(const QString& text)
{
    const QRegularExpression pattern = fnPattern(gAccessToken.fnGet());
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    if (!matches.hasNext())
        return text;
    QString masked;
    masked.reserve(text.size());
    qsizetype done = 0;
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        masked += QStringView(text).mid(done, match.capturedStart() - done);
        masked += fnMaskedMatch(match);
        done = match.capturedEnd();
    }
    masked += QStringView(text).mid(done);
    return masked;
}
