#pragma once

#include "Agent/Common/uGlobal.h"

// Addresses of the service API, each its base followed by its path. Built
// once at start, right after the connection file has been read.
extern TGlobalText gUrlRequestCheckLogin;
extern TGlobalText gUrlLoginCert;
extern TGlobalText gUrlRequestLogOut;
extern TGlobalText gUrlRequestOrderList;
extern TGlobalText gUrlRequestOrderCancel;
extern TGlobalText gUrlRequestOrderDetail;
extern TGlobalText gUrlRequestOrderDetailForSpclSto;
extern TGlobalText gUrlRequestChgMenuSoldOut;
extern TGlobalText gUrlRequestChgMenuSoldOutUpdate;
extern TGlobalText gUrlRequestChgSoldOutOpt;
extern TGlobalText gUrlRequestChgSoldOutOptUpdate;
extern TGlobalText gUrlRequestMenuIdList;
extern TGlobalText gUrlRequestDeliveryCompanyList;
extern TGlobalText gUrlRequestDeliveryCompanySetting;
extern TGlobalText gUrlRequestDelvAgntMappableShopList;
extern TGlobalText gUrlRequestDelvAgntOprStatCfrm;
extern TGlobalText gUrlRequestOrderAccept;
extern TGlobalText gUrlRequestPokaDelvOrderAccept;
extern TGlobalText gUrlRequestAgentDeliveryCancel;
extern TGlobalText gUrlRequestDeliveryStatusNotice;
extern TGlobalText gUrlRequestAgentDeliveryCall;
extern TGlobalText gUrlRequestQryShopOperTime;
extern TGlobalText gUrlRequestOperationTimeInfo;
extern TGlobalText gUrlChgOperationTime;
extern TGlobalText gUrlRequestDeliveryOrderFee;
extern TGlobalText gUrlRequestQryBreakTimeInfo;
extern TGlobalText gUrlChgBreakeTm;
extern TGlobalText gUrlRequestQryHoliday;
extern TGlobalText gUrlRequestChangeHoliday;
extern TGlobalText gUrlRequestQryRHolidayInfo;
extern TGlobalText gUrlChgRHoliday;
extern TGlobalText gUrlRequestNoticeList;
extern TGlobalText gUrlRequestNoticeDetail;
extern TGlobalText gUrlRequestTopNotice;
extern TGlobalText gUrlRequestOrderComplete;
extern TGlobalText gUrlRequestVersionListNew;
extern TGlobalText gUrlRequestQryBizStatListPca;
extern TGlobalText gUrlRequestChgBizStatListPca;
extern TGlobalText gUrlRequestReservedStandbyRelease;
extern TGlobalText gUrlRequestSocketTest;
extern TGlobalText gUrlRequestQryShopInfo;
extern TGlobalText gUrlRequestOrderMenuDetail;
extern TGlobalText gUrlRequestDevicePrtInfo;
extern TGlobalText gUrlRequestOrderPrepareTimeInfo;
extern TGlobalText gUrlRequestOrderPrepareTimeSettings;
extern TGlobalText gUrlRequestDeliveryDistanceInfoForPca;
extern TGlobalText gUrlRequestDeliveryDistanceChangeForPca;
extern TGlobalText gUrlRequestCafeteriaTicketList;
extern TGlobalText gUrlRequestCafeteriaTicketCertification;
extern TGlobalText gUrlRequestCafeteriaQrUseTcktList;
extern TGlobalText gUrlRequestCafeteriaQrUseTcktSetup;
extern TGlobalText gUrlRequestCafeteriaMenuUseTmChange;
extern TGlobalText gUrlRequestCafeteriaTodayUseTcktCncl;
extern TGlobalText gUrlRequestCafeteriaTicketSalesSummary;
extern TGlobalText gUrlRequestCafeteriaEsgQrScan;

// The most bytes a reply may bring before its exchange fails (ekTransfer):
// the large cap for the order list, an order's detail and the lists that grow
// with the shop's menu or its meal tickets, the small one for every other
// address, also for one not listed above.
constexpr qsizetype cReplyCapBytes = 1024 * 1024;
constexpr qsizetype cLargeReplyCapBytes = 16 * 1024 * 1024;
qsizetype fnReplyCap(const QString& url);

// Whether a request to the address only reads (a list, a detail, a menu, a
// notice, the update list), so that sending it once more does no harm. False
// for every request that acts, and for an address not listed above.
bool fnIsQueryAddress(const QString& url);

// From the connection file's values (gDomainUrl, gDomainPort,
// gSecondaryDomainUrl, gSecondaryDomainPort, gBossSiteUrl) builds gBaseUrl,
// gCafeteriaBaseUrl, every address above and the owner-site links, and
// starts the server link afresh: no token, no error counted.
void prBuildServicePaths();
