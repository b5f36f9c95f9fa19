#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uMessagePopUp.h"
#include "Agent/Server/uServiceApi.h"
#include "SimulatorFixture.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

struct TWrapper
{
    const char* FName;
    QString FPath;
    QString FServiceCode;  // in "dataHeader"; "-" for a request without an envelope
    std::function<bool()> FCall;  // true when the wrapper reports success
};

std::vector<TWrapper> fnWrappers()
{
    TShopSaleInfo shop;
    shop.PatstoNo = QStringLiteral("P0001");
    shop.PatstoBizStatCd = QStringLiteral("02");
    return {
        {"fnSendJSonLogout", QStringLiteral("/o2o/shop/lo/requestLogOut"), QStringLiteral("LO04"),
         [] { return fnSendJSonLogout(); }},
        {"fnGetLoginToken", QStringLiteral("/login/cert"), QString(),
         [] {
             const std::optional<QString> token = fnGetLoginToken(QStringLiteral("12345678900001"),
                                                                  QStringLiteral("0001"), {}, 0, QStringLiteral("dev"));
             return token.has_value() && token->startsWith(QStringLiteral("sim-token-"));
         }},
        {"fnOrderCancel", QStringLiteral("/o2o/shop/pu/requestOrderCancel"), QStringLiteral("OTSIFFMT0007"),
         [] {
             return fnOrderCancel(QStringLiteral("P0001"), QStringLiteral("20240105"), QStringLiteral("O240105001"),
                                  QStringLiteral("재료 소진"), QStringLiteral("03"), QStringLiteral("01"))
                        .FCode
                 == QLatin1String("0000");
         }},
        {"fnGetPatstoList", QStringLiteral("/o2o/shop/sh/requestQryShopInfo"), QStringLiteral("-"),
         [] {
             QMap<QString, QString> list;
             return fnGetPatstoList(list) && list.value(QStringLiteral("P0002")) == QStringLiteral("포카니 2호점");
         }},
        {"fnGetMealTicketMenuList", QStringLiteral("/api/cftra/requestCafeteriaQrUseTcktList"), QString(),
         [] {
             TMealTicketMenuList list;
             return fnGetMealTicketMenuList(list) && list.size() == 1;
         }},
        {"fnSendPrinterInto", QStringLiteral("/o2o/shop/sh/requestDevicePrtInfo"), QString(),
         [] { return fnSendPrinterInto(QList<TPrinterSetting>(2)); }},
        {"fnChangeBizStat", QStringLiteral("/o2o/shop/sh/requestChgBizStatListPca"), QStringLiteral("OTSIFFMT1001"),
         [shop] { return fnChangeBizStat(shop); }},
        {"fnGetOrderPrepareTimeInfo", QStringLiteral("/o2o/shop/lo/requestOrderPrepareTimeInfo"), QString(),
         [] { return fnGetOrderPrepareTimeInfo(); }},
        {"fnSetOrderPrepareTimeInfo", QStringLiteral("/o2o/shop/lo/requestOrderPrepareTimeSettings"),
         QStringLiteral("OTSIFFMT7001"), [] { return fnSetOrderPrepareTimeInfo({}, {}, 30); }},
    };
}

class ServiceApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FLink.fnStart(QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures"), error))
            << error.toStdString();
        gGlobalList = std::make_unique<TGlobalList>();
        // Round trips only: a slow machine must not turn a reply into a
        // time-out (the time-outs have tests of their own).
        gHttpReadTimeout = 30000;
        gBizRegNo.prSet(QStringLiteral("12345678900001"));
        gRpsntPatstoNo.prSet(QStringLiteral("P0001"));
        gDeviceUUID.prSet(QStringLiteral("dev-1"));
        gBizIdMac.prSet(QStringLiteral("12345678900001dev-1"));
        gLoginType = 1;
    }
    void TearDown() override
    {
        gGlobalList.reset();
        prSetMessagePopUpProc(nullptr);
    }

    QJsonObject fnLastRequest(const QString& path) const
    {
        const QList<TSimRequest> requests = FLink.FSimulator.fnRequests(path);
        return requests.isEmpty() ? QJsonObject() : requests.last().FJson.object();
    }

    QString fnLog() const
    {
        prFreeLog();
        return fnReadFolderText(FLink.FLink.FDir.fnFile(QStringLiteral("logs")));
    }

    TSimulatorLink FLink;
};

} // namespace

TEST_F(ServiceApiTest, EveryWrapperRoundTripsAndFailsOnBrokenReplies)
{
    struct TFault
    {
        const char* FName;
        TSimReply FReply;
    };
    const TFault faults[] = {
        {"blank", TSimReply::fnBlank()},
        {"TERROR", TSimReply::fnTerror()},
        {"HTTP 500", TSimReply::fnHttpError(500)},
        {"broken JSON", TSimReply::fnBrokenJson()},
    };
    for (const TWrapper& wrapper : fnWrappers()) {
        SCOPED_TRACE(wrapper.FName);
        EXPECT_TRUE(wrapper.FCall()) << "the simulator's own answer";
        const QJsonObject request = fnLastRequest(wrapper.FPath);
        if (wrapper.FServiceCode == QLatin1String("-")) {
            EXPECT_TRUE(request.contains(QStringLiteral("dma_para")));
        } else {
            const QJsonObject header = request.value(QStringLiteral("dataHeader")).toObject();
            EXPECT_EQ(header.value(QStringLiteral("QXVType")).toString(), QStringLiteral("1"));
            EXPECT_EQ(header.value(QStringLiteral("serviceCode")).toString(), wrapper.FServiceCode);
        }
        for (const TFault& fault : faults) {
            SCOPED_TRACE(fault.FName);
            FLink.FSimulator.prScript(wrapper.FPath, fault.FReply);
            EXPECT_FALSE(wrapper.FCall());
        }
    }
}

TEST_F(ServiceApiTest, RequestsCarryTheirKeysInOrder)
{
    ASSERT_TRUE(fnSetOrderPrepareTimeInfo({QStringLiteral("BUSY"), 21, 16, 31, 32}, {QStringLiteral("busy"), 22, 33}, 40));
    const QByteArray body = FLink.FSimulator.fnRequests(QStringLiteral("/o2o/shop/lo/requestOrderPrepareTimeSettings"))
                                .last()
                                .FBody;
    EXPECT_EQ(body, QByteArray(R"({"dataHeader":{"QXVType":"1","serviceCode":"OTSIFFMT7001"},"dataBody":{)"
                               R"("biz_reg_no":"1234567890","sotid":"0001","patsto_no":"P0001",)"
                               R"("set_delv_work_stat_cd":"01","normal_cook_cmpt_expt_tm":"21",)"
                               R"("normal_delv_cmpt_expt_tm":"16","busy_cook_cmpt_expt_tm":"31",)"
                               R"("busy_delv_cmpt_expt_tm":"32","normal_pckg_cook_cmpt_expt_tm":"22",)"
                               R"("busy_pckg_cook_cmpt_expt_tm":"33","rsrv_cook_swit_tm":"40","fin_set_device_cd":"03"}})"))
        << "a packaging intensity other than exactly BUSY or NORMAL sends no work code";
    EXPECT_EQ(gGlobalList->CookDeliveryTime().NormalCookTime, 20) << "the store is left alone";

    TShopSaleInfo shop;
    shop.PatstoNo = QStringLiteral("P0002");
    ASSERT_TRUE(fnChangeBizStat(shop));
    const QJsonObject header =
        fnLastRequest(QStringLiteral("/o2o/shop/sh/requestChgBizStatListPca")).value(QStringLiteral("dataHeader")).toObject();
    EXPECT_EQ(header.value(QStringLiteral("bizid_MacAddress")).toString(), QStringLiteral("12345678900001dev-1"));
    EXPECT_TRUE(header.value(QStringLiteral("req_bizid")).isString());
}

TEST_F(ServiceApiTest, PreparationTimesSetThenReadBack)
{
    ASSERT_TRUE(fnSetOrderPrepareTimeInfo({QStringLiteral("BUSY"), 21, 16, 31, 32}, {QStringLiteral("NORMAL"), 22, 33}, 40));
    ASSERT_TRUE(fnGetOrderPrepareTimeInfo());
    const TCookDeliveryTime cookDeliveryTime = gGlobalList->CookDeliveryTime();
    EXPECT_EQ(cookDeliveryTime.WorkIntensity, QStringLiteral("BUSY"));
    EXPECT_EQ(cookDeliveryTime.BusyDeliveryTime, 32);
    EXPECT_EQ(gGlobalList->CookTime().BusyCookTime, 33);
    EXPECT_EQ(gGlobalList->AutoSwitchTime(), 40);

    // A guarded value that is null leaves the store and still succeeds.
    QJsonObject prepare = FLink.FSimulator.fnOrderBook().fnShop().value(QStringLiteral("prepareTimeInfo")).toObject();
    prepare.insert(QStringLiteral("rsrv_cook_swit_tm"), QJsonValue::Null);
    prepare.insert(QStringLiteral("normal_cook_cmpt_expt_tm"), QStringLiteral("5"));
    FLink.FSimulator.fnOrderBook().prSetShop(QJsonObject{{QStringLiteral("prepareTimeInfo"), prepare}});
    EXPECT_TRUE(fnGetOrderPrepareTimeInfo());
    EXPECT_EQ(gGlobalList->CookDeliveryTime().NormalCookTime, 21);

    // Minutes beyond the 8-bit field are refused, not wrapped.
    prepare.insert(QStringLiteral("rsrv_cook_swit_tm"), QStringLiteral("150"));
    FLink.FSimulator.fnOrderBook().prSetShop(QJsonObject{{QStringLiteral("prepareTimeInfo"), prepare}});
    EXPECT_FALSE(fnGetOrderPrepareTimeInfo());
    EXPECT_EQ(gGlobalList->AutoSwitchTime(), 40);
}

TEST_F(ServiceApiTest, LoginTokenTrimmedAndNeverLogged)
{
    QStringList popups;
    const TShowErrorProc showError = [&popups](const QString& title, const QString& text) {
        popups.append(title + QLatin1Char('/') + text);
    };
    gLoginType = 1;
    const std::optional<QString> token = fnGetLoginToken(QStringLiteral("12345678900001"), QStringLiteral("0001"),
                                                         showError, 30000, QStringLiteral("dev"));
    ASSERT_TRUE(token.has_value());
    EXPECT_EQ(*token, QStringLiteral("sim-token-1"));
    const QJsonObject body = fnLastRequest(QStringLiteral("/login/cert")).value(QStringLiteral("dataBody")).toObject();
    EXPECT_EQ(body.value(QStringLiteral("biz_reg_no")).toString(), QStringLiteral("1234567890"));
    EXPECT_EQ(body.value(QStringLiteral("patsto_mbr_id")).toString(), QString());

    // The window that asked shows the popup, never the application-wide one.
    QStringList applicationPopups;
    prSetMessagePopUpProc([&applicationPopups](const QString& text) { applicationPopups.append(text); });
    FLink.FSimulator.prScript(QStringLiteral("/login/cert"),
                              TSimReply::fnRaw(R"({"head":"x","body":{"ots_access_token":"secret-42"}})"));
    EXPECT_FALSE(fnGetLoginToken(QStringLiteral("1234567890"), QStringLiteral("0001"), showError, 0, QStringLiteral("dev")));
    EXPECT_EQ(popups, QStringList{QStringLiteral("웹 서비스에서 비정상적인 응답정보를 반환했습니다./다시 로그인을 시도해 주세요.")});
    EXPECT_TRUE(applicationPopups.isEmpty());
    prSetMessagePopUpProc(nullptr);
    const QString log = fnLog();
    EXPECT_TRUE(log.contains(QStringLiteral("응답 헤더 정보를 구문 분석하는 동안 오류가 발생했습니다.")));
    EXPECT_FALSE(log.contains(QStringLiteral("secret-42")));

    FLink.FSimulator.prScript(QStringLiteral("/login/cert"),
                              TSimReply::fnRaw(R"({"head":{"resultCode":"0000"},"body":{"ots_access_token":"null"}})"));
    EXPECT_FALSE(fnGetLoginToken(QStringLiteral("1234567890"), QStringLiteral("0001"), {}, 0, QStringLiteral("dev")));
    EXPECT_EQ(popups.size(), 1) << "no popup unless asked";
}

TEST_F(ServiceApiTest, OrderCancelMovesTheBookAndHandsBackTheCode)
{
    FLink.FSimulator.fnOrderBook().prScriptResult(QStringLiteral("O240105001"), QStringLiteral("cancel"),
                                                  TSimReply::fnResultCode(QStringLiteral("9983"), QStringLiteral("이미 취소")));
    const TApiResult result = fnOrderCancel(QStringLiteral("P0001"), QStringLiteral("20240105"),
                                            QStringLiteral("O240105001"), QStringLiteral("품절"), QStringLiteral("02"),
                                            QStringLiteral("01"));
    EXPECT_EQ(result.FCode, QStringLiteral("9983"));
    EXPECT_FALSE(result.FMessage.isEmpty());
    EXPECT_EQ(FLink.FSimulator.fnOrderBook()
                  .fnOrder(QStringLiteral("O240105001"))
                  ->value(QStringLiteral("baseInfo"))
                  .toObject()
                  .value(QStringLiteral("ord_prog_stat_cd"))
                  .toString(),
              QStringLiteral("90"));
    const QJsonObject body =
        fnLastRequest(QStringLiteral("/o2o/shop/pu/requestOrderCancel")).value(QStringLiteral("dataBody")).toObject();
    EXPECT_EQ(body.value(QStringLiteral("cncl_message")).toString(), QStringLiteral("품절"));
    EXPECT_EQ(body.value(QStringLiteral("cncl_reason")).toString(), QStringLiteral("02"));

    EXPECT_EQ(fnOrderCancel(QStringLiteral("P0001"), QString(), QStringLiteral("NOPE"), QString(), QString(), QString())
                  .FCode,
              QStringLiteral("8001"));
}

TEST_F(ServiceApiTest, MealTicketMenuTimes)
{
    struct TCase
    {
        const char* FName;
        QString FStart;
        QString FEnd;
        QString FExpectedStart;
        QString FExpectedEnd;
    };
    const TCase cases[] = {
        {"digits", QStringLiteral("1130"), QStringLiteral("1400"), QStringLiteral("11:30:00"), QStringLiteral("14:00:00")},
        {"with colon", QStringLiteral("11:30"), QStringLiteral("14:00"), QStringLiteral("11:30:00"), QStringLiteral("14:00:00")},
        {"end equals start", QStringLiteral("1130"), QStringLiteral("1130"), QString(), QString()},
        {"end before start", QStringLiteral("1400"), QStringLiteral("1130"), QString(), QString()},
        {"one empty", QString(), QStringLiteral("1400"), QString(), QString()},
        {"not a time", QStringLiteral("ab"), QStringLiteral("1400"), QString(), QString()},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        QJsonArray menus = FLink.FSimulator.fnOrderBook().fnShop().value(QStringLiteral("mealTicketMenus")).toArray();
        QJsonObject menu = menus[0].toObject();
        menu.insert(QStringLiteral("meal_tckt_use_sta_tm"), row.FStart);
        menu.insert(QStringLiteral("meal_tckt_use_end_tm"), row.FEnd);
        FLink.FSimulator.fnOrderBook().prSetShop(QJsonObject{{QStringLiteral("mealTicketMenus"), QJsonArray{menu}}});
        TMealTicketMenuList list{TMealTicketMenu()};
        ASSERT_TRUE(fnGetMealTicketMenuList(list));
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list[0].MealTcktUseStaTm, row.FExpectedStart);
        EXPECT_EQ(list[0].MealTcktUseEndTm, row.FExpectedEnd);
        EXPECT_EQ(list[0].StoMenuUnitPrc, 6500.0);
        EXPECT_TRUE(list[0].UseYn);
    }

    FLink.FSimulator.prScript(QStringLiteral("/api/cftra/requestCafeteriaQrUseTcktList"),
                              TSimReply::fnResultCode(QStringLiteral("9001")));
    TMealTicketMenuList list{TMealTicketMenu()};
    EXPECT_TRUE(fnGetMealTicketMenuList(list)) << "another code still reads";
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(ServiceApiTest, PrinterListWithoutSlotsSendsNothing)
{
    EXPECT_FALSE(fnSendPrinterInto({}));
    EXPECT_TRUE(FLink.FSimulator.fnRequests(QStringLiteral("/o2o/shop/sh/requestDevicePrtInfo")).isEmpty());

    QList<TPrinterSetting> printerSlots(3);
    printerSlots[1].UsePrinter = false;
    ASSERT_TRUE(fnSendPrinterInto(printerSlots));
    const QJsonArray sent = fnLastRequest(QStringLiteral("/o2o/shop/sh/requestDevicePrtInfo"))
                                .value(QStringLiteral("dataBody"))
                                .toObject()
                                .value(QStringLiteral("prt_list"))
                                .toArray();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[1].toObject().value(QStringLiteral("prt_no")).toString(), QStringLiteral("2"));
    EXPECT_EQ(sent[1].toObject().value(QStringLiteral("use_yn")).toString(), QStringLiteral("0"));
}
