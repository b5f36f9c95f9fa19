/*
 * Checks the service-address table: prBuildServicePaths turns the main domain and port, the
 * secondary domain and port and the owner-site value into every request address held in the URL
 * globals. Two lookups then classify any address: fnReplyCap gives the reply size limit it allows,
 * and fnIsQueryAddress tells whether it may be sent a second time. Each test builds the paths
 * before reading them, since the lookups and the expected URLs come from those globals, and every
 * table row runs under SCOPED_TRACE so a failure names its row.
 */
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
        // Every global is set again on each pass, so a row never inherits the secondary values or
        // the cleared token of the row before.
        gDomainUrl.prSet(QStringLiteral("https://s.example"));
        gDomainPort.prSet(QStringLiteral("443"));
        gSecondaryDomainUrl.prSet(row.FSecondaryUrl);
        gSecondaryDomainPort.prSet(row.FSecondaryPort);
        gBossSiteUrl.prSet(QStringLiteral("https://boss.example/"));
        // The token and the error count are seeded with non-empty values so the checks below prove
        // that building the paths empties the token and sets the HTTP error count back to 0.
        gAccessToken.prSet(QStringLiteral("old"));
        gHttpErrorCount = 4;
        prBuildServicePaths();
        EXPECT_EQ(gBaseUrl.fnGet(), QStringLiteral("https://s.example:443/"));
        EXPECT_EQ(gCafeteriaBaseUrl.fnGet(), row.FCafeteriaBase);
        EXPECT_EQ(gUrlRequestSocketTest.fnGet(), QStringLiteral("https://s.example:443/o2o/shop/lo/requestSocketTest"));
        EXPECT_EQ(gUrlLoginCert.fnGet(), QStringLiteral("https://s.example:443/login/cert"));
        // Cafeteria requests hang off the cafeteria base, so this address moves with the row while
        // the login and socket-test addresses stay on the main base.
        EXPECT_EQ(gUrlRequestCafeteriaEsgQrScan.fnGet(), row.FCafeteriaBase + "api/cftra/requestCafeteriaEsgQrScan");
        // The owner-site address ends in an empty otsAccessToken value, which matches the token
        // that the build has just cleared.
        EXPECT_EQ(gBossSiteUrlHomeN.fnGet(),
                  QStringLiteral("https://boss.example/?w2xPath=/shop/co/SMWCO200000.xml&home=N&otsAccessToken="));
        EXPECT_TRUE(gAccessToken.fnGet().isEmpty());
        EXPECT_EQ(gHttpErrorCount.load(), 0);
    }
}

namespace {

// Every address built from one example connection: the main service on
// 443, the secondary on 8443 and the owner site.
void prBuildExamplePaths()
{
    gDomainUrl.prSet(QStringLiteral("https://s.example"));
    gDomainPort.prSet(QStringLiteral("443"));
    gSecondaryDomainUrl.prSet(QStringLiteral("https://m.example"));
    gSecondaryDomainPort.prSet(QStringLiteral("8443"));
    gBossSiteUrl.prSet(QStringLiteral("https://boss.example/"));
    // Only addresses are set here. The token and error count stay as the build leaves them,
    // because the tests below only read addresses.
    prBuildServicePaths();
}

} // namespace

// fnReplyCap matches on the request path and ignores the host. The order list on "other.example:1"
// still gets cLargeReplyCapBytes. A path that only ends in the same name, ".../xrequestOrderList",
// gets the ordinary cReplyCapBytes, and so do unknown and empty addresses.
TEST(ServicePaths, EachAddressHasTheReplyCapItsRepliesNeed)
{
    // The rows below read the URL globals when the array is built, so the paths must exist first.
    // Otherwise the rows would carry whatever an earlier test left.
    prBuildExamplePaths();
    struct TCase
    {
        const char* FName;
        QString FUrl;
        qsizetype FCap;
    };
    // List-type replies (orders, menus, options, meal tickets) get the large cap. Single-action
    // and short replies such as login, accept and sold-out change get the ordinary one.
    const TCase cases[] = {
        {"order list", gUrlRequestOrderList.fnGet(), cLargeReplyCapBytes},
        {"order detail", gUrlRequestOrderDetail.fnGet(), cLargeReplyCapBytes},
        {"order detail for SpclSto shops", gUrlRequestOrderDetailForSpclSto.fnGet(), cLargeReplyCapBytes},
        {"order menu lines", gUrlRequestOrderMenuDetail.fnGet(), cLargeReplyCapBytes},
        {"menu ids of every shop", gUrlRequestMenuIdList.fnGet(), cLargeReplyCapBytes},
        {"menus of a shop", gUrlRequestChgMenuSoldOut.fnGet(), cLargeReplyCapBytes},
        {"options of a shop", gUrlRequestChgSoldOutOpt.fnGet(), cLargeReplyCapBytes},
        {"meal tickets", gUrlRequestCafeteriaTicketList.fnGet(), cLargeReplyCapBytes},
        {"menu sold-out change", gUrlRequestChgMenuSoldOutUpdate.fnGet(), cReplyCapBytes},
        {"order accept", gUrlRequestOrderAccept.fnGet(), cReplyCapBytes},
        {"login", gUrlRequestCheckLogin.fnGet(), cReplyCapBytes},
        {"login token", gUrlLoginCert.fnGet(), cReplyCapBytes},
        {"version list", gUrlRequestVersionListNew.fnGet(), cReplyCapBytes},
        {"notice list", gUrlRequestNoticeList.fnGet(), cReplyCapBytes},
        {"meal-ticket sales", gUrlRequestCafeteriaTicketSalesSummary.fnGet(), cReplyCapBytes},
        {"order list on another base", QStringLiteral("https://other.example:1/o2o/shop/pu/requestOrderList"),
         cLargeReplyCapBytes},
        {"a name that only ends like the order list", QStringLiteral("https://s.example:443/o2o/shop/pu/xrequestOrderList"),
         cReplyCapBytes},
        {"an address of no request", QStringLiteral("https://s.example:443/elsewhere"), cReplyCapBytes},
        {"no address", QString(), cReplyCapBytes},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        EXPECT_EQ(fnReplyCap(row.FUrl), row.FCap);
    }
}

// Only a request that reads may go out a second time; every request that
// acts at the service, and any address the table does not know, may not.
TEST(ServicePaths, OnlyTheAddressesThatReadAreQueries)
{
    // The rows read the globals at construction, so the build comes first here too.
    prBuildExamplePaths();
    struct TCase
    {
        const char* FName;
        QString FUrl;
        bool FQuery;
    };
    // Reading requests are queries. Every request that changes something at the service is not,
    // and neither are login, logout and the socket test, whose answer arrives as a push. Path
    // matching again ignores the host and rejects a prefixed name. Unknown addresses and the owner
    // site are never queries.
    const TCase cases[] = {
        {"order list", gUrlRequestOrderList.fnGet(), true},
        {"order detail", gUrlRequestOrderDetail.fnGet(), true},
        {"menus of a shop", gUrlRequestChgMenuSoldOut.fnGet(), true},
        {"notice list", gUrlRequestNoticeList.fnGet(), true},
        {"business status list", gUrlRequestQryBizStatListPca.fnGet(), true},
        {"version list", gUrlRequestVersionListNew.fnGet(), true},
        {"meal tickets", gUrlRequestCafeteriaTicketList.fnGet(), true},
        {"order accept", gUrlRequestOrderAccept.fnGet(), false},
        {"own-fleet order accept", gUrlRequestPokaDelvOrderAccept.fnGet(), false},
        {"order cancel", gUrlRequestOrderCancel.fnGet(), false},
        {"order complete", gUrlRequestOrderComplete.fnGet(), false},
        {"delivery call", gUrlRequestAgentDeliveryCall.fnGet(), false},
        {"business status change", gUrlRequestChgBizStatListPca.fnGet(), false},
        {"menu sold-out change", gUrlRequestChgMenuSoldOutUpdate.fnGet(), false},
        {"agency link", gUrlRequestDeliveryCompanySetting.fnGet(), false},
        {"socket test, answered by a push", gUrlRequestSocketTest.fnGet(), false},
        {"login", gUrlRequestCheckLogin.fnGet(), false},
        {"logout", gUrlRequestLogOut.fnGet(), false},
        {"meal-ticket use", gUrlRequestCafeteriaTicketCertification.fnGet(), false},
        {"meal-ticket use cancel", gUrlRequestCafeteriaTodayUseTcktCncl.fnGet(), false},
        {"order list on another base", QStringLiteral("https://other.example:1/o2o/shop/pu/requestOrderList"), true},
        {"a name that only ends like the order list", QStringLiteral("https://s.example:443/o2o/shop/pu/xrequestOrderList"),
         false},
        {"an address of no request", QStringLiteral("https://s.example:443/elsewhere"), false},
        {"owner site", gBossSiteUrlHomeY.fnGet(), false},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        EXPECT_EQ(fnIsQueryAddress(row.FUrl), row.FQuery);
    }
}
