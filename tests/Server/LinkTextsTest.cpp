#include <gtest/gtest.h>

#include "Agent/Common/uSecretMask.h"
#include "Agent/Common/uServicePaths.h"

TEST(SecretMask, SecretsNeverReachALogLine)
{
    gAccessToken.prSet(QStringLiteral("tokXYZ"));
    struct TCase
    {
        const char* FName;
        QString FText;
        QString FMasked;
    };
    const TCase cases[] = {
        {"JSON keys", QStringLiteral(R"({"cert_no":"C-1","ots_access_token": "a\"b","file_enc_key":"k","x":"1"})"),
         QStringLiteral(R"({"cert_no":"***","ots_access_token": "***","file_enc_key":"***","x":"1"})")},
        {"number value", QStringLiteral(R"({"cert_no":12345,"y":2})"), QStringLiteral(R"({"cert_no":"***","y":2})")},
        {"bearer header", QStringLiteral("Authorization:Bearer abc.def"), QStringLiteral("Authorization:Bearer ***")},
        {"owner-site link", QStringLiteral("https://h/?home=Y&otsAccessToken=abc&z=1"),
         QStringLiteral("https://h/?home=Y&otsAccessToken=***&z=1")},
        {"token anywhere", QStringLiteral("reply tokXYZ end"), QStringLiteral("reply *** end")},
        {"nothing secret", QStringLiteral(R"({"resultCode":"0000"})"), QStringLiteral(R"({"resultCode":"0000"})")},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        EXPECT_EQ(fnMaskSecrets(row.FText), row.FMasked);
    }
    gAccessToken.prSet(QString());
}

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
