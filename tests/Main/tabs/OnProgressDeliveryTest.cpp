/*
 * Tests of the delivery, call-cancel, completion and cooking actions, each run against the
 * simulator's scripted replies. Parameterized suites pair a reply or an order state with what the
 * store, main-window messages, popups and log must show afterwards. The standalone tests check
 * which dialogs are asked and in what order, the exact body sent to the notice or standby path,
 * and how a failed or unreadable reply leaves the order unchanged. Each test first puts an order
 * with prPutOrder and scripts the dialogs through the fixture's queues. Only then does it call one
 * action.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "Agent/Common/uMessages.h"
#include "Agent/Main/tabs/uOnProgressActions.h"
#include "Agent/Main/tabs/uOnProgressRequests.h"
#include "tests/Main/tabs/OnProgressActionsSupport.h"
#include "tests/support/ClockFake.h"

namespace {

const QString cCallPath = QStringLiteral("/o2o/shop/pu/requestAgentDeliveryCall");
const QString cCallCancelPath = QStringLiteral("/o2o/shop/pu/requestAgentDeliveryCancel");
const QString cNoticePath = QStringLiteral("/o2o/shop/pu/requestDeliveryStatusNotice");
const QString cStandbyPath = QStringLiteral("/o2o/shop/pu/requestReservedStandbyRelease");

// Counts the posted messages with the given message id; zero when none match.
int fnCount(const QList<TReceivedMessage>& AMessages, int AMsg)
{
    return static_cast<int>(std::count_if(AMessages.begin(), AMessages.end(),
                                          [AMsg](const TReceivedMessage& AMessage) { return AMessage.FMsg == AMsg; }));
}

// Only WM_DELIVERYCALLERROR messages contribute their text, in the order posted.
QStringList fnCallErrors(const QList<TReceivedMessage>& AMessages)
{
    QStringList texts;
    for (const TReceivedMessage& message : AMessages)
        if (message.FMsg == WM_DELIVERYCALLERROR)
            texts << message.FText;
    return texts;
}

// A rider or robot call and what the tab makes of its reply.
struct TCallRow
{
    // Each row's name also becomes the gtest case name, through the suite's name generator and
    // PrintTo.
    const char* name;
    bool robot;
    TSimReply reply;
    // True when the reply is scripted on the whole call path rather than as the order's "call"
    // result.
    bool brokenReply;
    const char* delvProgStatCd;  // stored afterwards
    // An empty string in popUp, callError or logLine means none is expected.
    const char* popUp;
    const char* callError;
    const char* logLine;
};

void PrintTo(const TCallRow& ARow, std::ostream* AStream)
{
    *AStream << ARow.name;
}

class DeliveryCall : public TOnProgressActionsFixture, public testing::WithParamInterface<TCallRow>
{
};

TEST_P(DeliveryCall, SendsTheCallAndJudgesTheReply)
{
    const TCallRow& row = GetParam();
    prSetAgents({fnAgent("30001", "바로고", "01"), fnAgent("40001", "로봇", "02")});
    prPutOrder(QStringLiteral("D1"), QStringLiteral("01"), QStringLiteral("20"),
               [&](TOrder& AOrder) { AOrder.SetRbtDelvYN(row.robot); });
    // A code answers in the call's own form; a broken reply answers the path.
    if (row.brokenReply)
        FLink.FSimulator.prScript(cCallPath, row.reply);
    else
        prScript(QStringLiteral("D1"), "call", row.reply);
    // The rider choice must name an agency from the registered list: "40001" on channel "02" for a
    // robot order, "30001" for a rider.
    FRiderChoices.push_back({mrOk, row.robot ? 2 : 1, row.robot ? QStringLiteral("40001") : QStringLiteral("30001"),
                             QStringLiteral("15")});
    // Only a robot order reaches the tray dialog, and it gets 3 trays.
    FRobotChoices.push_back({mrOk, 3});
    FActions->DeliveryProcess();

    const QList<QByteArray> bodies = fnBodies(cCallPath);
    ASSERT_EQ(bodies.size(), 1);
    // The regex requires these keys to appear in this order within the raw body, not merely to be
    // present.
    const QString keys = row.robot ? QStringLiteral("patsto_no.*ord_dt.*ord_no.*cook_cmpt_expt_tm.*delv_agnt_cd.*"
                                                    "pickup_req_tm.*delv_cmpt_expt_tm.*tray_count")
                                   : QStringLiteral("patsto_no.*ord_dt.*ord_no.*cook_cmpt_expt_tm.*delv_agnt_cd.*"
                                                    "pickup_req_tm.*delv_cmpt_expt_tm");
    EXPECT_TRUE(QString::fromUtf8(bodies.first()).contains(QRegularExpression(keys))) << bodies.first().toStdString();
    EXPECT_EQ(bodies.first().contains("tray_count"), row.robot);
    const QJsonObject body = fnDataBody(cCallPath);
    EXPECT_EQ(body.value(QStringLiteral("pickup_req_tm")).toString(), QStringLiteral("15"));
    if (row.robot) {
        EXPECT_EQ(body.value(QStringLiteral("tray_count")).toString(), QStringLiteral("3"));
    }

    EXPECT_EQ(fnStored(QStringLiteral("D1"))->FDelvProgStatCd, QString::fromLatin1(row.delvProgStatCd));
    const QList<TReceivedMessage> messages = fnMainWindowMessages();
    // A refresh-all message is expected only when the call is stored as "01", that is, when it
    // succeeded.
    EXPECT_EQ(fnCount(messages, WM_REFRESHALLORDER), QLatin1String(row.delvProgStatCd) == QLatin1String("01") ? 1 : 0);
    EXPECT_EQ(fnCallErrors(messages), *row.callError ? QStringList{QString::fromUtf8(row.callError)} : QStringList());
    EXPECT_EQ(FPopUps, *row.popUp ? QStringList{QString::fromUtf8(row.popUp)} : QStringList());
    if (*row.logLine) {
        EXPECT_TRUE(fnLog().contains(QString::fromUtf8(row.logLine)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, DeliveryCall,
    testing::Values(
        TCallRow{"agency_ok", false, TSimReply::fnResultCode(QStringLiteral("0000")), false, "01", "", "",
                 "uOnProgress.DeliveryProcess | 배달 처리를 성공했습니다. (주문번호 : D1, 배송번호 : DD1, 배달 대행사 코드 : 30001)"},
        TCallRow{"robot_ok_sends_the_trays", true, TSimReply::fnResultCode(QStringLiteral("0000")), false, "01", "", "",
                 "배달 대행사 코드 : 40001)"},
        TCallRow{"agency_not_called", false, TSimReply::fnResultCode(QStringLiteral("9986"), QStringLiteral("대행사 응답 없음")),
                 false, "00", "", "대행사 응답 없음/배달 처리가 되지 않았습니다.\r\n배달 대행을 수동으로 호출해 주세요.", ""},
        TCallRow{"refused", false, TSimReply::fnResultCode(QStringLiteral("8005"), QStringLiteral("호출 불가")), false, "00",
                 "배달 처리가 되지 않았습니다.|(호출 불가)", "", "uOnProgress.DeliveryProcess | 배달 처리 실패했습니다. (D1)"},
        // A head that says "0000" without a readable body counts as failed.
        TCallRow{"body_unreadable", false,
                 TSimReply::fnRaw(R"({"head":{"result":"SUCCESS","resultCode":"0000","resultMsg":"OK"},"body":"x"})"), true, "00",
                 "배달 처리가 되지 않았습니다.|", "", "uOnProgress.DeliveryOrder | 응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다."},
        TCallRow{"not_json", false, TSimReply::fnBrokenJson(), true, "00", "배달 처리가 되지 않았습니다.|", "",
                 "uOnProgress.DeliveryOrder | 응답 전문을 파싱하는 동안 오류가 발생했습니다."}),
    [](const testing::TestParamInfo<TCallRow>& AInfo) { return std::string(AInfo.param.name); });

// No agencies are registered, so the action offers only the direct-delivery popup and sends a
// state-3 notice carrying the order's delivery id.
TEST_F(TOnProgressActionsFixture, WithoutCallableAgencyTheShopDeliversItself)
{
    prPutOrder(QStringLiteral("D2"), QStringLiteral("01"), QStringLiteral("20"),
               [](TOrder& AOrder) { AOrder.FDeliveryId = QStringLiteral("DV9"); });
    FActions->DeliveryProcess();
    EXPECT_EQ(FDialogs, std::vector<std::string>{"DeliveryDirectPopup"});
    const QList<QByteArray> bodies = fnBodies(cNoticePath);
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_TRUE(QString::fromUtf8(bodies.first())
                    .contains(QRegularExpression(QStringLiteral(
                        R"(^\{"callBackCode":"02","stateCode":"3","delivery_id":"DV9","posOrderCode":"D2","posStoreCode":"P001","resultTime":"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d"\}$)"))))
        << bodies.first().toStdString();
    const std::unique_ptr<TOrder> stored = fnStored(QStringLiteral("D2"));
    EXPECT_EQ(stored->OrgOrdProgStatCd(), QStringLiteral("30"));
    EXPECT_EQ(stored->FDelvProgStatCd, QStringLiteral("10"));
    EXPECT_TRUE(fnLog().contains(QStringLiteral("uOnProgress.DeliveryProcess | 직접 배달 처리를 성공했습니다. (주문번호 : D2)")));
}

// A robot order counts only the robot agencies; the robot dialog's way
// back asks for the rider choice again.
TEST_F(TOnProgressActionsFixture, TheRobotDialogsBackButtonAsksAgain)
{
    prSetAgents({fnAgent("40001", "로봇", "02")});
    prPutOrder(QStringLiteral("D3"), QStringLiteral("01"), QStringLiteral("20"),
               [](TOrder& AOrder) { AOrder.SetRbtDelvYN(true); });
    // Two rider choices, because the first tray answer mrAbort returns to the rider dialog. The
    // second tray answer, mrCancel, ends the action without any call.
    FRiderChoices = {{mrOk, 2, QStringLiteral("40001"), QString()}, {mrOk, 2, QStringLiteral("40001"), QString()}};
    FRobotChoices = {{mrAbort, 0}, {mrCancel, 0}};
    FActions->DeliveryProcess();
    EXPECT_EQ(FDialogs, (std::vector<std::string>{"SelectDeliveryMultiManual", "SelectRobotTray",
                                                  "SelectDeliveryMultiManual", "SelectRobotTray"}));
    EXPECT_TRUE(FLink.FSimulator.fnRequests(cCallPath).isEmpty());

    // A normal order with only robot agencies delivers directly.
    FDialogs.clear();
    // Putting a second order replaces FOrder, so the next action runs on D4.
    prPutOrder(QStringLiteral("D4"), QStringLiteral("01"), QStringLiteral("20"));
    FActions->DeliveryProcess();
    EXPECT_EQ(FDialogs, std::vector<std::string>{"DeliveryDirectPopup"});
}

struct TCallCancelRow
{
    const char* name;
    TSimReply reply;
    bool cancelled;
    const char* popUp;
    const char* callError;
};

void PrintTo(const TCallCancelRow& ARow, std::ostream* AStream)
{
    *AStream << ARow.name;
}

class DeliveryCallCancel : public TOnProgressActionsFixture, public testing::WithParamInterface<TCallCancelRow>
{
};

TEST_P(DeliveryCallCancel, JudgesTheCodeAgainstTheSimulator)
{
    const TCallCancelRow& row = GetParam();
    // Busy times of 30 and 25 minutes are stored so that a successful cancel can reset the
    // expected delivery time to 55, their sum.
    TCookDeliveryTime times = gGlobalList->CookDeliveryTime();
    times.WorkIntensity = QStringLiteral("busy");
    times.BusyCookTime = 30;
    times.BusyDeliveryTime = 25;
    gGlobalList->SetCookDeliveryTime(times);
    prPutOrder(QStringLiteral("X1"), QStringLiteral("01"), QStringLiteral("20"), [](TOrder& AOrder) {
        // The order starts with a call in progress ("01") to agency 30001; only a successful
        // cancel clears the agency and moves the order to "30".
        AOrder.FDelvProgStatCd = QStringLiteral("01");
        AOrder.FDelvAgentCd = QStringLiteral("30001");
    });
    prScript(QStringLiteral("X1"), "callCancel", row.reply);
    FActions->DeliveryCallCancelProcess();

    EXPECT_EQ(FConfirmTexts, QStringList{QStringLiteral("배달기사 호출을 취소하시겠습니까?")});
    // first() fails the test when no cancel request was sent at all, so it also checks that one
    // request went out.
    EXPECT_TRUE(fnBodies(cCallCancelPath).first().contains(R"("patsto_no":"P001","ord_dt")"));
    const std::unique_ptr<TOrder> stored = fnStored(QStringLiteral("X1"));
    EXPECT_EQ(stored->FDelvProgStatCd, row.cancelled ? QStringLiteral("30") : QStringLiteral("01"));
    EXPECT_EQ(stored->FDelvAgentCd, row.cancelled ? QString() : QStringLiteral("30001"));
    if (row.cancelled) {
        EXPECT_EQ(stored->FDelvCmptExptTm, QStringLiteral("55"));
    }
    EXPECT_EQ(fnCallErrors(fnMainWindowMessages()), *row.callError ? QStringList{QString::fromUtf8(row.callError)} : QStringList());
    EXPECT_EQ(FPopUps, *row.popUp ? QStringList{QString::fromUtf8(row.popUp)} : QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Codes, DeliveryCallCancel,
    testing::Values(
        TCallCancelRow{"ok", TSimReply::fnResultCode(QStringLiteral("0000")), true, "", ""},
        TCallCancelRow{"agency_not_cancelled", TSimReply::fnResultCode(QStringLiteral("9983"), QStringLiteral("이미 배차됨")), false,
                       "", "이미 배차됨/배달대행 취소를 대행사에 직접 해주세요."},
        TCallCancelRow{"refused", TSimReply::fnResultCode(QStringLiteral("8006"), QStringLiteral("취소 불가")), false,
                       "배달 대행 호출 취소 처리가 되지 않았습니다.|(취소 불가)", ""}),
    [](const testing::TestParamInfo<TCallCancelRow>& AInfo) { return std::string(AInfo.param.name); });

// Which completions ask first.
struct TConfirmRow
{
    const char* name;
    const char* ordTpCd;
    const char* code;
    const char* delvProgStatCd;
    bool asks;
};

void PrintTo(const TConfirmRow& ARow, std::ostream* AStream)
{
    *AStream << ARow.name;
}

class FinishConfirm : public testing::TestWithParam<TConfirmRow>
{
};

// Only the predicate is tested here: whether fnFinishConfirmTexts returns texts for a given order
// type, progress code and delivery state.
TEST_P(FinishConfirm, AsksOnlyWhereTheRuleSays)
{
    const TConfirmRow& row = GetParam();
    std::unique_ptr<TOrder> order = fnMakeOrder(QStringLiteral("F1"), QString::fromLatin1(row.ordTpCd),
                                                QString::fromLatin1(row.code));
    order->FDelvProgStatCd = QString::fromLatin1(row.delvProgStatCd);
    EXPECT_EQ(fnFinishConfirmTexts(*order).has_value(), row.asks);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FinishConfirm,
    testing::Values(TConfirmRow{"delivery_20_no_rider", "01", "20", "00", true},
                    TConfirmRow{"delivery_20_calling", "01", "20", "01", true},
                    TConfirmRow{"delivery_20_assigned", "01", "20", "02", true},
                    TConfirmRow{"delivery_20_waiting_pickup", "01", "20", "03", false},
                    TConfirmRow{"delivery_20_on_the_way", "01", "20", "10", false},
                    TConfirmRow{"delivery_20_delivered", "01", "20", "20", false},
                    TConfirmRow{"delivery_20_call_cancelled", "01", "20", "30", true},
                    TConfirmRow{"delivery_30_no_rider", "01", "30", "00", false},
                    TConfirmRow{"packaging_20", "02", "20", "00", true},
                    TConfirmRow{"packaging_cooking_finished", "02", "30", "00", false},
                    TConfirmRow{"shop_meal", "04", "20", "00", false}),
    [](const testing::TestParamInfo<TConfirmRow>& AInfo) { return std::string(AInfo.param.name); });

TEST_F(TOnProgressActionsFixture, CompletingAPackagingOrderAsksThenFinishesIt)
{
    prPutOrder(QStringLiteral("F2"), QStringLiteral("02"), QStringLiteral("20"));
    // A cancelled confirmation must stop before any notice is sent; the second call, with mrOk,
    // finishes the order.
    FConfirmResult = mrCancel;
    FActions->FinishOrderProcess();
    EXPECT_TRUE(fnBodies(cNoticePath).isEmpty());
    FConfirmResult = mrOk;
    FActions->FinishOrderProcess();
    EXPECT_EQ(FConfirmTexts.last(),
              QStringLiteral("고객이 주문하신 포장 음식을 픽업하셨나요?|확인을 선택하시면 포장 주문이 완료 처리됩니다."));
    // Completing a packaging order sends state code "5" and moves the stored order to olFinish.
    EXPECT_EQ(fnDataBody(cNoticePath).value(QStringLiteral("stateCode")).toString(), QStringLiteral("5"));
    EXPECT_EQ(fnStored(QStringLiteral("F2"))->OrderLocation(), olFinish);
    EXPECT_EQ(fnCount(fnMainWindowMessages(), WM_REFRESHALLORDER), 1);
    EXPECT_TRUE(fnLog().contains(QStringLiteral("uOnProgress.FinishOrderProcess | 배송완료/픽업완료/매장이용완료 처리를 성공했습니다. (F2)")));
}

// The flat dialect: "null" in any case is empty.
TEST_F(TOnProgressActionsFixture, AFlatReplyOfNullsIsAFailureWithoutMessage)
{
    // A shop-meal order at "20" finishes without asking, so FDialogs stays empty.
    prPutOrder(QStringLiteral("F3"), QStringLiteral("04"), QStringLiteral("20"));
    prScript(QStringLiteral("F3"), "notice", TSimReply::fnRaw(R"({"result_code":"9001","result_message":"NULL"})"));
    FActions->FinishOrderProcess();
    EXPECT_TRUE(FDialogs.empty());
    // "NULL" as the message counts as empty, so the popup has nothing after "|".
    EXPECT_EQ(FPopUps, QStringList{QStringLiteral("완료 처리가 되지 않았습니다.|")});

    // A flat reply missing its message cannot be read.
    FPopUps.clear();
    // The next scripted reply replaces the previous one for the order's "notice" action.
    prScript(QStringLiteral("F3"), "notice", TSimReply::fnRaw(R"({"result_code":"0000"})"));
    FActions->FinishOrderProcess();
    EXPECT_EQ(FPopUps, QStringList{QStringLiteral("완료 처리가 되지 않았습니다.|")});
    // After both failures the stored order is still at "20".
    EXPECT_EQ(fnStored(QStringLiteral("F3"))->OrgOrdProgStatCd(), QStringLiteral("20"));
    EXPECT_TRUE(fnLog().contains(QStringLiteral("uOnProgress.FinishOrder | 응답 전문을 구문 분석하는 동안 오류가 발생했습니다.")));
}

TEST_F(TOnProgressActionsFixture, ACookingFinishedNoticeLostInTransportChangesNothing)
{
    prPutOrder(QStringLiteral("K1"), QStringLiteral("02"), QStringLiteral("20"));
    // The reply is scripted as a transport reset, so the first FinishCook gets no answer and must
    // leave the order, the view and the popups as they were.
    prScript(QStringLiteral("K1"), "notice", TSimReply::fnReset());
    FActions->FinishCook();
    EXPECT_EQ(FOrder.OrgOrdProgStatCd(), QStringLiteral("20"));
    EXPECT_FALSE(FView.FCookFinDisabled);
    EXPECT_TRUE(FPopUps.isEmpty());
    EXPECT_EQ(FView.FRefreshes, 0);

    // Only the first notice was scripted, so this second call gets the simulator's normal reply
    // and succeeds: the order moves to "30" with delivery "10", and the finish button is disabled.
    FActions->FinishCook();
    EXPECT_EQ(FOrder.OrgOrdProgStatCd(), QStringLiteral("30"));
    EXPECT_EQ(FOrder.FDelvProgStatCd, QStringLiteral("10"));
    EXPECT_TRUE(FView.FCookFinDisabled);
    EXPECT_EQ(fnStored(QStringLiteral("K1"))->OrgOrdProgStatCd(), QStringLiteral("30"));
    EXPECT_TRUE(fnLog().contains(QStringLiteral("uOnProgress.FinishCook | 조리완료 알림발송을 성공했습니다. (K1)")));
}

TEST_F(TOnProgressActionsFixture, OwnFleetFoodReadySendsStateSeven)
{
    prPutOrder(QStringLiteral("K2"), QStringLiteral("01"), QStringLiteral("22"), [](TOrder& AOrder) {
        // Delivery type "02" with the rider assigned ("02") takes the owner-delivery path, which
        // sends state "7" and moves delivery to "03".
        AOrder.FDelvTpCd = QStringLiteral("02");
        AOrder.FDelvProgStatCd = QStringLiteral("02");
    });
    FActions->OwnerDeliveryFinishCook();
    EXPECT_EQ(fnDataBody(cNoticePath).value(QStringLiteral("stateCode")).toString(), QStringLiteral("7"));
    const std::unique_ptr<TOrder> stored = fnStored(QStringLiteral("K2"));
    EXPECT_EQ(stored->OrgOrdProgStatCd(), QStringLiteral("30"));
    EXPECT_EQ(stored->FDelvProgStatCd, QStringLiteral("03"));
}

TEST_F(TOnProgressActionsFixture, AReservationStartsCookingThroughTheStandbyRelease)
{
    const QDateTime now(QDate(2026, 12, 13), QTime(12, 0, 0));
    // The fake clock fixes now at 12:00, two hours before the 14:00 reservation on the same day.
    TFakeClock clock(now);
    prPutOrder(QStringLiteral("K3"), QStringLiteral("02"), QStringLiteral("19"), [&](TOrder& AOrder) {
        AOrder.FRsrvYN = true;
        AOrder.FRsrvDt = now.toString(QStringLiteral("yyyyMMdd"));
        AOrder.FRsrvTm = QStringLiteral("140000");
    });
    FActions->CookStartProcess();
    // A reservation starts cooking through the standby-release path with state "22"; no status
    // notice is sent.
    EXPECT_TRUE(fnBodies(cNoticePath).isEmpty());
    EXPECT_EQ(fnDataBody(cStandbyPath).value(QStringLiteral("stateCode")).toString(), QStringLiteral("22"));
    EXPECT_EQ(FOrder.FRsrvCookSwitStep, 1);
    // The switch time is the fake clock's 12:00:00, and the switch step becomes 1.
    EXPECT_EQ(FOrder.FRsrvCookSwitTm, QStringLiteral("120000"));
    EXPECT_EQ(fnStored(QStringLiteral("K3"))->OrgOrdProgStatCd(), QStringLiteral("22"));
    EXPECT_TRUE(fnLog().contains(QStringLiteral("uOnProgress.CookStartProcess | 예약주문의 조리시작을 성공했습니다. (주문번호 : K3, B2612130K3)")));
}

TEST_F(TOnProgressActionsFixture, AddedCookingTimeTravelsBeforeTheTime)
{
    prPutOrder(QStringLiteral("K4"), QStringLiteral("01"), QStringLiteral("20"),
               [](TOrder& AOrder) { AOrder.FDelvTpCd = QStringLiteral("02"); });
    // A cancelled add-time dialog sends nothing; the mrOk answer then sends 15 minutes.
    FAddCookTime = {mrCancel, 15};
    FActions->AddCookTimeProcess();
    EXPECT_TRUE(fnBodies(cNoticePath).isEmpty());

    FAddCookTime = {mrOk, 15};
    FActions->AddCookTimeProcess();
    const QList<QByteArray> bodies = fnBodies(cNoticePath);
    ASSERT_EQ(bodies.size(), 1);
    // The added time must come directly after posStoreCode and before resultTime in the raw body.
    EXPECT_TRUE(bodies.first().contains(R"("posStoreCode":"P001","cook_cmpt_add_expt_tm":"15","resultTime")"))
        << bodies.first().toStdString();
    EXPECT_EQ(fnStored(QStringLiteral("K4"))->FCookCmptAddExptTm, QStringLiteral("15"));
    // The success popup has an empty title, hence the leading "|".
    EXPECT_EQ(FPopUps, QStringList{QStringLiteral("|조리시간이 추가되었습니다.")});
}

} // namespace
