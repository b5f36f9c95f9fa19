/*
 * Tests for the on-progress tab's actions: accept, accept with a rider call, own-fleet accept,
 * cancel, reprint, preparation time and auto switch, run against a scripted simulator through
 * TOnProgressActionsFixture. Each test stores an order with prPutOrder and scripts the simulator's
 * reply for one request kind with prScript. It then calls one action on FActions and checks the
 * request bodies recorded on a path, the stored order's location or status, popups, main-window
 * messages, recorded dialogs and log lines. Table rows pair a reply with its expected outcome, and
 * each row's name becomes the test's suffix. fnAutoSwitchAlertMinutes is checked on its own,
 * without the fixture.
 */
#include <gtest/gtest.h>

#include "Agent/Common/uMessages.h"
#include "Agent/Main/tabs/uOnProgressActions.h"
#include "tests/Main/tabs/OnProgressActionsSupport.h"
#include "tests/support/ClockFake.h"

namespace {

// Paths the simulator records requests under; fnBodies counts the bodies sent to a path and
// fnDataBody reads one of them as a JSON object.
const QString cAcceptPath = QStringLiteral("/o2o/shop/pu/requestOrderAccept");
const QString cFleetAcceptPath = QStringLiteral("/o2o/shop/pu/requestPokaDelvOrderAccept");
const QString cCancelPath = QStringLiteral("/o2o/shop/pu/requestOrderCancel");
const QString cPrepareSetPath = QStringLiteral("/o2o/shop/lo/requestOrderPrepareTimeSettings");
const QString cHint = QStringLiteral("주문접수만 진행합니다.\r\n배달 대행을 수동으로 호출해 주세요.");

// One acceptance reply and what the tab makes of it.
struct TAcceptRow
{
    // Doubles as the gtest parameter name, so it must keep to letters, digits and underscores.
    const char* name;
    // Scripted as the simulator's answer to the order's "accept" request.
    TSimReply reply;
    bool accepted;           // the store holds the order in progress
    const char* popUp;       // "title|message", empty for none
    const char* callError;   // WM_DELIVERYCALLERROR text, empty for none
    // Text the log must contain; AcceptOwnFleet reads an empty one as "the action writes no line
    // under its own name at all".
    const char* logLine;
};

// gtest prints a failing row through this overload; only the name is printed, so the reply never
// has to be printable.
void PrintTo(const TAcceptRow& ARow, std::ostream* AStream)
{
    *AStream << ARow.name;
}

// Name generator shared by the three accept suites; the other suites pass equivalent lambdas.
std::string fnRowName(const testing::TestParamInfo<TAcceptRow>& AInfo)
{
    return AInfo.param.name;
}

// Keeps the texts of WM_DELIVERYCALLERROR messages only, in arrival order; with no such message
// the list is empty.
QStringList fnCallErrors(const QList<TReceivedMessage>& AMessages)
{
    QStringList texts;
    for (const TReceivedMessage& message : AMessages)
        if (message.FMsg == WM_DELIVERYCALLERROR)
            texts << message.FText;
    return texts;
}

// Empty on purpose: all setup lives in TOnProgressActionsFixture, and the row comes from GetParam.
class AcceptWithoutCall : public TOnProgressActionsFixture, public testing::WithParamInterface<TAcceptRow>
{
};

// Accepting without a rider call: only "0000" accepts; the store takes the
// order, which queues its receipts once. The simulator answers "9986" and
// "9983" with its own messages.
TEST_P(AcceptWithoutCall, JudgesTheCodeAgainstTheSimulator)
{
    const TAcceptRow& row = GetParam();
    // The order already carries agent code 20001, yet the accept body must send an empty
    // delv_agnt_cd, so AcceptProcess does not pass the order's own agent along.
    prPutOrder(QStringLiteral("A1"), QStringLiteral("01"), QStringLiteral("10"),
               [](TOrder& AOrder) { AOrder.FDelvAgentCd = QStringLiteral("20001"); });
    prScript(QStringLiteral("A1"), "accept", row.reply);
    FActions->AcceptProcess();

    // ASSERT rather than EXPECT, because fnDataBody below reads that single request; exactly one
    // accept goes out whatever the reply.
    ASSERT_EQ(fnBodies(cAcceptPath).size(), 1);
    EXPECT_EQ(fnDataBody(cAcceptPath).value(QStringLiteral("delv_agnt_cd")).toString(), QString());
    EXPECT_EQ(fnStored(QStringLiteral("A1"))->OrderLocation() == olProgress, row.accepted);
    // A receipt job is queued only for an accepted order, and only once; a refused order queues
    // none.
    EXPECT_EQ(FReceipts->FJobs, row.accepted ? QStringList{QStringLiteral("0 A1")} : QStringList());
    // One view refresh per accepted order, none when the service refuses.
    EXPECT_EQ(FView.FRefreshes, row.accepted ? 1 : 0);
    // An empty popUp means no popup; otherwise exactly one, joined as "title|message". The
    // "refused" row's message is the scripted text in parentheses, and the transport fault leaves
    // the part after "|" empty.
    EXPECT_EQ(FPopUps, *row.popUp ? QStringList{QString::fromUtf8(row.popUp)} : QStringList());
    // Without a rider call no call error is posted, not even for the codes that post one in
    // AcceptWithCall.
    EXPECT_TRUE(fnCallErrors(fnMainWindowMessages()).isEmpty());
    EXPECT_TRUE(fnLog().contains(QString::fromUtf8(row.logLine)));
}

// In the 9986 row the parenthesised popup text is not the scripted message, so that row depends on
// the simulator's own text for the code. The 8003 row shows the scripted text.
INSTANTIATE_TEST_SUITE_P(
    Codes, AcceptWithoutCall,
    testing::Values(
        TAcceptRow{"ok", TSimReply::fnResultCode(QStringLiteral("0000")), true, "", "",
                   "uOnProgress.AcceptProcess | 주문접수 처리를 성공했습니다. (A1)"},
        TAcceptRow{"agency_not_called_is_a_failure_here", TSimReply::fnResultCode(QStringLiteral("9986"), QStringLiteral("호출 실패")),
                   false, "주문접수 처리가 되지 않았습니다.|(접수 처리되었습니다.)", "",
                   "uOnProgress.AcceptProcess | 주문접수 처리를 실패했습니다. (A1)"},
        TAcceptRow{"refused", TSimReply::fnResultCode(QStringLiteral("8003"), QStringLiteral("이미 접수된 주문")), false,
                   "주문접수 처리가 되지 않았습니다.|(이미 접수된 주문)", "",
                   "uOnProgress.AcceptProcess | 주문접수 처리를 실패했습니다. (A1)"},
        TAcceptRow{"transport_fault_shows_an_empty_message", TSimReply::fnReset(), false, "주문접수 처리가 되지 않았습니다.|", "",
                   "uOnProgress.AcceptProcess | 주문접수 처리를 실패했습니다. (A1)"}),
    fnRowName);

class AcceptWithCall : public TOnProgressActionsFixture, public testing::WithParamInterface<TAcceptRow>
{
};

// With one callable agency the agency is called without asking; "9986" and
// "9971" accept too and tell staff to call the agency by hand.
TEST_P(AcceptWithCall, JudgesTheCodeAgainstTheSimulator)
{
    const TAcceptRow& row = GetParam();
    // Two agents with different type codes, but no dialog opens and 30001 is sent, so this list
    // counts as one callable agency.
    prSetAgents({fnAgent("30001", "바로고", "01"), fnAgent("40001", "로봇", "02")});
    prPutOrder(QStringLiteral("A2"), QStringLiteral("01"), QStringLiteral("10"));
    prScript(QStringLiteral("A2"), "accept", row.reply);
    FActions->AcceptOrderProcess();

    // A single callable agency is called without opening the choice dialog.
    EXPECT_TRUE(FDialogs.empty());
    ASSERT_EQ(fnBodies(cAcceptPath).size(), 1);
    EXPECT_EQ(fnDataBody(cAcceptPath).value(QStringLiteral("delv_agnt_cd")).toString(), QStringLiteral("30001"));
    EXPECT_EQ(fnStored(QStringLiteral("A2"))->OrderLocation() == olProgress, row.accepted);
    EXPECT_EQ(FPopUps, *row.popUp ? QStringList{QString::fromUtf8(row.popUp)} : QStringList());
    // For 9971 the call error begins with the name given to agent 30001 in prSetAgents, followed
    // by the manual-call hint; for 9986 it begins with a fixed sentence.
    EXPECT_EQ(fnCallErrors(fnMainWindowMessages()),
              *row.callError ? QStringList{QString::fromUtf8(row.callError)} : QStringList());
    // The log reports success even in the 9971 row, where the store does not take the order, so
    // the log and the store state are checked separately.
    EXPECT_TRUE(fnLog().contains(QString::fromUtf8(row.logLine)));
    // The working order is the tab's; this action works on a copy.
    EXPECT_EQ(FOrder.FDelvAgentCd, QString());
}

// Here 9986 and 9971 both pass the service's acceptance, but only 9986 leaves the order in
// progress. 0099 is a plain refusal with a popup.
INSTANTIATE_TEST_SUITE_P(
    Codes, AcceptWithCall,
    testing::Values(
        TAcceptRow{"ok", TSimReply::fnResultCode(QStringLiteral("0000")), true, "", "",
                   "uOnProgress.AcceptOrderProcess | 주문접수 처리를 성공했습니다. (A2)"},
        TAcceptRow{"agency_not_called", TSimReply::fnResultCode(QStringLiteral("9986"), QStringLiteral("대행사 호출 실패")), true,
                   "", "접수 처리되었습니다./주문접수만 진행합니다.\r\n배달 대행을 수동으로 호출해 주세요.",
                   "uOnProgress.AcceptOrderProcess | 주문접수 처리를 성공했습니다. (A2)"},
        // The service accepted, but wrote nothing the store could take.
        TAcceptRow{"agency_out_of_service_leaves_the_order", TSimReply::fnResultCode(QStringLiteral("9971"), QStringLiteral("장애")),
                   false, "", "바로고 장애로 호출이 불가능 합니다./주문접수만 진행합니다.\r\n배달 대행을 수동으로 호출해 주세요.",
                   "uOnProgress.AcceptOrderProcess | 주문접수 처리를 성공했습니다. (A2)"},
        TAcceptRow{"refused", TSimReply::fnResultCode(QStringLiteral("0099"), QStringLiteral("등록 실패")), false,
                   "주문접수 처리가 되지 않았습니다.|(등록 실패)", "",
                   "uOnProgress.AcceptOrderProcess | 주문접수 처리를 실패했습니다. (A2)"}),
    fnRowName);

class AcceptOwnFleet : public TOnProgressActionsFixture, public testing::WithParamInterface<TAcceptRow>
{
};

// Own-fleet orders go to the fleet's path; "0099" is accepted but the
// service cancels it soon: a notice, no log line.
TEST_P(AcceptOwnFleet, JudgesTheCodeAgainstTheSimulator)
{
    const TAcceptRow& row = GetParam();
    // Delivery type "02" is what sends this order to the fleet's accept path.
    prPutOrder(QStringLiteral("A3"), QStringLiteral("01"), QStringLiteral("10"),
               [](TOrder& AOrder) { AOrder.FDelvTpCd = QStringLiteral("02"); });
    prScript(QStringLiteral("A3"), "accept", row.reply);
    FActions->AcceptOwnerDeliveryProcess();

    // The fleet action never uses the normal accept path; exactly one request goes to the fleet
    // path.
    EXPECT_EQ(fnBodies(cAcceptPath).size(), 0);
    EXPECT_EQ(fnBodies(cFleetAcceptPath).size(), 1);
    EXPECT_EQ(fnStored(QStringLiteral("A3"))->OrderLocation() == olProgress, row.accepted);
    EXPECT_EQ(FPopUps, *row.popUp ? QStringList{QString::fromUtf8(row.popUp)} : QStringList());
    const QString log = fnLog();
    // With an empty logLine, the check searches for the action's tag, so any line the action
    // writes fails the row.
    if (*row.logLine) {
        EXPECT_TRUE(log.contains(QString::fromUtf8(row.logLine)));
    } else {
        EXPECT_FALSE(log.contains(QStringLiteral("uOnProgress.AcceptOwnerDeliveryProcess")));
    }
}

// The same code means different things per action: 9986 is refused here but accepted in
// AcceptWithCall, and 0099 here gives the two-part notice with no log line.
INSTANTIATE_TEST_SUITE_P(
    Codes, AcceptOwnFleet,
    testing::Values(
        TAcceptRow{"ok", TSimReply::fnResultCode(QStringLiteral("0000")), true, "", "",
                   "uOnProgress.AcceptOwnerDeliveryProcess | 주문접수 처리를 성공했습니다. (A3)"},
        TAcceptRow{"fleet_registration_failed", TSimReply::fnResultCode(QStringLiteral("0099"), QStringLiteral("등록 실패")), false,
                   "주문접수는 되었으나 Poka배달 접수처리가 되지 않았습니다.|잠시 후 주문이 자동취소 됩니다.", "", ""},
        TAcceptRow{"refused", TSimReply::fnResultCode(QStringLiteral("9986"), QStringLiteral("실패")), false,
                   "주문접수 처리가 되지 않았습니다.|(접수 처리되었습니다.)", "",
                   "uOnProgress.AcceptOwnerDeliveryProcess | 주문접수 처리를 실패했습니다. (A3)"}),
    fnRowName);

// How many agencies the accept-and-call action may call decides whether it
// asks, calls the one, or tells staff to call by hand.
struct TAgencyRow
{
    const char* name;
    QList<TDeliveryAgent> agents;
    // Entries the fake dialogs record in FDialogs, in call order; empty when no dialog may open.
    std::vector<std::string> dialogs;
    // Agent code expected in the accept body's delv_agnt_cd.
    const char* sentAgency;  // nullptr: nothing sent
};

void PrintTo(const TAgencyRow& ARow, std::ostream* AStream)
{
    *AStream << ARow.name;
}

class AgencyCount : public TOnProgressActionsFixture, public testing::WithParamInterface<TAgencyRow>
{
};

TEST_P(AgencyCount, DecidesWhetherToAsk)
{
    const TAgencyRow& row = GetParam();
    // The row's list replaces whatever agents the fixture set up.
    prSetAgents(row.agents);
    prPutOrder(QStringLiteral("A4"), QStringLiteral("01"), QStringLiteral("10"));
    // Queues one answer for the agency-choice dialog, OK with method 2; only rows that expect a
    // dialog depend on it.
    FAgencyChoices.push_back({mrOk, 2});
    FActions->AcceptOrderProcess();
    EXPECT_EQ(FDialogs, row.dialogs);
    // With no agency to call, no accept goes out and one popup points staff to the manual-call
    // button; the early return skips fnDataBody, which would have no request to read.
    if (!row.sentAgency) {
        EXPECT_TRUE(fnBodies(cAcceptPath).isEmpty());
        EXPECT_EQ(FPopUps, QStringList{QStringLiteral("자동호출 가능한 배달대행사가 없습니다.|[접수&수동호출]로 진행해 주세요.")});
        return;
    }
    // In the two-callable row method 2 sends 30002, the second entry. In the four-agency row the
    // dialog offers two choices and method 2 sends 30001.
    EXPECT_EQ(fnDataBody(cAcceptPath).value(QStringLiteral("delv_agnt_cd")).toString(), QString::fromUtf8(row.sentAgency));
}

// The 10001 row shows that a type "02" agency can still be the one called, so the type code alone
// does not decide callability.
INSTANTIATE_TEST_SUITE_P(
    Lists, AgencyCount,
    testing::Values(
        TAgencyRow{"none", {}, {}, nullptr},
        TAgencyRow{"only_robot_agencies", {fnAgent("40001", "로봇1", "02"), fnAgent("40002", "로봇2", "02")}, {}, nullptr},
        TAgencyRow{"one_callable_behind_a_robot", {fnAgent("40001", "로봇", "02"), fnAgent("30001", "바로고", "01")}, {}, "30001"},
        TAgencyRow{"robot_agency_10001_is_callable", {fnAgent("10001", "로봇배달", "02")}, {}, "10001"},
        // Method 2 picks the list's second entry.
        TAgencyRow{"two_callable_ask", {fnAgent("30001", "바로고", "01"), fnAgent("30002", "생각대로", "01")},
                   {"SelectDeliveryMulti 1"}, "30002"},
        // Three robot agencies count 2: four agencies leave two to choose from.
        TAgencyRow{"three_robot_agencies_count_two",
                   {fnAgent("40001", "로봇1", "02"), fnAgent("30001", "바로고", "01"), fnAgent("40002", "로봇2", "02"),
                    fnAgent("40003", "로봇3", "02")},
                   {"SelectDeliveryMulti 1"}, "30001"}),
    [](const testing::TestParamInfo<TAgencyRow>& AInfo) { return std::string(AInfo.param.name); });

// Two callable agencies open the choice dialog; answering Cancel sends no accept and, unlike the
// no-agency case, shows no popup.
TEST_F(TOnProgressActionsFixture, AnAgencyChoiceLeftOpenSendsNothing)
{
    prSetAgents({fnAgent("30001", "바로고", "01"), fnAgent("30002", "생각대로", "01")});
    prPutOrder(QStringLiteral("A5"), QStringLiteral("01"), QStringLiteral("10"));
    FAgencyChoices.push_back({mrCancel, 1});
    FActions->AcceptOrderProcess();
    EXPECT_TRUE(fnBodies(cAcceptPath).isEmpty());
    EXPECT_TRUE(FPopUps.isEmpty());
}

// The reservation switch check: a reservation nearer than the switch
// minutes shows the alert with the whole minutes left, down to fives, and
// sends nothing.
struct TSwitchRow
{
    const char* name;
    // Minutes from now to the reservation; a negative value puts the reservation in the past.
    int minutesAhead;
    int switchMinutes;
    // Expected alert minutes; nullopt means no alert.
    std::optional<int32_t> alert;
};

void PrintTo(const TSwitchRow& ARow, std::ostream* AStream)
{
    *AStream << ARow.name;
}

// Plain TestWithParam: the function under test takes its times as arguments and needs no fixture.
class AutoSwitchAlert : public testing::TestWithParam<TSwitchRow>
{
};

TEST_P(AutoSwitchAlert, RoundsTheMinutesLeftDownToFives)
{
    const QDateTime now(QDate(2026, 12, 13), QTime(12, 0, 0));
    // The reservation lies minutesAhead minutes after now; 60LL keeps the product 64-bit for
    // addSecs. Examples: 23 minutes with a 30-minute switch gives 20, 29 gives 25, 4 gives 0, and
    // exactly 30 is not nearer, so there is no alert.
    EXPECT_EQ(fnAutoSwitchAlertMinutes(now.addSecs(60LL * GetParam().minutesAhead), now, GetParam().switchMinutes),
              GetParam().alert);
}

INSTANTIATE_TEST_SUITE_P(Rows, AutoSwitchAlert,
                         testing::Values(TSwitchRow{"twelve_ahead", 12, 30, 10}, TSwitchRow{"twentythree_ahead", 23, 30, 20},
                                         TSwitchRow{"exactly_the_switch_minutes", 30, 30, std::nullopt},
                                         TSwitchRow{"one_short_of_the_switch", 29, 30, 25},
                                         TSwitchRow{"four_ahead_shows_zero", 4, 30, 0},
                                         TSwitchRow{"already_past", -7, 30, 5}),
                         [](const testing::TestParamInfo<TSwitchRow>& AInfo) { return std::string(AInfo.param.name); });

TEST_F(TOnProgressActionsFixture, AReservationTooSoonShowsTheAlertAndSendsNothing)
{
    const QDateTime now(QDate(2026, 12, 13), QTime(12, 0, 0));
    // Holds the action's current time at now for the test, so the reservation below stays exactly
    // 12 minutes ahead.
    TFakeClock clock(now);
    prPutOrder(QStringLiteral("R1"), QStringLiteral("02"), QStringLiteral("10"), [&](TOrder& AOrder) {
        AOrder.FRsrvYN = true;
        AOrder.FRsrvDt = now.toString(QStringLiteral("yyyyMMdd"));
        // Date and time are stored as separate yyyyMMdd and HHmmss strings, the form the
        // reservation check reads back.
        AOrder.FRsrvTm = now.addSecs(12 * 60).toString(QStringLiteral("HHmmss"));
    });
    FActions->AcceptProcess();
    // 12 minutes left, rounded down to fives, gives one alert of 10, and the accept is not sent.
    EXPECT_EQ(FAlertMinutes, std::vector<int32_t>{10});
    EXPECT_TRUE(fnBodies(cAcceptPath).isEmpty());

    // The widget's accept request checks nothing and accepts.
    FActions->SetAcceptOrder(QStringLiteral("R1"));
    EXPECT_EQ(FAlertMinutes.size(), 1u);
    EXPECT_EQ(fnBodies(cAcceptPath).size(), 1);
    // Only checks that the order has left the waiting list, not where it went.
    EXPECT_NE(fnStored(QStringLiteral("R1"))->OrderLocation(), olReceptWait);
    EXPECT_TRUE(fnLog().contains(QStringLiteral("uOnProgress.SetAcceptOrder | 주문접수 처리를 성공했습니다. (R1)")));
}

TEST_F(TOnProgressActionsFixture, TheWidgetsAcceptOfAnOrderNoLongerStoredDoesNothing)
{
    // An order number the store does not hold: no request reaches the simulator and no popup is
    // shown.
    FActions->SetAcceptOrder(QStringLiteral("GONE"));
    EXPECT_TRUE(FLink.FSimulator.fnRequests().isEmpty());
    EXPECT_TRUE(FPopUps.isEmpty());
}

// Cancelling: "0000" and "9983" cancel locally; "9983" also tells staff to
// withdraw the delivery request by hand.
struct TCancelRow
{
    const char* name;
    // Order and delivery type codes written into the stored order; delvTpCd "02" selects the
    // own-fleet wording of the 9983 call error.
    const char* ordTpCd;
    const char* delvTpCd;
    TSimReply reply;
    // A cancelled order's OrgOrdProgStatCd becomes "90"; otherwise it stays at the "20" it was put
    // with.
    bool cancelled;
    const char* popUp;
    const char* callError;
};

void PrintTo(const TCancelRow& ARow, std::ostream* AStream)
{
    *AStream << ARow.name;
}

class CancelOrder : public TOnProgressActionsFixture, public testing::WithParamInterface<TCancelRow>
{
};

TEST_P(CancelOrder, JudgesTheCodeAgainstTheSimulator)
{
    const TCancelRow& row = GetParam();
    prPutOrder(QStringLiteral("C1"), QString::fromLatin1(row.ordTpCd), QStringLiteral("20"),
               [&](TOrder& AOrder) { AOrder.FDelvTpCd = QString::fromLatin1(row.delvTpCd); });
    prScript(QStringLiteral("C1"), "cancel", row.reply);
    FActions->CancelOrderProcess();

    // This test leaves the cancel dialog's answer as the fixture sets it, so every row expects the
    // same reason and message in the body.
    const QJsonObject body = fnDataBody(cCancelPath);
    EXPECT_EQ(body.value(QStringLiteral("cncl_reason")).toString(), QStringLiteral("01"));
    EXPECT_EQ(body.value(QStringLiteral("cncl_message")).toString(), QStringLiteral("재료 소진"));
    EXPECT_EQ(fnStored(QStringLiteral("C1"))->OrgOrdProgStatCd(), row.cancelled ? QStringLiteral("90") : QStringLiteral("20"));
    const QList<TReceivedMessage> messages = fnMainWindowMessages();
    // A local cancel posts exactly one WM_REFRESHALLORDER to the main window; a refusal posts
    // none.
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const TReceivedMessage& AMessage) { return AMessage.FMsg == WM_REFRESHALLORDER; }),
              row.cancelled ? 1 : 0);
    EXPECT_EQ(fnCallErrors(messages), *row.callError ? QStringList{QString::fromUtf8(row.callError)} : QStringList());
    EXPECT_EQ(FPopUps, *row.popUp ? QStringList{QString::fromUtf8(row.popUp)} : QStringList());
    EXPECT_TRUE(fnLog().contains(row.cancelled ? QStringLiteral("uOnProgress.CancelOrderProcess | 주문취소 처리를 성공했습니다. (C1)")
                                               : QStringLiteral("uOnProgress.CancelOrderProcess | 주문취소 처리를 실패했습니다. (C1)")));
}

// In the refused row both "<br>" and "<BR>" in the service's message become "\r\n" in the popup.
// The two 9983 rows differ only in delivery type and in their call-error text.
INSTANTIATE_TEST_SUITE_P(
    Codes, CancelOrder,
    testing::Values(
        TCancelRow{"ok", "01", "01", TSimReply::fnResultCode(QStringLiteral("0000")), true, "", ""},
        TCancelRow{"agency_not_cancelled", "01", "01", TSimReply::fnResultCode(QStringLiteral("9983"), QStringLiteral("대행사 취소 실패")),
                   true, "", "이미 취소된 주문입니다./배달대행 취소를 대행사에 직접 해주세요."},
        TCancelRow{"own_fleet_not_cancelled", "01", "02",
                   TSimReply::fnResultCode(QStringLiteral("9983"), QStringLiteral("배차 취소 실패")), true, "",
                   "Poka배달 접수 취소 처리가 되지 않았습니다./이미 취소된 주문입니다./고객센터로 문의해 주세요.\r\n1588-0000"},
        TCancelRow{"refused_with_line_breaks", "02", "01",
                   TSimReply::fnResultCode(QStringLiteral("8004"), QStringLiteral("취소할 수 없습니다.<br>조리중입니다.<BR>매장에 문의")),
                   false, "주문취소 처리가 되지 않았습니다.|(취소할 수 없습니다.\r\n조리중입니다.\r\n매장에 문의)", ""}),
    [](const testing::TestParamInfo<TCancelRow>& AInfo) { return std::string(AInfo.param.name); });

TEST_F(TOnProgressActionsFixture, AnOwnFleetCancelForNoRiderAfterAssignmentIsRefusedLocally)
{
    prPutOrder(QStringLiteral("C2"), QStringLiteral("01"), QStringLiteral("22"), [](TOrder& AOrder) {
        AOrder.FDelvTpCd = QStringLiteral("02");
        AOrder.FDelvProgStatCd = QStringLiteral("02");
    });
    // Own-fleet order with delivery status "02": reason "22" is refused before any request goes
    // out.
    FCancelReason = {mrOk, QStringLiteral("22"), QStringLiteral("배달 불가")};
    FActions->CancelOrderProcess();
    EXPECT_TRUE(fnBodies(cCancelPath).isEmpty());
    EXPECT_EQ(FPopUps, QStringList{QStringLiteral("주문취소 처리가 되지 않았습니다.|이미 배차 완료된 주문입니다.")});

    // Any other reason goes to the service.
    FPopUps.clear();
    // Reason "21" on the same order reaches the service, and the order is cancelled.
    FCancelReason = {mrOk, QStringLiteral("21"), QStringLiteral("재료 소진")};
    FActions->CancelOrderProcess();
    EXPECT_EQ(fnBodies(cCancelPath).size(), 1);
    EXPECT_EQ(fnStored(QStringLiteral("C2"))->OrgOrdProgStatCd(), QStringLiteral("90"));
}

TEST_F(TOnProgressActionsFixture, ACancelDialogLeftWithoutOkSendsNothing)
{
    prPutOrder(QStringLiteral("C3"), QStringLiteral("01"), QStringLiteral("20"));
    FCancelReason.ModalResult = mrCancel;
    FActions->CancelOrderProcess();
    // The cancel dialog opens once; without OK the action stops there.
    EXPECT_EQ(FDialogs, std::vector<std::string>{"OrderCancelReason"});
    EXPECT_TRUE(fnBodies(cCancelPath).isEmpty());
}

TEST_F(TOnProgressActionsFixture, AMissingDialogStopsTheActionWithALogLine)
{
    prPutOrder(QStringLiteral("C4"), QStringLiteral("01"), QStringLiteral("20"));
    // With the dialog link set to null, the action stops before any request and writes a log line
    // instead of opening anything.
    FActions->fnLinks().Dialogs.OrderCancelReason = nullptr;
    FActions->CancelOrderProcess();
    EXPECT_TRUE(fnBodies(cCancelPath).isEmpty());
    EXPECT_TRUE(fnLog().contains(QStringLiteral("TfrmOrderCancelReason is not installed")));
}

TEST_F(TOnProgressActionsFixture, ReprintsQueueTheirKindReissued)
{
    prPutOrder(QStringLiteral("P1"), QStringLiteral("01"), QStringLiteral("20"));
    FActions->btnPrintCustClick();
    FActions->btnPrintShopClick();
    // One reissue job per button, in click order: the customer receipt first, then the shop
    // receipt.
    EXPECT_EQ(FReprints, (QStringList{QStringLiteral("1 P1 1"), QStringLiteral("2 P1 1")}));
    const QString log = fnLog();
    EXPECT_TRUE(log.contains(QStringLiteral("uOnProgress.btnPrintCustClick | 고객용 영수증을 재출력 합니다. (주문번호 : P1, 주문ID : B2612130P1)")));
    EXPECT_TRUE(log.contains(QStringLiteral("uOnProgress.btnPrintShopClick | 가게용 영수증을 재출력 합니다.")));
}

// The preparation-time buttons: OK redraws the button of the handler that
// ran; Abort tells staff nothing changed; a pause that stopped the shop
// shows the temporary-stop popup.
TEST_F(TOnProgressActionsFixture, PreparationTimeDialogsRedrawTheirButtonOrTell)
{
    prPutOrder(QStringLiteral("T1"), QStringLiteral("01"), QStringLiteral("10"));
    // FPrepareTime is the answer the preparation-time dialog returns. Each OK redraws only the
    // button of the handler that ran, one FTimeLines entry per redraw.
    FPrepareTime = {mrOk, QStringLiteral("busy"), 0, 0, 15, 20, 25, 30, 0, QDateTime(), QString()};
    FActions->btnCookDelvTimeLineClick();
    FPrepareTime = {mrOk, QStringLiteral("Normal"), 12, 18, 0, 0, 0, 0, 0, QDateTime(), QString()};
    FActions->btnOdCookTimeLineClick();
    EXPECT_EQ(FView.FTimeLines, (QStringList{QStringLiteral("0 1 55 조리 25분, 배달 30분"), QStringLiteral("2 0 12 ")}));

    // Abort with a non-pause intensity reports that the alert time is unchanged; the same Abort
    // with PAUSE reports that the pause was not set. Two popups, in that order.
    FPrepareTime = {mrAbort, QStringLiteral("NORMAL"), 0, 0, 0, 0, 0, 0, 0, QDateTime(), QString()};
    FActions->btnCookTimeLineClick();
    FPrepareTime.WorkIntensity = QStringLiteral("PAUSE");
    FActions->btnCookTimeLineClick();
    EXPECT_EQ(FPopUps, (QStringList{QStringLiteral("|알림 시간 설정이 변경되지 않았습니다."),
                                    QStringLiteral("|잠시 정지 설정이 되지 않았습니다.")}));

    // OK with PAUSE opens the temporary-stop check with the pause minutes and time, the time
    // formatted as yyyyMMddHHmmss. It draws no time line, so the count stays at two.
    FPrepareTime = {mrOk, QStringLiteral("PAUSE"), 0, 0, 0, 0, 0, 0, 30,
                    QDateTime(QDate(2026, 12, 13), QTime(12, 30)), QStringLiteral("03")};
    FActions->btnCookTimeLineClick();
    EXPECT_EQ(FDialogs.back(), "CheckTempStop 30 20261213123000");
    EXPECT_EQ(FView.FTimeLines.size(), 2);
}

TEST_F(TOnProgressActionsFixture, TheAutoSwitchButtonSavesOnlyAChange)
{
    prPutOrder(QStringLiteral("S1"), QStringLiteral("01"), QStringLiteral("20"));
    // 30 sends no request and shows no popup: only a changed value is saved.
    FAutoSwitch = {mrOk, 30};
    FActions->btnAutoSwitchTimeClick();
    EXPECT_TRUE(fnBodies(cPrepareSetPath).isEmpty());
    EXPECT_TRUE(FPopUps.isEmpty());

    FAutoSwitch = {mrOk, 40};
    FActions->btnAutoSwitchTimeClick();
    // A new value is sent once and then written to gGlobalList and to the view's text.
    EXPECT_EQ(fnBodies(cPrepareSetPath).size(), 1);
    EXPECT_EQ(gGlobalList->AutoSwitchTime(), 40);
    EXPECT_EQ(FView.FAutoSwitchText, QStringLiteral("40"));
    EXPECT_TRUE(FPopUps.isEmpty());

    // A transport reset on the settings path makes the save fail: the global value keeps 40 and a
    // popup says nothing changed.
    FLink.FSimulator.prScript(cPrepareSetPath, TSimReply::fnReset());
    FAutoSwitch = {mrOk, 50};
    FActions->btnAutoSwitchTimeClick();
    EXPECT_EQ(gGlobalList->AutoSwitchTime(), 40);
    EXPECT_EQ(FPopUps, QStringList{QStringLiteral("|예약주문 자동전환 시간이 변경되지 않았습니다.")});
}

} // namespace
