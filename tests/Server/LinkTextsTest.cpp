#include <gtest/gtest.h>

#include "Agent/Common/uServicePaths.h"

TEST(ServicePaths, AddressesAreBuiltFromTheConnectionFile)
{
    struct TCase
    {
        const char* FName;
        QString FSecondaryUrl;
        QString FSecondaryPort;
        QString FCafeteriaBase;
    };
    const TCase cases[] = {
        {"own meal-ticket server", QStringLiteral("https://m.example"), QStringLiteral("8443"),
         QStringLiteral("https://m.example:8443/")},
        {"meal-ticket server without port", QStringLiteral("https://m.example"), QStringLiteral(" "),
         QStringLiteral("https://m.example/")},
        {"no meal-ticket server", QStringLiteral(" "), QString(), QStringLiteral("https://s.example:443/")},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        gDomainUrl.prSet(QStringLiteral("https://s.example"));
        gDomainPort.prSet(QStringLiteral("443"));
        gSecondaryDomainUrl.prSet(row.FSecondaryUrl);
        gSecondaryDomainPort.prSet(row.FSecondaryPort);
        gBossSiteUrl.prSet(QStringLiteral("https://boss.example/"));
        gAccessToken.prSet(QStringLiteral("old"));
        gHttpErrorCount = 4;
        prBuildServicePaths();
        EXPECT_EQ(gBaseUrl.fnGet(), QStringLiteral("https://s.example:443/"));
        EXPECT_EQ(gCafeteriaBaseUrl.fnGet(), row.FCafeteriaBase);
        EXPECT_EQ(gUrlRequestSocketTest.fnGet(), QStringLiteral("https://s.example:443/o2o/shop/lo/requestSocketTest"));
        EXPECT_EQ(gUrlLoginCert.fnGet(), QStringLiteral("https://s.example:443/login/cert"));
        EXPECT_EQ(gUrlRequestCafeteriaEsgQrScan.fnGet(), row.FCafeteriaBase + "api/cftra/requestCafeteriaEsgQrScan");
        EXPECT_EQ(gBossSiteUrlHomeN.fnGet(),
                  QStringLiteral("https://boss.example/?w2xPath=/shop/co/SMWCO200000.xml&home=N&otsAccessToken="));
        EXPECT_TRUE(gAccessToken.fnGet().isEmpty());
        EXPECT_EQ(gHttpErrorCount.load(), 0);
    }
}
