#include "uServicePaths.h"

#include <QUrl>

TGlobalText gUrlRequestCheckLogin;
TGlobalText gUrlLoginCert;
TGlobalText gUrlRequestLogOut;
TGlobalText gUrlRequestOrderList;
TGlobalText gUrlRequestOrderCancel;
TGlobalText gUrlRequestOrderDetail;
TGlobalText gUrlRequestOrderDetailForSpclSto;
TGlobalText gUrlRequestChgMenuSoldOut;
TGlobalText gUrlRequestChgMenuSoldOutUpdate;
TGlobalText gUrlRequestChgSoldOutOpt;
TGlobalText gUrlRequestChgSoldOutOptUpdate;
TGlobalText gUrlRequestMenuIdList;
TGlobalText gUrlRequestDeliveryCompanyList;
TGlobalText gUrlRequestDeliveryCompanySetting;
TGlobalText gUrlRequestDelvAgntMappableShopList;
TGlobalText gUrlRequestDelvAgntOprStatCfrm;
TGlobalText gUrlRequestOrderAccept;
TGlobalText gUrlRequestPokaDelvOrderAccept;
TGlobalText gUrlRequestAgentDeliveryCancel;
TGlobalText gUrlRequestDeliveryStatusNotice;
TGlobalText gUrlRequestAgentDeliveryCall;
TGlobalText gUrlRequestQryShopOperTime;
TGlobalText gUrlRequestOperationTimeInfo;
TGlobalText gUrlChgOperationTime;
TGlobalText gUrlRequestDeliveryOrderFee;
TGlobalText gUrlRequestQryBreakTimeInfo;
TGlobalText gUrlChgBreakeTm;
TGlobalText gUrlRequestQryHoliday;
TGlobalText gUrlRequestChangeHoliday;
TGlobalText gUrlRequestQryRHolidayInfo;
TGlobalText gUrlChgRHoliday;
TGlobalText gUrlRequestNoticeList;
TGlobalText gUrlRequestNoticeDetail;
TGlobalText gUrlRequestTopNotice;
TGlobalText gUrlRequestOrderComplete;
TGlobalText gUrlRequestVersionListNew;
TGlobalText gUrlRequestQryBizStatListPca;
TGlobalText gUrlRequestChgBizStatListPca;
TGlobalText gUrlRequestReservedStandbyRelease;
TGlobalText gUrlRequestSocketTest;
TGlobalText gUrlRequestQryShopInfo;
TGlobalText gUrlRequestOrderMenuDetail;
TGlobalText gUrlRequestDevicePrtInfo;
TGlobalText gUrlRequestOrderPrepareTimeInfo;
TGlobalText gUrlRequestOrderPrepareTimeSettings;
TGlobalText gUrlRequestDeliveryDistanceInfoForPca;
TGlobalText gUrlRequestDeliveryDistanceChangeForPca;
TGlobalText gUrlRequestCafeteriaTicketList;
TGlobalText gUrlRequestCafeteriaTicketCertification;
TGlobalText gUrlRequestCafeteriaQrUseTcktList;
TGlobalText gUrlRequestCafeteriaQrUseTcktSetup;
TGlobalText gUrlRequestCafeteriaMenuUseTmChange;
TGlobalText gUrlRequestCafeteriaTodayUseTcktCncl;
TGlobalText gUrlRequestCafeteriaTicketSalesSummary;
TGlobalText gUrlRequestCafeteriaEsgQrScan;

namespace {

enum TBaseKind { bkService, bkCafeteria, bkBossSite };

// What a request to the path does at the service. A query only reads (lists,
// details, menus, notices, the update list): sending it twice does no harm.
// Every other request acts (an acceptance, a cancel, a status or setting
// change, a sign-in, a use of a ticket) and is never sent twice.
enum TPathKind { pkAction, pkQuery };

struct TServicePath
{
    TGlobalText* FTarget;
    TBaseKind FBase;
    const char* FPath;
    TPathKind FKind = pkAction;
    // The most its reply may bring. Replies that grow with the shop's trade
    // or its menu name the large cap; the rest are a few kB at most.
    qsizetype FReplyCap = cReplyCapBytes;
};

const TServicePath cServicePaths[] = {
    {&gUrlRequestCheckLogin, bkService, "o2o/shop/lo/requestCheckLogin", pkAction},
    {&gUrlLoginCert, bkService, "login/cert", pkAction},
    {&gUrlRequestLogOut, bkService, "o2o/shop/lo/requestLogOut", pkAction},
    {&gUrlRequestOrderList, bkService, "o2o/shop/pu/requestOrderList", pkQuery, cLargeReplyCapBytes},
    {&gUrlRequestOrderCancel, bkService, "o2o/shop/pu/requestOrderCancel", pkAction},
    {&gUrlRequestOrderDetail, bkService, "o2o/shop/pu/requestOrderDetail", pkQuery, cLargeReplyCapBytes},
    {&gUrlRequestOrderDetailForSpclSto, bkService, "o2o/shop/pu/requestOrderDetailForSpclSto", pkQuery, cLargeReplyCapBytes},
    {&gUrlRequestChgMenuSoldOut, bkService, "o2o/shop/me/requestChgMenuSoldOut", pkQuery, cLargeReplyCapBytes},
    {&gUrlRequestChgMenuSoldOutUpdate, bkService, "o2o/shop/me/requestChgMenuSoldOutUpdate", pkAction},
    {&gUrlRequestChgSoldOutOpt, bkService, "o2o/shop/me/requestChgSoldOutOpt", pkQuery, cLargeReplyCapBytes},
    {&gUrlRequestChgSoldOutOptUpdate, bkService, "o2o/shop/me/requestChgSoldOutOptUpdate", pkAction},
    {&gUrlRequestMenuIdList, bkService, "o2o/shop/me/requestMenuIdList", pkQuery, cLargeReplyCapBytes},
    {&gUrlRequestDeliveryCompanyList, bkService, "o2o/shop/sh/requestDeliveryCompanyList", pkQuery},
    {&gUrlRequestDeliveryCompanySetting, bkService, "o2o/shop/sh/requestDeliveryCompanySetting", pkAction},
    {&gUrlRequestDelvAgntMappableShopList, bkService, "o2o/shop/sh/requestDelvAgntMappableShopList", pkQuery},
    {&gUrlRequestDelvAgntOprStatCfrm, bkService, "o2o/shop/sh/requestDelvAgntOprStatCfrm", pkQuery},
    {&gUrlRequestOrderAccept, bkService, "o2o/shop/pu/requestOrderAccept", pkAction},
    {&gUrlRequestPokaDelvOrderAccept, bkService, "o2o/shop/pu/requestPokaDelvOrderAccept", pkAction},
    {&gUrlRequestAgentDeliveryCancel, bkService, "o2o/shop/pu/requestAgentDeliveryCancel", pkAction},
    {&gUrlRequestDeliveryStatusNotice, bkService, "o2o/shop/pu/requestDeliveryStatusNotice", pkAction},
    {&gUrlRequestAgentDeliveryCall, bkService, "o2o/shop/pu/requestAgentDeliveryCall", pkAction},
    {&gUrlRequestQryShopOperTime, bkService, "o2o/shop/sh/requestQryShopOperTime", pkQuery},
    {&gUrlRequestOperationTimeInfo, bkService, "o2o/shop/sh/requestOperationTimeInfo", pkQuery},
    {&gUrlChgOperationTime, bkService, "o2o/shop/sh/ChgOperationTime", pkAction},
    {&gUrlRequestDeliveryOrderFee, bkService, "o2o/shop/pu/requestDeliveryOrderFee", pkQuery},
    {&gUrlRequestQryBreakTimeInfo, bkService, "o2o/shop/sh/requestQryBreakTimeInfo", pkQuery},
    {&gUrlChgBreakeTm, bkService, "o2o/shop/sh/ChgBreakeTm", pkAction},
    {&gUrlRequestQryHoliday, bkService, "o2o/shop/sh/requestQryHoliday", pkQuery},
    {&gUrlRequestChangeHoliday, bkService, "o2o/shop/sh/requestChangeHoliday", pkAction},
    {&gUrlRequestQryRHolidayInfo, bkService, "o2o/shop/sh/requestQryRHolidayInfo", pkQuery},
    {&gUrlChgRHoliday, bkService, "o2o/shop/sh/ChgRHoliday", pkAction},
    {&gUrlRequestNoticeList, bkService, "o2o/shop/sh/requestNoticeList", pkQuery},
    {&gUrlRequestNoticeDetail, bkService, "o2o/shop/sh/requestNoticeDetail", pkQuery},
    {&gUrlRequestTopNotice, bkService, "o2o/shop/sh/requestTopNotice", pkQuery},
    {&gUrlRequestOrderComplete, bkService, "o2o/shop/pu/requestOrderComplete", pkAction},
    {&gUrlRequestVersionListNew, bkService, "o2o/shop/lo/requestVersionListNew", pkQuery},
    {&gUrlRequestQryBizStatListPca, bkService, "o2o/shop/sh/requestQryBizStatListPca", pkQuery},
    {&gUrlRequestChgBizStatListPca, bkService, "o2o/shop/sh/requestChgBizStatListPca", pkAction},
    {&gUrlRequestReservedStandbyRelease, bkService, "o2o/shop/pu/requestReservedStandbyRelease", pkAction},
    {&gUrlRequestSocketTest, bkService, "o2o/shop/lo/requestSocketTest", pkAction},
    {&gUrlRequestQryShopInfo, bkService, "o2o/shop/sh/requestQryShopInfo", pkQuery},
    {&gUrlRequestOrderMenuDetail, bkService, "o2o/shop/pu/requestOrderMenuDetail", pkQuery, cLargeReplyCapBytes},
    {&gUrlRequestDevicePrtInfo, bkService, "o2o/shop/sh/requestDevicePrtInfo", pkAction},
    {&gUrlRequestOrderPrepareTimeInfo, bkService, "o2o/shop/lo/requestOrderPrepareTimeInfo", pkQuery},
    {&gUrlRequestOrderPrepareTimeSettings, bkService, "o2o/shop/lo/requestOrderPrepareTimeSettings", pkAction},
    {&gUrlRequestDeliveryDistanceInfoForPca, bkService, "o2o/shop/pu/requestDeliveryDistanceInfoForPca", pkQuery},
    {&gUrlRequestDeliveryDistanceChangeForPca, bkService, "o2o/shop/pu/requestDeliveryDistanceChangeForPca", pkAction},
    {&gUrlRequestCafeteriaTicketList, bkCafeteria, "api/cftra/requestCafeteriaTicketList", pkQuery, cLargeReplyCapBytes},
    {&gUrlRequestCafeteriaTicketCertification, bkCafeteria, "api/cftra/requestCafeteriaTicketCertification", pkAction},
    {&gUrlRequestCafeteriaQrUseTcktList, bkCafeteria, "api/cftra/requestCafeteriaQrUseTcktList", pkQuery},
    {&gUrlRequestCafeteriaQrUseTcktSetup, bkCafeteria, "api/cftra/requestCafeteriaQrUseTcktSetup", pkAction},
    {&gUrlRequestCafeteriaMenuUseTmChange, bkCafeteria, "api/cftra/requestCafeteriaMenuUseTmChange", pkAction},
    {&gUrlRequestCafeteriaTodayUseTcktCncl, bkCafeteria, "api/cftra/requestCafeteriaTodayUseTcktCncl", pkAction},
    {&gUrlRequestCafeteriaTicketSalesSummary, bkCafeteria, "api/cftra/requestCafeteriaTicketSalesSummary", pkQuery},
    {&gUrlRequestCafeteriaEsgQrScan, bkCafeteria, "api/cftra/requestCafeteriaEsgQrScan", pkAction},
    {&gBossSiteUrlHomeY, bkBossSite, "?w2xPath=/shop/co/SMWCO200000.xml&home=Y&otsAccessToken="},
    {&gBossSiteUrlHomeN, bkBossSite, "?w2xPath=/shop/co/SMWCO200000.xml&home=N&otsAccessToken="},
};

} // namespace

void prBuildServicePaths()
{
    const QString domainUrl = gDomainUrl.fnGet();
    const QString domainPort = gDomainPort.fnGet();
    QString secondaryUrl = gSecondaryDomainUrl.fnGet().trimmed();
    QString secondaryPort = gSecondaryDomainPort.fnGet().trimmed();
    // Without a meal-ticket server of its own the service's server stands in.
    if (secondaryUrl.isEmpty() && secondaryPort.isEmpty()) {
        secondaryUrl = domainUrl;
        secondaryPort = domainPort;
    }
    const QString baseUrl = domainUrl + QLatin1Char(':') + domainPort + QLatin1Char('/');
    const QString cafeteriaBaseUrl =
        secondaryUrl + (secondaryPort.isEmpty() ? QString() : QLatin1Char(':') + secondaryPort) + QLatin1Char('/');
    const QString bossSiteUrl = gBossSiteUrl.fnGet();
    gBaseUrl.prSet(baseUrl);
    gCafeteriaBaseUrl.prSet(cafeteriaBaseUrl);

    for (const TServicePath& path : cServicePaths) {
        const QString& base = path.FBase == bkService ? baseUrl
                              : path.FBase == bkCafeteria ? cafeteriaBaseUrl
                                                          : bossSiteUrl;
        path.FTarget->prSet(base + QString::fromLatin1(path.FPath));
    }
    gAccessToken.prSet(QString());
    gHttpErrorCount = 0;
}

namespace {

// The table's entry of an address, told by the path alone: whichever base an
// address was built on, the same request does the same; null when unknown.
const TServicePath* fnFindServicePath(const QString& url)
{
    const QString path = QUrl(url).path();
    for (const TServicePath& entry : cServicePaths) {
        const QLatin1String known(entry.FPath);
        if (entry.FBase != bkBossSite && path.endsWith(known) && path.size() > known.size()
            && path.at(path.size() - known.size() - 1) == QLatin1Char('/'))
            return &entry;
    }
    return nullptr;
}

} // namespace

qsizetype fnReplyCap(const QString& url)
{
    const TServicePath* entry = fnFindServicePath(url);
    return entry ? entry->FReplyCap : cReplyCapBytes;
}

bool fnIsQueryAddress(const QString& url)
{
    const TServicePath* entry = fnFindServicePath(url);
    return entry && entry->FKind == pkQuery;
}
