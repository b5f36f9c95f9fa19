/*
 * Turns service codes and browser names into the agent's enum and numeric codes, and browser codes
 * back into program names. Browser type numbers start at 1 so that 0 stays free for "none".
 */
#include "uTypeDefHelper.h"

#include "Agent/Common/uConst.h"

TOrdAjstStatCd StrToOrdAjstStatCd(const QString& code)
{
    if (code == QLatin1String("00"))
        return oascRequest;
    if (code == QLatin1String("10"))
        return oascSuccess;
    return oascFail;
}

uint8_t StrToBrowserType(const QString& name)
{
    const int index = cBrowserNames.indexOf(name);
    // indexOf gives -1 for an unknown name, which maps to 0; a match at index 0 becomes type 1.
    return index < 0 ? 0 : static_cast<uint8_t>(index + 1);
}

QString BrowserExeName(uint8_t browserType)
{
    static const QStringList cBrowserExeNames{QStringLiteral("Chrome.exe"), QStringLiteral("msedge.exe"),
                                              QStringLiteral("firefox.exe"), QStringLiteral("opera.exe")};
    // Types 1 to 4 address list positions 0 to 3; 0 and anything past the list give an empty name.
    if (browserType < 1 || browserType > cBrowserExeNames.size())
        return {};
    return cBrowserExeNames.at(browserType - 1);
}

// Only the flag and the type are reset; the three version fields keep their values.
void ClearBrowserInfo(TBrowserInfo& info)
{
    info.OtsAutoLoginYN = false;
    info.BrowserType = 0;
}
