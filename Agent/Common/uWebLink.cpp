/*
 * Checks addresses from the service by parsing them strictly with QUrl and accepting only absolute
 * http or https addresses with a host; both public checks share one helper.
 */
#include "uWebLink.h"

#include <QUrl>

namespace {

bool fnHasScheme(const QString& url, bool secureOnly)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    return scheme == QLatin1String("https") || (!secureOnly && scheme == QLatin1String("http"));
}

} // namespace

bool fnIsWebLink(const QString& url)
{
    return fnHasScheme(url, false);
}

bool fnIsSecureWebLink(const QString& url)
{
    return fnHasScheme(url, true);
}
