/*
 * Tests that a thread taking queued service notices sends each one by its service code to the
 * right step: new or merged orders, popups or sounds, ticket cancels or a rejection. A simulator
 * serves the order detail, accept and other requests, and recording sounds, receipts and a
 * recording window let the tests count what each notice caused. The fixture builds the thread on a
 * link of callbacks that count calls and forward orders to a real store. Later suites cover
 * auto-accept on arrival, giving up on detail requests, the idle and pause steps of the thread's
 * loop, and decoding of agency names.
 */
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Order/uOrderQueThread.h"
#include "Agent/Order/uOrderStore.h"
#include "OrderTestSupport.h"
#include "tests/Server/SimulatorFixture.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

// The order detail request path: the give-up tests make it fail and count the requests sent to it.
const QString cDetailPath = QStringLiteral("/o2o/shop/pu/requestOrderDetail");

// Wraps a body in the notice shape the thread parses, a "dataHeader" holding "serviceCode" plus a
// "dataBody" object, as compact JSON text.
QString fnNotice(const QString& code, const QJsonObject& body)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("dataHeader"),
                                                        QJsonObject{{QStringLiteral("serviceCode"), code}}},
                                                       {QStringLiteral("dataBody"), body}})
                                 .toJson(QJsonDocument::Compact));
}

// Body of a new order notice (OTSIFFMT0003). The dispatch cases show cncl_yn "0" stored as new,
// "1" merged as a modify, and "2" rejected; present_time must be a full timestamp.
QJsonObject fnNewOrderBody(const QString& ordNo, const QString& cnclYn = QStringLiteral("0"))
{
    return QJsonObject{{QStringLiteral("present_time"), QStringLiteral("20240105123456")},
                       {QStringLiteral("patsto_no"), QStringLiteral("P0001")},
                       {QStringLiteral("ord_dt"), QStringLiteral("20240105")},
                       {QStringLiteral("ord_tp_cd"), QStringLiteral("01")},
                       {QStringLiteral("ord_no"), ordNo},
                       {QStringLiteral("cncl_yn"), cnclYn},
                       {QStringLiteral("cncl_dttm"), QString()},
                       {QStringLiteral("regl_cust_yn"), QStringLiteral("N")}};
}

// Fuller order body for the 0005 to 0008 notices; pickup_req_tm and acpt_chan_div_cd are the
// values the merge test reads back from the modified order.
QJsonObject fnOrderBody(const QString& ordNo)
{
    return QJsonObject{{QStringLiteral("patsto_no"), QStringLiteral("P0001")},
                       {QStringLiteral("ord_dt"), QStringLiteral("20240105")},
                       {QStringLiteral("ord_tp_cd"), QStringLiteral("01")},
                       {QStringLiteral("ord_no"), ordNo},
                       {QStringLiteral("cncl_yn"), QStringLiteral("0")},
                       {QStringLiteral("cook_cmpt_expt_tm"), QStringLiteral("20")},
                       {QStringLiteral("delv_cmpt_expt_tm"), QStringLiteral("40")},
                       {QStringLiteral("delv_agnt_cd"), QString()},
                       {QStringLiteral("acpt_chan_div_cd"), QStringLiteral("03")},
                       {QStringLiteral("pickup_req_tm"), QStringLiteral("131500")},
                       {QStringLiteral("cncl_reason"), QString()},
                       {QStringLiteral("cncl_message"), QString()}};
}

// Fixture shared by most suites: a running simulator, a per-test environment, a store on recording
// sounds and receipts, and a thread whose link counts every store call.
class OrderQueThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        // Starts the simulator on the fixture files in the source tree; the test stops here, with
        // the error text, if that fails.
        ASSERT_TRUE(FLink.fnStart(QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures"), error))
            << error.toStdString();
        // The window and the log folder of this test, not the link's.
        prFreeLog();
        gAppDir.prSet(FEnv.FDir.fnPath());
        gMainWindowHandle.store(FEnv.FWindow.fnHandle());
        // A fresh global list for each test, and the mode reset to amPCA, since one dispatch case
        // switches it to amMTC.
        gGlobalList = std::make_unique<TGlobalList>();
        gApplicationMode = amPCA;
        FStore = std::make_unique<TOrderStore>(&FSounds, &FReceipts);
        // The second interval value is 1 here, so the give-up test runs its eleven detail requests
        // quickly; the stop test raises it to 60000 and sees one request before stopping.
        FThread = std::make_unique<TOrderQueThread>(fnLink(), TOrderQueIntervals{1, 1, 10});
    }
    // The thread goes first: its link callbacks call FStore, so freeing the store before the
    // thread could leave a callback using a freed store.
    void TearDown() override
    {
        FThread.reset();
        FStore.reset();
        gGlobalList.reset();
        gApplicationMode = amPCA;
    }

    // Each callback counts its call and then forwards to the store or records its argument, so
    // tests can check both the store effect and how often it was reached.
    TOrderQueLink fnLink()
    {
        TOrderQueLink link;
        link.FSetOrderNewFunc = [this](std::unique_ptr<TOrder>& order) {
            ++FNewCalls;
            return FStore->SetOrderNew(order);
        };
        link.FSetOrderModifyFunc = [this](std::unique_ptr<TOrder>& order) {
            ++FModifyCalls;
            // The last modified order's number, pickup time and channel, kept for the merge test
            // to read after each notice.
            FLastModified = order->FOrdNo;
            FLastPickupReqTm = order->FPickupReqTm;
            FLastChannel = order->FAcptChanDivCd;
            return FStore->SetOrderModify(order);
        };
        link.FOnDetailGiveUpProc = [this](const QString& ordNo) { FGivenUp.append(ordNo); };
        // Recorded as "patsto/ticket", for example "P0002/T9".
        link.FAsyncCancelMealTicketProc = [this](const QString& patstoNo, const QString& ticket) {
            FCancelledTickets.append(patstoNo + QLatin1Char('/') + ticket);
        };
        link.FSounds = &FSounds;
        return link;
    }

    // The fixture order under another number, with its base values changed.
    void prBook(const QString& ordNo, const std::function<void(QJsonObject&)>& change = {})
    {
        // Copies the fixture order O240105001 from the simulator's book; it must exist, as the
        // result is dereferenced unchecked.
        QJsonObject order = *FLink.FSimulator.fnOrderBook().fnOrder(QStringLiteral("O240105001"));
        QJsonObject baseInfo = order.value(QStringLiteral("baseInfo")).toObject();
        baseInfo.insert(QStringLiteral("ord_no"), ordNo);
        // Runs after ord_no is set, so a change can alter any other base value.
        if (change)
            change(baseInfo);
        order.insert(QStringLiteral("baseInfo"), baseInfo);
        QString error;
        // An ASSERT in a void helper ends only the helper, not the calling test.
        ASSERT_TRUE(FLink.FSimulator.fnOrderBook().fnAddOrder(order, error)) << error.toStdString();
    }

    TOrderEnvironment FEnv;
    TSimulatorLink FLink;
    TRecordingSounds FSounds;
    TRecordingReceipts FReceipts;
    std::unique_ptr<TOrderStore> FStore;
    std::unique_ptr<TOrderQueThread> FThread;
    int FNewCalls = 0;
    int FModifyCalls = 0;
    QString FLastModified;
    QString FLastPickupReqTm;
    QString FLastChannel;
    QStringList FGivenUp;
    QStringList FCancelledTickets;
};

// Dispatch -----------------------------------------------------------------------

struct TDispatchCase
{
    // Case name, shown by gtest in place of the struct's bytes.
    const char* FName;
    QString FCode;
    std::function<QJsonObject()> FBody;
    // What ParsingJSONAndInsertData must return for this notice.
    bool FResult;
    // How many times the new and modify callbacks must be reached.
    int FNewCalls;
    int FModifyCalls;
    int FMsg;           // a message the main window must get once (0: none checked)
    QString FMsgText;   // its text, when it carries one
    // How many times the rider arriving sound (stRiderArrSoon) must play for O240105001.
    int FRiderSounds;
    // Runs the case in amMTC mode instead of amPCA.
    bool FMealTicketsOnly = false;
};

void PrintTo(const TDispatchCase& c, std::ostream* os)
{
    *os << c.FName;
}

class OrderQueDispatchTest : public OrderQueThreadTest, public ::testing::WithParamInterface<TDispatchCase>
{
};

// Delivery state body; with numbers false, the store and order codes are left out, and the state 9
// case then plays no sound at all.
QJsonObject fnDelivery(const QString& state, const QString& message, bool numbers = true)
{
    QJsonObject body{{QStringLiteral("stateCode"), state}, {QStringLiteral("notiMsg"), message}};
    if (numbers) {
        body.insert(QStringLiteral("posStoreCode"), QStringLiteral("P0001"));
        body.insert(QStringLiteral("posOrderCode"), QStringLiteral("O240105001"));
    }
    return body;
}

TEST_P(OrderQueDispatchTest, CodeLeadsToItsStoreCallsMessagesAndSounds)
{
    const TDispatchCase& c = GetParam();
    // Set before the parse, so the mode applies to this notice.
    if (c.FMealTicketsOnly)
        gApplicationMode = amMTC;
    EXPECT_EQ(FThread->ParsingJSONAndInsertData(fnNotice(c.FCode, c.FBody())), c.FResult);
    EXPECT_EQ(FNewCalls, c.FNewCalls);
    EXPECT_EQ(FModifyCalls, c.FModifyCalls);
    // A case with FMsg 0 does not check the window at all; it does not prove no message was
    // posted.
    if (c.FMsg != 0) {
        EXPECT_EQ(FEnv.FWindow.fnCount(c.FMsg, c.FMsgText), 1);
    }
    // Always checked, for the order number fnDelivery names, so every case other than the sound
    // case proves no rider sound played.
    EXPECT_EQ(FSounds.fnPlayCount(QStringLiteral("O240105001"), stRiderArrSoon), c.FRiderSounds);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, OrderQueDispatchTest,
    ::testing::Values(
        TDispatchCase{"NewOrderStoredAsNew", QStringLiteral("OTSIFFMT0003"),
                      [] { return fnNewOrderBody(QStringLiteral("O240105001")); }, true, 1, 0, WM_REFRESHALLORDER, {}, 0},
        TDispatchCase{"CustomerCancelMerged", QStringLiteral("OTSIFFMT0003"),
                      [] { return fnNewOrderBody(QStringLiteral("O240105001"), QStringLiteral("1")); }, true, 0, 1,
                      WM_REFRESHALLORDER, {}, 0},
        TDispatchCase{"OtherCancelFlagFails", QStringLiteral("OTSIFFMT0003"),
                      [] { return fnNewOrderBody(QStringLiteral("O240105001"), QStringLiteral("2")); }, false, 0, 0, 0, {}, 0},
        TDispatchCase{"BadPresentTimeFails", QStringLiteral("OTSIFFMT0003"),
                      [] {
                          QJsonObject body = fnNewOrderBody(QStringLiteral("O240105001"));
                          // Shortening present_time to "2024" fails the whole notice before any
                          // store call.
                          body.insert(QStringLiteral("present_time"), QStringLiteral("2024"));
                          return body;
                      },
                      false, 0, 0, 0, {}, 0},
        TDispatchCase{"AcceptedMerged", QStringLiteral("OTSIFFMT0005"), [] { return fnOrderBody(QStringLiteral("O240105001")); },
                      true, 0, 1, WM_REFRESHALLORDER, {}, 0},
        TDispatchCase{"AgencyCalledMerged", QStringLiteral("OTSIFFMT0006"),
                      [] { return fnOrderBody(QStringLiteral("O240105001")); }, true, 0, 1, 0, {}, 0},
        TDispatchCase{"CancelledMerged", QStringLiteral("OTSIFFMT0007"), [] { return fnOrderBody(QStringLiteral("O240105001")); },
                      true, 0, 1, 0, {}, 0},
        TDispatchCase{"AgencyCallCancelledMerged", QStringLiteral("OTSIFFMT0008"),
                      [] { return fnOrderBody(QStringLiteral("O240105001")); }, true, 0, 1, 0, {}, 0},
        TDispatchCase{"MissingKeyFails", QStringLiteral("OTSIFFMT0008"),
                      [] { return QJsonObject{{QStringLiteral("ord_no"), QStringLiteral("O240105001")}}; }, false, 0, 0, 0, {}, 0},
        TDispatchCase{"DeliveryStateMerged", QStringLiteral("OTSIFFMT9011"),
                      [] { return fnDelivery(QStringLiteral("3"), QString()); }, true, 0, 1, 0, {}, 0},
        TDispatchCase{"DeliveryState8LoggedOnly", QStringLiteral("OTSIFFMT9011"),
                      [] { return fnDelivery(QStringLiteral("8"), QString()); }, true, 0, 0, 0, {}, 0},
        TDispatchCase{"RiderArrivingSoundOnly", QStringLiteral("OTSIFFMT9011"),
                      [] { return fnDelivery(QStringLiteral("9"), QString()); }, true, 0, 0, 0, {}, 1},
        TDispatchCase{"WithoutNumbersNothing", QStringLiteral("OTSIFFMT9011"),
                      [] { return fnDelivery(QStringLiteral("9"), QString(), false); }, true, 0, 0, 0, {}, 0},
        TDispatchCase{"OtherStatePopupThenMerge", QStringLiteral("OTSIFFMT9011"),
                      [] { return fnDelivery(QStringLiteral("10"), QStringLiteral("배차 취소")); }, true, 0, 1,
                      WM_CANCELDELIVERY, QStringLiteral("10\n배차 취소"), 0},
        TDispatchCase{"BossNotice", QStringLiteral("OTSIFFMT0999"),
                      [] { return QJsonObject{{QStringLiteral("notiMsg"), QStringLiteral("<b>공지</b>")}}; }, true, 0, 0,
                      WM_BOSSNOTIFICATION, QStringLiteral("<b>공지</b>"), 0},
        TDispatchCase{"AgencyListPosted", QStringLiteral("OTSIFFMT0099"),
                      [] { return QJsonObject{{QStringLiteral("list_size"), QStringLiteral("0")}}; }, true, 0, 0,
                      WM_REGDELIVERYAGENT, {}, 0},
        TDispatchCase{"UnknownCodeFails", QStringLiteral("OTSIFFMT4242"), [] { return QJsonObject(); }, false, 0, 0, 0, {}, 0},
        TDispatchCase{"MealTicketsOnlyDropsOrders", QStringLiteral("OTSIFFMT0003"),
                      [] { return fnNewOrderBody(QStringLiteral("O240105001")); }, false, 0, 0, 0, {}, 0, true},
        TDispatchCase{"MealTicketsOnlyTakesTicketCancel", QStringLiteral("OPFIFFMT0002"),
                      [] {
                          // In amMTC mode an order notice is rejected, but this ticket cancel is
                          // still taken and returns true.
                          return QJsonObject{{QStringLiteral("meal_tckt_no"), QStringLiteral("T1")},
                                             {QStringLiteral("patsto_no"), QStringLiteral("P0001")}};
                      },
                      true, 0, 0, 0, {}, 0, true}),
    [](const ::testing::TestParamInfo<TDispatchCase>& info) { return std::string(info.param.FName); });

// A notice whose "dataBody" is missing or no object is a failed body read for
// every code that reads one, never an empty body: an empty agency notice
// would clear every agency.
struct TNoBodyCase
{
    const char* FName;
    QString FCode;
    // Raw JSON text placed after "dataBody":, or null to leave the member out.
    const char* FBody;  // the raw "dataBody" member, null for none
};

void PrintTo(const TNoBodyCase& c, std::ostream* os)
{
    *os << c.FName;
}

class OrderQueNoBodyTest : public OrderQueThreadTest, public ::testing::WithParamInterface<TNoBodyCase>
{
};

TEST_P(OrderQueNoBodyTest, IsABodyFailureWithNothingStoredOrPosted)
{
    const TNoBodyCase& c = GetParam();
    // Built by hand because fnNotice always writes an object body; here the body member may be
    // missing, text, an array, null or a number.
    QString text = QStringLiteral(R"({"dataHeader":{"serviceCode":"%1"})").arg(c.FCode);
    if (c.FBody)
        text += QStringLiteral(R"(,"dataBody":)") + QString::fromUtf8(c.FBody);
    text += QLatin1Char('}');
    // Besides returning false, the notice must store nothing, post nothing and cancel no ticket.
    EXPECT_FALSE(FThread->ParsingJSONAndInsertData(text));
    EXPECT_EQ(FNewCalls + FModifyCalls, 0);
    EXPECT_TRUE(FEnv.FWindow.fnMessages().empty());
    EXPECT_TRUE(FCancelledTickets.isEmpty());
    // The error line must name the code's own process step and appear exactly once; on a mismatch
    // the whole log is printed.
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral("[ERROR]      - \"uOrderQueThread.%1Process | 응답 본문 정보를 구문 분석하는 "
                                             "동안 오류가 발생했습니다.\"")
                                  .arg(c.FCode)),
              1)
        << FEnv.fnLog().toStdString();
}

// The agency list code gets three cases, missing, text and null, since each is a separate way for
// the body read to fail.
INSTANTIATE_TEST_SUITE_P(
    Codes, OrderQueNoBodyTest,
    ::testing::Values(TNoBodyCase{"NewOrderWithoutBody", QStringLiteral("OTSIFFMT0003"), nullptr},
                      TNoBodyCase{"AcceptedWithTextBody", QStringLiteral("OTSIFFMT0005"), R"("O240105001")"},
                      TNoBodyCase{"DeliveryStateWithArrayBody", QStringLiteral("OTSIFFMT9011"), "[]"},
                      TNoBodyCase{"AgencyListWithoutBody", QStringLiteral("OTSIFFMT0099"), nullptr},
                      TNoBodyCase{"AgencyListWithTextBody", QStringLiteral("OTSIFFMT0099"), R"("list_size=0")"},
                      TNoBodyCase{"AgencyListWithNullBody", QStringLiteral("OTSIFFMT0099"), "null"},
                      TNoBodyCase{"BossNoticeWithNumberBody", QStringLiteral("OTSIFFMT0999"), "7"},
                      TNoBodyCase{"PrepareTimesWithoutBody", QStringLiteral("OTSIFFMT7001"), nullptr},
                      TNoBodyCase{"TicketCancelWithTextBody", QStringLiteral("OPFIFFMT0002"), R"("T1")"}),
    [](const ::testing::TestParamInfo<TNoBodyCase>& info) { return std::string(info.param.FName); });

// Three notices in a row, each checked for the values it hands on.
TEST_F(OrderQueThreadTest, NoticeValuesReachTheMergedOrder)
{
    // An agency call notice (0006) must pass its pickup_req_tm to the modified order.
    ASSERT_TRUE(FThread->ParsingJSONAndInsertData(fnNotice(QStringLiteral("OTSIFFMT0006"), fnOrderBody(QStringLiteral("O240105001")))));
    EXPECT_EQ(FLastPickupReqTm, QStringLiteral("131500"));
    QJsonObject body = fnOrderBody(QStringLiteral("O240105001"));
    // The channel is changed to "01" so the check shows it comes from this notice, not from the
    // earlier merge.
    body.insert(QStringLiteral("acpt_chan_div_cd"), QStringLiteral("01"));
    ASSERT_TRUE(FThread->ParsingJSONAndInsertData(fnNotice(QStringLiteral("OTSIFFMT0005"), body)));
    EXPECT_EQ(FLastChannel, QStringLiteral("01"));
    // A ticket cancel in the default amPCA mode also reaches the cancel callback, with the store
    // number taken from the notice.
    ASSERT_TRUE(FThread->ParsingJSONAndInsertData(fnNotice(
        QStringLiteral("OPFIFFMT0002"), QJsonObject{{QStringLiteral("meal_tckt_no"), QStringLiteral("T9")},
                                                    {QStringLiteral("patsto_no"), QStringLiteral("P0002")}})));
    EXPECT_EQ(FCancelledTickets, QStringList{QStringLiteral("P0002/T9")});
}

// State 21 must post a pickup time popup after the first refresh, with the order's service values
// escaped as HTML.
TEST_F(OrderQueThreadTest, PickupTimePopupEscapesServiceTextAndFollowsTheRefresh)
{
    // A booked order whose id and pickup time hold HTML markup.
    prBook(QStringLiteral("O240105777"), [](QJsonObject& baseInfo) {
        baseInfo.insert(QStringLiteral("ord_id"), QStringLiteral("A<b>&C"));
        baseInfo.insert(QStringLiteral("delv_pickup_expt_tm"), QStringLiteral("<i>1230</i>"));
    });
    QJsonObject body = fnDelivery(QStringLiteral("21"), QString());
    // Points the notice at the booked order instead of the default O240105001.
    body.insert(QStringLiteral("posOrderCode"), QStringLiteral("O240105777"));
    ASSERT_TRUE(FThread->ParsingJSONAndInsertData(fnNotice(QStringLiteral("OTSIFFMT9011"), body)));
    const std::vector<TRecordingWindow::TMessage> messages = FEnv.FWindow.fnMessages();
    int refreshAt = -1;
    int popupAt = -1;
    QString html;
    // refreshAt keeps the first refresh; popupAt and html keep the last popup.
    for (size_t i = 0; i < messages.size(); ++i) {
        if (messages[i].Msg == WM_REFRESHALLORDER && refreshAt < 0)
            refreshAt = static_cast<int>(i);
        if (messages[i].Msg == WM_CHANGEPICKUPTIME) {
            popupAt = static_cast<int>(i);
            html = messages[i].Text;
        }
    }
    ASSERT_GE(popupAt, 0);
    // Fails too if no refresh was posted, since refreshAt stays -1 then.
    EXPECT_LT(refreshAt, popupAt);
    // The id text must appear with <, > and & turned into entities, and no raw <i> tag may appear.
    EXPECT_TRUE(html.contains(QStringLiteral("주문번호 : A&lt;b&gt;&amp;C"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;i&gt;1230&lt;/i&gt;")));
    EXPECT_FALSE(html.contains(QStringLiteral("<i>")));
}

// Acceptance on arrival -----------------------------------------------------------

struct TArrivalCase
{
    const char* FName;
    std::function<void(QJsonObject&)> FOrder;
    // A result code the simulator sends for the accept request; empty keeps the book's success
    // reply.
    QString FScriptedCode;  // empty: the book accepts with "0000"
    bool FAccepted;
    // The delv_agnt_cd the accept request must carry; empty where no agency is sent.
    QString FAgency;        // the agency the acceptance named
    // The sound that must play once when the order is accepted.
    TSoundType FSound;
};

void PrintTo(const TArrivalCase& c, std::ostream* os)
{
    *os << c.FName;
}

class OrderArrivalTest : public OrderQueThreadTest, public ::testing::WithParamInterface<TArrivalCase>
{
};

TEST_P(OrderArrivalTest, AcceptedOnArrivalWithReceiptsQueuedOnce)
{
    const TArrivalCase& c = GetParam();
    const QString ordNo = QStringLiteral("O240105100");
    // Books the order under a new number, changed by the case, so the detail request finds it.
    prBook(ordNo, c.FOrder);
    if (!c.FScriptedCode.isEmpty())
        FLink.FSimulator.fnOrderBook().prScriptResult(ordNo, QStringLiteral("accept"),
                                                      TSimReply::fnResultCode(c.FScriptedCode, QStringLiteral("대행 실패")));
    // Auto accept on, with AG77 as the agency to name in the accept request.
    FThread->SetAutoOrder(true);
    FThread->SetAutoOrderDelvAgentCd(QStringLiteral("AG77"));
    ASSERT_TRUE(FThread->ParsingJSONAndInsertData(fnNotice(QStringLiteral("OTSIFFMT0003"), fnNewOrderBody(ordNo))));

    const std::unique_ptr<TOrder> stored = FStore->GetOrder(ordNo);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->FAutoAcceptYN, c.FAccepted);
    // An accepted order stands at status 20; a refused one stays at 10.
    EXPECT_EQ(stored->OrdProgStatCd(), c.FAccepted ? QStringLiteral("20") : QStringLiteral("10"));
    // Orders with OwnerDelvYN go to the own-delivery accept path; all others to the plain accept
    // path. Either way exactly one accept request is expected.
    const QList<TSimRequest> accepts = FLink.FSimulator.fnRequests(
        stored->OwnerDelvYN() ? QStringLiteral("/o2o/shop/pu/requestPokaDelvOrderAccept") : QStringLiteral("/o2o/shop/pu/requestOrderAccept"));
    ASSERT_EQ(accepts.size(), 1);
    EXPECT_EQ(accepts.last().FJson.object().value(QStringLiteral("dataBody")).toObject().value(QStringLiteral("delv_agnt_cd")).toString(),
              c.FAgency);
    EXPECT_EQ(FSounds.fnOnceCount(ordNo, c.FSound), c.FAccepted ? 1 : 0);
    // The 9986 reply still counts as accepted, but the window must get the delivery call error
    // text once.
    if (c.FScriptedCode == QLatin1String("9986")) {
        EXPECT_EQ(FEnv.FWindow.fnCount(WM_DELIVERYCALLERROR,
                                       QStringLiteral("접수 처리되었습니다./주문접수만 진행합니다.\r\n배달 대행을 수동으로 호출해 주세요.")),
                  1);
    }

    // The acceptance's own merge queues the receipts: the service's notice
    // of it may never come, and when it does it queues nothing more.
    EXPECT_EQ(FReceipts.fnCount(ordNo), c.FAccepted ? 1 : 0);
    // Two accept notices for the same order: the receipt count must not move from what the
    // acceptance itself queued.
    ASSERT_TRUE(FThread->ParsingJSONAndInsertData(fnNotice(QStringLiteral("OTSIFFMT0005"), fnOrderBody(ordNo))));
    ASSERT_TRUE(FThread->ParsingJSONAndInsertData(fnNotice(QStringLiteral("OTSIFFMT0005"), fnOrderBody(ordNo))));
    EXPECT_EQ(FReceipts.fnCount(ordNo), c.FAccepted ? 1 : 0);
}

// Three cases change a single base value to stand for an own fleet, a test order or a robot store;
// each is accepted with no agency sent.
INSTANTIATE_TEST_SUITE_P(
    Orders, OrderArrivalTest,
    ::testing::Values(
        TArrivalCase{"Accepted", {}, {}, true, QStringLiteral("AG77"), stDelivery},
        TArrivalCase{"AgencyNotCalled", {}, QStringLiteral("9986"), true, QStringLiteral("AG77"), stDelivery},
        TArrivalCase{"Refused", {}, QStringLiteral("8003"), false, QStringLiteral("AG77"), stDelivery},
        TArrivalCase{"OwnFleetWithoutAgency",
                     [](QJsonObject& b) { b.insert(QStringLiteral("delv_tp_cd"), QStringLiteral("02")); }, {}, true,
                     QString(), stOwnerDelivery},
        TArrivalCase{"TestOrderWithoutAgency",
                     [](QJsonObject& b) { b.insert(QStringLiteral("setl_dt"), QStringLiteral("99990105")); }, {}, true,
                     QString(), stDelivery},
        TArrivalCase{"RobotWithoutAgency",
                     [](QJsonObject& b) { b.insert(QStringLiteral("robot_delv_patsto_yn"), QStringLiteral("1")); }, {},
                     true, QString(), stDelivery}),
    [](const ::testing::TestParamInfo<TArrivalCase>& info) { return std::string(info.param.FName); });

// Give-up ------------------------------------------------------------------------

TEST_F(OrderQueThreadTest, DetailFailingElevenTimesIsReportedOnce)
{
    // A standing HTTP 500 makes every detail request fail.
    FLink.FSimulator.prSetStanding(cDetailPath, TSimReply::fnHttpError(500));
    EXPECT_FALSE(FThread->ParsingJSONAndInsertData(fnNotice(QStringLiteral("OTSIFFMT0003"), fnNewOrderBody(QStringLiteral("O240105001")))));
    // Eleven detail requests before giving up, then one give-up call and one log line naming the
    // code and order number.
    EXPECT_EQ(FLink.FSimulator.fnRequests(cDetailPath).size(), 11);
    EXPECT_EQ(FGivenUp, QStringList{QStringLiteral("O240105001")});
    EXPECT_EQ(FNewCalls, 0);
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral("OTSIFFMT0003, 주문번호 : O240105001")), 1);
}

// The second interval is raised to 60000 so the thread is waiting between retries when the stop
// comes.
TEST_F(OrderQueThreadTest, StoppingDuringRetriesReportsNothing)
{
    FLink.FSimulator.prSetStanding(cDetailPath, TSimReply::fnHttpError(500));
    QStringList queue{fnNotice(QStringLiteral("OTSIFFMT0003"), fnNewOrderBody(QStringLiteral("O240105001")))};
    TOrderQueLink link = fnLink();
    std::mutex lock;
    // The thread calls this from its own thread, so the queue is read under the lock.
    link.FOnPopOrderQueProc = [&](QString& text) {
        std::lock_guard guard(lock);
        text = queue.isEmpty() ? QString() : queue.takeFirst();
    };
    FThread = std::make_unique<TOrderQueThread>(link, TOrderQueIntervals{1, 60000, 10});
    FThread->prStart();
    // Waits until the first detail request has gone out before stopping.
    ASSERT_TRUE(fnWaitUntil([this] { return !FLink.FSimulator.fnRequests(cDetailPath).isEmpty(); }));
    FThread->prStop();
    // A stop during the retries ends them: no give-up is reported and no second request is sent.
    EXPECT_TRUE(FGivenUp.isEmpty());
    EXPECT_EQ(FLink.FSimulator.fnRequests(cDetailPath).size(), 1);
}

// Main loop ----------------------------------------------------------------------

// A queue the test fills, and every look of the thread at it and every wait
// of its loop, in the order they came.
class OrderQueLoopTest : public OrderQueThreadTest
{
protected:
    // Same link as the fixture's, but every queue look and every wait is written to FSteps, in the
    // order they happen.
    TOrderQueLink fnLoopLink()
    {
        TOrderQueLink link = fnLink();
        link.FOnPopOrderQueProc = [this](QString& text) {
            std::lock_guard guard(FLock);
            text = FQueue.isEmpty() ? QString() : FQueue.takeFirst();
            FSteps << (text.isEmpty() ? QStringLiteral("look, empty") : QStringLiteral("look, message"));
        };
        // A wait with TEvent::cInfinite is recorded as a sleep, any other as a pause of its
        // length; the real wait then follows.
        link.FWaitProc = [this](TEvent& event, uint32_t timeoutMs) {
            {
                // The lock is released before waiting, so the test can read the steps and queue
                // messages while the thread waits.
                std::lock_guard guard(FLock);
                FSteps << (timeoutMs == TEvent::cInfinite ? QStringLiteral("sleep")
                                                          : QStringLiteral("pause %1 ms").arg(timeoutMs));
            }
            return event.fnWaitFor(timeoutMs);
        };
        return link;
    }
    // Queues a boss notice, so each one handled posts a WM_BOSSNOTIFICATION the test can count.
    void prQueue(const QString& notiMsg)
    {
        std::lock_guard guard(FLock);
        FQueue << fnNotice(QStringLiteral("OTSIFFMT0999"), QJsonObject{{QStringLiteral("notiMsg"), notiMsg}});
    }
    qsizetype fnStepCount()
    {
        std::lock_guard guard(FLock);
        return FSteps.size();
    }
    std::string fnSteps()
    {
        std::lock_guard guard(FLock);
        return FSteps.join(QStringLiteral("; ")).toStdString();
    }
    qsizetype fnQueued()
    {
        std::lock_guard guard(FLock);
        return FQueue.size();
    }

    std::mutex FLock;
    QStringList FQueue;
    QStringList FSteps;
};

// An empty queue is looked at once, then the thread sleeps until a message
// is queued; each message is still followed by the pause, and the stop
// ends the sleep without a further look.
TEST_F(OrderQueLoopTest, IdleThreadLooksAtItsQueueAgainOnlyWhenAMessageIsQueued)
{
    // The first interval, 100, shows up as "pause 100 ms" after each handled message.
    FThread = std::make_unique<TOrderQueThread>(fnLoopLink(), TOrderQueIntervals{100, 1, 10});
    FThread->prStart();
    ASSERT_TRUE(fnWaitUntil([this] { return fnStepCount() >= 2; }));
    EXPECT_EQ(fnSteps(), "look, empty; sleep");

    prQueue(QStringLiteral("first"));
    prQueue(QStringLiteral("second"));
    // Wakes the thread from its sleep after both messages are queued.
    FThread->prMessageQueued();
    // Eight steps: the first two, then a look and pause for each message, an empty look, and a new
    // sleep.
    ASSERT_TRUE(fnWaitUntil([this] { return fnStepCount() >= 8; }));
    EXPECT_EQ(fnSteps(), "look, empty; sleep; look, message; pause 100 ms; look, message; pause 100 ms; "
                         "look, empty; sleep");
    EXPECT_EQ(FEnv.FWindow.fnCount(WM_BOSSNOTIFICATION), 2);

    FThread->prStop();
    // The stop must end the sleep without adding a ninth step.
    EXPECT_EQ(fnStepCount(), 8) << "the stop looked at the queue again";
}

// A stop during the pause ends it at once; what is still queued stays there.
TEST_F(OrderQueLoopTest, StopDuringThePauseEndsItAndHandlesNothingMore)
{
    prQueue(QStringLiteral("first"));
    prQueue(QStringLiteral("second"));
    // A pause of 600000 ms, so the stop surely comes during the first pause.
    FThread = std::make_unique<TOrderQueThread>(fnLoopLink(), TOrderQueIntervals{600000, 1, 10});
    FThread->prStart();
    ASSERT_TRUE(fnWaitUntil([this] { return fnStepCount() >= 2; }));
    FThread->prStop();
    EXPECT_EQ(fnSteps(), "look, message; pause 600000 ms");
    // The second message is never taken from the queue.
    EXPECT_EQ(fnQueued(), 1);
}

// Agency names --------------------------------------------------------------------

struct TNameCase
{
    const char* FName;
    QString FText;
    // The decoded name, or nullopt where the text must be rejected.
    std::optional<QString> FDecoded;
};

void PrintTo(const TNameCase& c, std::ostream* os)
{
    *os << c.FName;
}

class AgencyNameTest : public ::testing::TestWithParam<TNameCase>
{
};

TEST_P(AgencyNameTest, Decodes)
{
    // Calls fnDecodeDelvBrndNm directly; no fixture is needed.
    EXPECT_EQ(fnDecodeDelvBrndNm(GetParam().FText), GetParam().FDecoded);
}

// "+" is a blank, "%%" a percent sign, %XX bytes form UTF-8, and backslash or %u units must be
// four hex digits, with surrogates only in valid pairs. A lone surrogate, cut-off UTF-8, a stray
// "%" or a short unit all reject the name.
INSTANTIATE_TEST_SUITE_P(
    Names, AgencyNameTest,
    ::testing::Values(TNameCase{"Plain", QStringLiteral("Fast"), QStringLiteral("Fast")},
                      TNameCase{"PlusIsBlank", QStringLiteral("Fast+Go"), QStringLiteral("Fast Go")},
                      TNameCase{"PercentPercent", QStringLiteral("100%%"), QStringLiteral("100%")},
                      TNameCase{"Utf8Bytes", QStringLiteral("%EB%B0%B0%EB%8B%AC"), QStringLiteral("배달")},
                      TNameCase{"BackslashUnit", QStringLiteral("\\BC30\\B2EC"), QStringLiteral("배달")},
                      TNameCase{"SurrogatePair", QStringLiteral("%uD83D%uDE80"), QString::fromUtf8("\xF0\x9F\x9A\x80")},
                      TNameCase{"LoneHighSurrogate", QStringLiteral("%uD83Dx"), std::nullopt},
                      TNameCase{"LoneLowSurrogate", QStringLiteral("%uDE80"), std::nullopt},
                      TNameCase{"BadUtf8", QStringLiteral("%EB%B0"), std::nullopt},
                      TNameCase{"StrayPercent", QStringLiteral("50%"), std::nullopt},
                      TNameCase{"ShortUnit", QStringLiteral("\\BC3"), std::nullopt}),
    [](const ::testing::TestParamInfo<TNameCase>& info) { return std::string(info.param.FName); });

TEST_F(OrderQueThreadTest, AgencyListCarriesDecodedNamesOrFailsWhole)
{
    const QJsonObject good{{QStringLiteral("list_size"), QStringLiteral("1")},
                           {QStringLiteral("delv_brnd_nm1"), QStringLiteral("\\BC30%20Go")},
                           {QStringLiteral("delv_agnt_cd1"), QStringLiteral("A1")}};
    ASSERT_TRUE(FThread->ParsingJSONAndInsertData(fnNotice(QStringLiteral("OTSIFFMT0099"), good)));
    EXPECT_EQ(FEnv.FWindow.fnCount(WM_REGDELIVERYAGENT), 1);
    QJsonObject bad = good;
    // A single lone surrogate in one name fails the whole list, so the window count stays at 1.
    bad.insert(QStringLiteral("delv_brnd_nm1"), QStringLiteral("%uD800"));
    EXPECT_FALSE(FThread->ParsingJSONAndInsertData(fnNotice(QStringLiteral("OTSIFFMT0099"), bad)));
    EXPECT_EQ(FEnv.FWindow.fnCount(WM_REGDELIVERYAGENT), 1) << "a failed list posts nothing";
}

} // namespace
