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

struct TServicePath
{
    TGlobalText* FTarget;
    TBaseKind FBase;
    const char* FPath;
    // The most its reply may bring. Replies that grow with the shop's trade
    // or its menu name the large cap; the rest are a few kB at most.
    qsizetype FReplyCap = cReplyCapBytes;
};

const TServicePath cServicePaths[] = {
    {&gUrlRequestCheckLogin, bkService, "o2o/shop/lo/requestCheckLogin"},
    {&gUrlLoginCert, bkService, "login/cert"},
    {&gUrlRequestLogOut, bkService, "o2o/shop/lo/requestLogOut"},
    {&gUrlRequestOrderList, bkService, "o2o/shop/pu/requestOrderList", cLargeReplyCapBytes},
    {&gUrlRequestOrderCancel, bkService, "o2o/shop/pu/requestOrderCancel"},
    {&gUrlRequestOrderDetail, bkService, "o2o/shop/pu/requestOrderDetail", cLargeReplyCapBytes},
    {&gUrlRequestOrderDetailForSpclSto, bkService, "o2o/shop/pu/requestOrderDetailForSpclSto", cLargeReplyCapBytes},
    {&gUrlRequestChgMenuSoldOut, bkService, "o2o/shop/me/requestChgMenuSoldOut", cLargeReplyCapBytes},
    {&gUrlRequestChgMenuSoldOutUpdate, bkService, "o2o/shop/me/requestChgMenuSoldOutUpdate"},
    {&gUrlRequestChgSoldOutOpt, bkService, "o2o/shop/me/requestChgSoldOutOpt", cLargeReplyCapBytes},
    {&gUrlRequestChgSoldOutOptUpdate, bkService, "o2o/shop/me/requestChgSoldOutOptUpdate"},
    {&gUrlRequestMenuIdList, bkService, "o2o/shop/me/requestMenuIdList", cLargeReplyCapBytes},
    {&gUrlRequestDeliveryCompanyList, bkService, "o2o/shop/sh/requestDeliveryCompanyList"},
    {&gUrlRequestDeliveryCompanySetting, bkService, "o2o/shop/sh/requestDeliveryCompanySetting"},
    {&gUrlRequestDelvAgntMappableShopList, bkService, "o2o/shop/sh/requestDelvAgntMappableShopList"},
    {&gUrlRequestDelvAgntOprStatCfrm, bkService, "o2o/shop/sh/requestDelvAgntOprStatCfrm"},
    {&gUrlRequestOrderAccept, bkService, "o2o/shop/pu/requestOrderAccept"},
    {&gUrlRequestPokaDelvOrderAccept, bkService, "o2o/shop/pu/requestPokaDelvOrderAccept"},
    {&gUrlRequestAgentDeliveryCancel, bkService, "o2o/shop/pu/requestAgentDeliveryCancel"},
    {&gUrlRequestDeliveryStatusNotice, bkService, "o2o/shop/pu/requestDeliveryStatusNotice"},
    {&gUrlRequestAgentDeliveryCall, bkService, "o2o/shop/pu/requestAgentDeliveryCall"},
    {&gUrlRequestQryShopOperTime, bkService, "o2o/shop/sh/requestQryShopOperTime"},
    {&gUrlRequestOperationTimeInfo, bkService, "o2o/shop/sh/requestOperationTimeInfo"},
    {&gUrlChgOperationTime, bkService, "o2o/shop/sh/ChgOperationTime"},
    {&gUrlRequestDeliveryOrderFee, bkService, "o2o/shop/pu/requestDeliveryOrderFee"},
    {&gUrlRequestQryBreakTimeInfo, bkService, "o2o/shop/sh/requestQryBreakTimeInfo"},
    {&gUrlChgBreakeTm, bkService, "o2o/shop/sh/ChgBreakeTm"},
    {&gUrlRequestQryHoliday, bkService, "o2o/shop/sh/requestQryHoliday"},
    {&gUrlRequestChangeHoliday, bkService, "o2o/shop/sh/requestChangeHoliday"},
    {&gUrlRequestQryRHolidayInfo, bkService, "o2o/shop/sh/requestQryRHolidayInfo"},
    {&gUrlChgRHoliday, bkService, "o2o/shop/sh/ChgRHoliday"},
    {&gUrlRequestNoticeList, bkService, "o2o/shop/sh/requestNoticeList"},
    {&gUrlRequestNoticeDetail, bkService, "o2o/shop/sh/requestNoticeDetail"},
    {&gUrlRequestTopNotice, bkService, "o2o/shop/sh/requestTopNotice"},
    {&gUrlRequestOrderComplete, bkService, "o2o/shop/pu/requestOrderComplete"},
    {&gUrlRequestVersionListNew, bkService, "o2o/shop/lo/requestVersionListNew"},
    {&gUrlRequestQryBizStatListPca, bkService, "o2o/shop/sh/requestQryBizStatListPca"},
    {&gUrlRequestChgBizStatListPca, bkService, "o2o/shop/sh/requestChgBizStatListPca"},
    {&gUrlRequestReservedStandbyRelease, bkService, "o2o/shop/pu/requestReservedStandbyRelease"},
    {&gUrlRequestSocketTest, bkService, "o2o/shop/lo/requestSocketTest"},
    {&gUrlRequestQryShopInfo, bkService, "o2o/shop/sh/requestQryShopInfo"},
    {&gUrlRequestOrderMenuDetail, bkService, "o2o/shop/pu/requestOrderMenuDetail", cLargeReplyCapBytes},
    {&gUrlRequestDevicePrtInfo, bkService, "o2o/shop/sh/requestDevicePrtInfo"},
    {&gUrlRequestOrderPrepareTimeInfo, bkService, "o2o/shop/lo/requestOrderPrepareTimeInfo"},
    {&gUrlRequestOrderPrepareTimeSettings, bkService, "o2o/shop/lo/requestOrderPrepareTimeSettings"},
    {&gUrlRequestDeliveryDistanceInfoForPca, bkService, "o2o/shop/pu/requestDeliveryDistanceInfoForPca"},
    {&gUrlRequestDeliveryDistanceChangeForPca, bkService, "o2o/shop/pu/requestDeliveryDistanceChangeForPca"},
    {&gUrlRequestCafeteriaTicketList, bkCafeteria, "api/cftra/requestCafeteriaTicketList", cLargeReplyCapBytes},
    {&gUrlRequestCafeteriaTicketCertification, bkCafeteria, "api/cftra/requestCafeteriaTicketCertification"},
    {&gUrlRequestCafeteriaQrUseTcktList, bkCafeteria, "api/cftra/requestCafeteriaQrUseTcktList"},
    {&gUrlRequestCafeteriaQrUseTcktSetup, bkCafeteria, "api/cftra/requestCafeteriaQrUseTcktSetup"},
    {&gUrlRequestCafeteriaMenuUseTmChange, bkCafeteria, "api/cftra/requestCafeteriaMenuUseTmChange"},
    {&gUrlRequestCafeteriaTodayUseTcktCncl, bkCafeteria, "api/cftra/requestCafeteriaTodayUseTcktCncl"},
    {&gUrlRequestCafeteriaTicketSalesSummary, bkCafeteria, "api/cftra/requestCafeteriaTicketSalesSummary"},
    {&gUrlRequestCafeteriaEsgQrScan, bkCafeteria, "api/cftra/requestCafeteriaEsgQrScan"},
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

qsizetype fnReplyCap(const QString& url)
{
    // Told by the path alone: whichever base an address was built on, the
    // same request brings the same reply.
    const QString path = QUrl(url).path();
    for (const TServicePath& entry : cServicePaths) {
        const QLatin1String known(entry.FPath);
        if (entry.FBase != bkBossSite && path.endsWith(known) && path.size() > known.size()
            && path.at(path.size() - known.size() - 1) == QLatin1Char('/'))
            return entry.FReplyCap;
    }
    return cReplyCapBytes;
}
