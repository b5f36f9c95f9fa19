#include "uSecretMask.h"

#include <optional>

#include "Agent/Common/uGlobal.h"

// Read by hand, not by a regular expression: a backtracking pattern runs out
// of stack on a value of tens of thousands of characters and then masks nothing
// at all, so the whole text, secrets and all, would reach the log.

namespace {

const QString cMask = QStringLiteral("***");
const QString cQuotedMask = QStringLiteral("\"***\"");
const QString cAddressMask = QStringLiteral("***@");

// Matched in any case, as "CERT_NO" and "certNo" both come back from servers.
const QLatin1String cSecretKeys[] = {QLatin1String("cert_no"), QLatin1String("certNo"),
                                     QLatin1String("ots_access_token"), QLatin1String("file_enc_key"),
                                     QLatin1String("pw")};
const QLatin1String cBearer("Bearer");
const QLatin1String cLinkKey("otsAccessToken=");
const QLatin1String cSchemeEnd("://");

// The white space of JSON and HTTP texts; other Unicode spaces are part of a
// value, as they were for the pattern this scanner replaces.
bool fnIsSpace(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool fnIsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool fnIsSchemeChar(QChar c)
{
    return fnIsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'.' || c == u'-';
}

bool fnEndsBareValue(QChar c)
{
    return c == u',' || c == u'}' || c == u']' || fnIsSpace(c);
}

bool fnEndsBearerWord(QChar c)
{
    return c == u'"' || c == u'\'' || c == u',' || c == u'}' || fnIsSpace(c);
}

bool fnEndsLinkToken(QChar c)
{
    return c == u'&' || c == u'"' || fnIsSpace(c);
}

bool fnEndsUserInfo(QChar c)
{
    return c == u'/' || c == u'"' || c == u'\'' || c == u'@' || fnIsSpace(c);
}

// A secret found at some place: from there to FEnd the text becomes its first
// FKept characters (the key or the prefix, kept for the reader) and FMask.
struct TSecretMatch
{
    qsizetype FKept;
    qsizetype FEnd;
    const QString& FMask;
};

// Looks for a secret at each place of the text in turn, the places only
// growing; where secrets of several kinds start at one place, the first of
// the header's list wins. Runs a look-up may read again at a later place (the
// scheme of an address, its user part, the next token) are remembered, so the
// time grows with the text's length alone.
class TSecretScanner
{
public:
    TSecretScanner(QStringView text, const QString& token)
        : FText(text)
        , FToken(token)
    {
        // JSON writers that escape "/" write the token so.
        FEscapedToken = token;
        FEscapedToken.replace(QLatin1Char('/'), QStringLiteral("\\/"));
    }

    std::optional<TSecretMatch> fnMatchAt(qsizetype at)
    {
        if (auto match = fnMemberAt(at))
            return match;
        if (auto match = fnBearerAt(at))
            return match;
        if (auto match = fnLinkAt(at))
            return match;
        if (auto match = fnAddressAt(at))
            return match;
        return fnTokenAt(at);
    }

private:
    bool fnStartsAt(qsizetype at, QLatin1String word, Qt::CaseSensitivity cs = Qt::CaseSensitive) const
    {
        return FText.mid(at).startsWith(word, cs);
    }

    qsizetype fnSkip(qsizetype at, bool (*fnStops)(QChar)) const
    {
        while (at < FText.size() && !fnStops(FText[at]))
            ++at;
        return at;
    }

    qsizetype fnSkipSpaces(qsizetype at) const
    {
        while (at < FText.size() && fnIsSpace(FText[at]))
            ++at;
        return at;
    }

    // A string with its escapes, else a bare number, word or null. A string
    // left open, or broken by a backslash before a line feed, is taken as a
    // bare value up to the next separator: the secret still goes.
    qsizetype fnJsonValueEnd(qsizetype at) const
    {
        if (at < FText.size() && FText[at] == u'"') {
            for (qsizetype i = at + 1; i < FText.size(); ++i) {
                if (FText[i] == u'"')
                    return i + 1;
                if (FText[i] == u'\\') {
                    if (i + 1 == FText.size() || FText[i + 1] == u'\n')
                        break;
                    ++i;
                }
            }
        }
        return fnSkip(at, fnEndsBareValue);
    }

    std::optional<TSecretMatch> fnMemberAt(qsizetype at) const
    {
        if (FText[at] != u'"')
            return std::nullopt;
        // No key is the start of another, so at most one fits here.
        for (const QLatin1String key : cSecretKeys) {
            const qsizetype keyEnd = at + 1 + key.size();
            if (keyEnd >= FText.size() || FText[keyEnd] != u'"' || !fnStartsAt(at + 1, key, Qt::CaseInsensitive))
                continue;
            const qsizetype colon = fnSkipSpaces(keyEnd + 1);
            if (colon == FText.size() || FText[colon] != u':')
                return std::nullopt;
            const qsizetype value = fnSkipSpaces(colon + 1);
            const qsizetype end = fnJsonValueEnd(value);
            if (end == value)
                return std::nullopt;
            return TSecretMatch{value - at, end, cQuotedMask};
        }
        return std::nullopt;
    }

    std::optional<TSecretMatch> fnBearerAt(qsizetype at) const
    {
        if (!fnStartsAt(at, cBearer, Qt::CaseInsensitive))
            return std::nullopt;
        const qsizetype word = fnSkipSpaces(at + cBearer.size());
        const qsizetype end = fnSkip(word, fnEndsBearerWord);
        if (end == word)
            return std::nullopt;
        return TSecretMatch{word - at, end, cMask};
    }

    std::optional<TSecretMatch> fnLinkAt(qsizetype at) const
    {
        if (!fnStartsAt(at, cLinkKey))
            return std::nullopt;
        const qsizetype token = at + cLinkKey.size();
        const qsizetype end = fnSkip(token, fnEndsLinkToken);
        if (end == token)
            return std::nullopt;
        return TSecretMatch{token - at, end, cMask};
    }

    // "scheme://user:pass@": the scheme is the whole run of scheme characters
    // from here, which every later letter of the run shares, and so its "://"
    // and user part; both are read once per run.
    std::optional<TSecretMatch> fnAddressAt(qsizetype at)
    {
        if (!fnIsAsciiLetter(FText[at]))
            return std::nullopt;
        if (FSchemeEnd <= at) {
            FSchemeEnd = at;
            while (FSchemeEnd < FText.size() && fnIsSchemeChar(FText[FSchemeEnd]))
                ++FSchemeEnd;
        }
        if (!fnStartsAt(FSchemeEnd, cSchemeEnd))
            return std::nullopt;
        const qsizetype userInfo = FSchemeEnd + cSchemeEnd.size();
        if (FUserInfoStart != userInfo) {
            FUserInfoStart = userInfo;
            FUserInfoEnd = fnSkip(userInfo, fnEndsUserInfo);
        }
        if (FUserInfoEnd == userInfo || FUserInfoEnd == FText.size() || FText[FUserInfoEnd] != u'@')
            return std::nullopt;
        return TSecretMatch{userInfo - at, FUserInfoEnd + 1, cAddressMask};
    }

    // Whether `needle` stands at `at`; `next` keeps where it stands next (the
    // text's size if nowhere), good until the places pass it.
    bool fnStandsAt(const QString& needle, qsizetype at, qsizetype& next)
    {
        if (next < at) {
            next = FText.indexOf(needle, at);
            if (next < 0)
                next = FText.size();
        }
        return next == at;
    }

    std::optional<TSecretMatch> fnTokenAt(qsizetype at)
    {
        if (FToken.isEmpty())
            return std::nullopt;
        if (fnStandsAt(FToken, at, FNextToken))
            return TSecretMatch{0, at + FToken.size(), cMask};
        if (FEscapedToken != FToken && fnStandsAt(FEscapedToken, at, FNextEscapedToken))
            return TSecretMatch{0, at + FEscapedToken.size(), cMask};
        return std::nullopt;
    }

    QStringView FText;
    QString FToken;
    QString FEscapedToken;
    qsizetype FSchemeEnd = 0;
    qsizetype FUserInfoStart = -1;
    qsizetype FUserInfoEnd = -1;
    qsizetype FNextToken = -1;
    qsizetype FNextEscapedToken = -1;
};

} // namespace

QString fnMaskSecrets(const QString& text)
{
    TSecretScanner scanner(text, gAccessToken.fnGet());
    QString masked;
    qsizetype done = 0;
    for (qsizetype at = 0; at < text.size();) {
        const std::optional<TSecretMatch> match = scanner.fnMatchAt(at);
        if (!match) {
            ++at;
            continue;
        }
        if (done == 0)
            masked.reserve(text.size());
        masked += QStringView(text).mid(done, at + match->FKept - done);
        masked += match->FMask;
        at = done = match->FEnd;
    }
    if (done == 0)
        return text;
    masked += QStringView(text).mid(done);
    return masked;
}
