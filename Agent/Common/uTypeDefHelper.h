#pragma once

#include <cstdint>

#include <QString>

#include "Agent/Common/uTypeDef.h"

// The owner-site auto-login flag and the browser found on this computer.
struct TBrowserInfo
{
    bool OtsAutoLoginYN = false;
    uint8_t BrowserType = 0;  // 0 none, 1 Chrome, 2 Edge, 3 Firefox, 4 Opera
    int32_t BrowserMajor = 0;
    int32_t BrowserMinor = 0;
    int32_t BrowserBuild = 0;
};

// "00" request, "10" success, anything else a failure; exact comparison.
TOrdAjstStatCd StrToOrdAjstStatCd(const QString& code);
// "CHROME" 1, "EDGE" 2, "FIREFOX" 3, "OPERA" 4, else 0; exact comparison.
uint8_t StrToBrowserType(const QString& name);
QString BrowserExeName(uint8_t browserType);
void ClearBrowserInfo(TBrowserInfo& info);
