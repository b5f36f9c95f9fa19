#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Server/uCheckKitchenPrinterMenuLinkThread.h"
#include "SimulatorFixture.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

using namespace std::chrono_literals;

const QString cMenuIdListPath = QStringLiteral("/o2o/shop/me/requestMenuIdList");
const QString cNotUsed = QStringLiteral("주방 프린터 메뉴 연결 미사용!");
const QString cDeleted = QStringLiteral("주방 프린터에 연결된 메뉴 중 삭제된 메뉴가 있습니다.");
const QString cUnlinked = QStringLiteral("주방 프린터에 연결되지 않은 메뉴가 있습니다.");
const QString cAllLinked = QStringLiteral("주방 프린터에 전체 메뉴가 연결되어 있습니다.");

// The log holds the NOTICE line of the text, whole: the time stamp, the
// level, and the text alone in its quotes.
bool fnHasNoticeLine(const QString& log, const QString& text)
{
    return log.contains(QStringLiteral("] - [NOTICE]     - \"") + text + QStringLiteral("\"\r\n"));
}

QJsonObject fnMenu(const char* menuId, const char* mealTicket = "0")
{
    return {{QStringLiteral("patsto_no"), QStringLiteral(" P1 ")},
            {QStringLiteral("menu_id"), QString::fromLatin1(menuId)},
            {QStringLiteral("meal_tckt_menu_yn"), QString::fromLatin1(mealTicket)}};
}

// A kitchen slot limited to the given menus of shop P1.
TPrinterSetting fnKitchenSlot(const QStringList& menuIds, bool useLinks = true)
{
    TPrinterSetting slot;
    slot.UsePrinter = true;
    slot.DeliCheck_Kitchen = true;
    slot.MenuLinkYN = useLinks;
    for (const QString& menuId : menuIds)
        slot.MenuLinkList.append({QStringLiteral("P1"), menuId});
    return slot;
}

QStringList fnLinkedMenus(int slotIndex)
{
    QStringList menuIds;
    const QList<TPrinterSetting> slots = gGlobalList->PrinterList();
    for (const TPrinterMenuLink& link : slots.at(slotIndex).MenuLinkList)
        menuIds << link.MenuID;
    return menuIds;
}

class MenuLinkCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FLink.fnStart(QString(), error)) << error.toStdString();
        gGlobalList = std::make_unique<TGlobalList>();
        gBizRegNo.prSet(QStringLiteral("12345678900001"));
    }
    void TearDown() override
    {
        FCheck.reset();
        gGlobalList.reset();
    }

    void prSetMenus(const QJsonArray& menus) { FLink.FSimulator.fnOrderBook().prSetMenus(menus); }

    // Starts a check and waits for its closing banner message; hands back
    // every message the target received.
    QList<int> fnRunCheck()
    {
        FCheck->prStart(FTarget.fnHandle());
        return fnWaitForBanner();
    }

    QList<int> fnWaitForBanner()
    {
        QList<int> messages;
        const bool ended = fnWaitUntil([&] {
            messages += FTarget.fnTakeMessages();
            return messages.contains(WM_SHOWMENULINKBANNER) || messages.contains(WM_HIDEMENULINKBANNER);
        });
        EXPECT_TRUE(ended) << "no banner message";
        return messages;
    }

    qsizetype fnRequestCount() const { return FLink.FSimulator.fnRequests(cMenuIdListPath).size(); }

    QString fnLog() const
    {
        prFreeLog();
        return fnReadFolderText(FLink.FLink.FDir.fnFile(QStringLiteral("logs")));
    }

    TSimulatorLink FLink;
    TMessageSink FTarget;
    std::unique_ptr<TCheckKitchenPrinterMenuLinkThread> FCheck = std::make_unique<TCheckKitchenPrinterMenuLinkThread>();
};

} // namespace

TEST_F(MenuLinkCheckTest, NoSlotUsingLinksHidesTheBannerWithoutARequest)
{
    // Links are set but switched off, or the slot prints no kitchen sheet.
    TPrinterSetting noKitchen = fnKitchenSlot({QStringLiteral("M1")});
    noKitchen.DeliCheck_Kitchen = false;
    TPrinterSetting unused = fnKitchenSlot({QStringLiteral("M1")});
    unused.UsePrinter = false;
    gGlobalList->SetPrinterList({fnKitchenSlot({QStringLiteral("M1")}, false), noKitchen, unused});
    prSetMenus({fnMenu("M2")});

    EXPECT_EQ(fnRunCheck(), QList<int>{WM_HIDEMENULINKBANNER});
    EXPECT_EQ(fnRequestCount(), 0);
    EXPECT_EQ(fnLinkedMenus(0), QStringList{QStringLiteral("M1")});
    EXPECT_TRUE(fnHasNoticeLine(fnLog(), cNotUsed));
}

TEST_F(MenuLinkCheckTest, EachFailureLeavesTheLinksAndHidesTheBanner)
{
    struct TFault
    {
        const char* FName;
        TSimReply FReply;
        QString FLogText;  // empty: none expected
    };
    const QString headText = QStringLiteral("응답 헤더 정보를 구문 분석하는 동안 오류가 발생했습니다.");
    const QString bodyText = QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.");
    const TFault faults[] = {
        {"HTTP 500", TSimReply::fnHttpError(500), QStringLiteral("메뉴 목록을 가져오지 못했습니다.")},
        {"blank", TSimReply::fnBlank(), QStringLiteral("메뉴 목록을 가져오지 못했습니다.")},
        {"broken JSON", TSimReply::fnBrokenJson(), QStringLiteral("응답 전문을 파싱하는 동안 오류가 발생했습니다.")},
        {"no dma_error", TSimReply::fnRaw(R"({"dlt_menuIdList":[]})"), headText},
        {"no resultMsg", TSimReply::fnRaw(R"({"dma_error":{"result":"S","resultCode":"000"},"dlt_menuIdList":[]})"),
         headText},
        {"code 001", TSimReply::fnRaw(R"({"dma_error":{"result":"F","resultCode":"001","resultMsg":""},"dlt_menuIdList":[]})"),
         QString()},
        {"no list", TSimReply::fnRaw(R"({"dma_error":{"result":"S","resultCode":"000","resultMsg":""}})"), bodyText},
        {"list of texts", TSimReply::fnRaw(R"({"dma_error":{"result":"S","resultCode":"000","resultMsg":""},"dlt_menuIdList":["M1"]})"),
         bodyText},
    };
    gGlobalList->SetPrinterList({fnKitchenSlot({QStringLiteral("M1"), QStringLiteral("M9")})});
    for (const TFault& fault : faults) {
        SCOPED_TRACE(fault.FName);
        FLink.FSimulator.prScript(cMenuIdListPath, fault.FReply);
        EXPECT_EQ(fnRunCheck(), QList<int>{WM_HIDEMENULINKBANNER});
        EXPECT_EQ(fnLinkedMenus(0), (QStringList{QStringLiteral("M1"), QStringLiteral("M9")}));
        const QString log = fnLog();
        EXPECT_TRUE(fnHasNoticeLine(log, cNotUsed));
        EXPECT_FALSE(log.contains(cDeleted));
        if (!fault.FLogText.isEmpty()) {
            EXPECT_TRUE(log.contains(QStringLiteral("uCheckKitchenPrinterMenuLinkThread.GetMenuList | ") + fault.FLogText));
        }
    }
    EXPECT_EQ(fnRequestCount(), static_cast<qsizetype>(std::size(faults)));
}

TEST_F(MenuLinkCheckTest, LinksToDeletedMenusArePrunedAndTheTargetRefreshed)
{
    // The second slot does not use its links, yet loses the deleted one too.
    gGlobalList->SetPrinterList({fnKitchenSlot({QStringLiteral("M9"), QStringLiteral("M1"), QStringLiteral("M2")}),
                                 fnKitchenSlot({QStringLiteral("M8"), QStringLiteral("M2")}, false)});
    prSetMenus({fnMenu("M1"), fnMenu("M2")});

    EXPECT_EQ(fnRunCheck(), (QList<int>{WM_REFRESHMENULINK, WM_HIDEMENULINKBANNER}));
    EXPECT_EQ(fnLinkedMenus(0), (QStringList{QStringLiteral("M1"), QStringLiteral("M2")}));
    EXPECT_EQ(fnLinkedMenus(1), QStringList{QStringLiteral("M2")});
    const QString log = fnLog();
    EXPECT_TRUE(fnHasNoticeLine(log, cDeleted));
    EXPECT_TRUE(fnHasNoticeLine(log, cAllLinked));
    const QJsonObject request = FLink.FSimulator.fnRequests(cMenuIdListPath).last().FJson.object();
    EXPECT_EQ(request, (QJsonObject{{QStringLiteral("dma_reqMenu"),
                                     QJsonObject{{QStringLiteral("biz_reg_no"), QStringLiteral("12345678900001")}}}}));

    // Nothing left to prune: no refresh the second time.
    EXPECT_EQ(fnRunCheck(), QList<int>{WM_HIDEMENULINKBANNER});
}

TEST_F(MenuLinkCheckTest, AnUnlinkedMenuShowsTheBannerUntilItIsLinked)
{
    // M3 is a meal-ticket menu: never required, and its old link goes.
    gGlobalList->SetPrinterList({fnKitchenSlot({QStringLiteral("M1"), QStringLiteral("M3")})});
    prSetMenus({fnMenu("M1"), fnMenu("M2"), fnMenu("M3", " 1 ")});

    EXPECT_EQ(fnRunCheck(), (QList<int>{WM_REFRESHMENULINK, WM_SHOWMENULINKBANNER}));
    EXPECT_EQ(fnLinkedMenus(0), QStringList{QStringLiteral("M1")});
    EXPECT_TRUE(fnHasNoticeLine(fnLog(), cUnlinked));

    // A menu linked only on a slot that does not use links still counts as unlinked.
    gGlobalList->SetPrinterList({fnKitchenSlot({QStringLiteral("M1")}), fnKitchenSlot({QStringLiteral("M2")}, false)});
    EXPECT_EQ(fnRunCheck(), QList<int>{WM_SHOWMENULINKBANNER});

    gGlobalList->SetPrinterList({fnKitchenSlot({QStringLiteral("M1")}), fnKitchenSlot({QStringLiteral("M2")})});
    EXPECT_EQ(fnRunCheck(), QList<int>{WM_HIDEMENULINKBANNER});
    EXPECT_TRUE(fnHasNoticeLine(fnLog(), cAllLinked));
}

TEST_F(MenuLinkCheckTest, ASaveMadeDuringADelayedReplySurvivesAndIsCheckedAgain)
{
    gGlobalList->SetPrinterList({fnKitchenSlot({QStringLiteral("M1"), QStringLiteral("M9")})});
    prSetMenus({fnMenu("M1"), fnMenu("M2")});
    const QByteArray delayedBody =
        R"({"dma_error":{"result":"SUCCESS","resultCode":"000","resultMsg":""},"dlt_menuIdList":[)"
        R"({"patsto_no":"P1","menu_id":"M1","meal_tckt_menu_yn":"0"},{"patsto_no":"P1","menu_id":"M2","meal_tckt_menu_yn":"0"}]})";
    FLink.FSimulator.prScript(cMenuIdListPath, TSimReply::fnDelayed(TSimReply::fnRaw(delayedBody), 1500));

    FCheck->prStart(FTarget.fnHandle());
    ASSERT_TRUE(fnWaitUntil([&] { return fnRequestCount() == 1; }));
    // The settings screen saves a new slot while the reply is on its way,
    // and starts a check of its own, twice.
    gGlobalList->SetPrinterList({fnKitchenSlot({QStringLiteral("M1"), QStringLiteral("M9")}),
                                 fnKitchenSlot({QStringLiteral("M2")})});
    FCheck->prStart(FTarget.fnHandle());
    FCheck->prStart(FTarget.fnHandle());

    // The starts during the check ran it once more, not twice.
    QList<int> messages;
    ASSERT_TRUE(fnWaitUntil([&] {
        messages += FTarget.fnTakeMessages();
        return messages.count(WM_HIDEMENULINKBANNER) == 2;
    }));
    FCheck->prStop();
    messages += FTarget.fnTakeMessages();
    EXPECT_EQ(messages, (QList<int>{WM_REFRESHMENULINK, WM_HIDEMENULINKBANNER, WM_HIDEMENULINKBANNER}));
    EXPECT_EQ(fnRequestCount(), 2);
    ASSERT_EQ(gGlobalList->PrinterList().size(), 2);
    EXPECT_EQ(fnLinkedMenus(0), QStringList{QStringLiteral("M1")});
    EXPECT_EQ(fnLinkedMenus(1), QStringList{QStringLiteral("M2")});
}

TEST_F(MenuLinkCheckTest, StopDuringACheckGivesUpTheRequestAndChangesNothing)
{
    gGlobalList->SetPrinterList({fnKitchenSlot({QStringLiteral("M9")})});
    prSetMenus({fnMenu("M1")});
    const int delayMs = 60000;
    FLink.FSimulator.prScript(cMenuIdListPath, TSimReply::fnDelayed(TSimReply::fnRaw("{}"), delayMs));

    FCheck->prStart(FTarget.fnHandle());
    ASSERT_TRUE(fnWaitUntil([&] { return fnRequestCount() == 1; }));
    QElapsedTimer timer;
    timer.start();
    FCheck->prStop();
    EXPECT_LT(timer.elapsed(), delayMs) << "the stop waited for the reply";
    FCheck->prStart(FTarget.fnHandle());
    FCheck.reset();

    QList<int> messages = FTarget.fnTakeMessages();
    EXPECT_FALSE(messages.contains(WM_REFRESHMENULINK));
    EXPECT_FALSE(messages.contains(WM_SHOWMENULINKBANNER));
    EXPECT_EQ(fnLinkedMenus(0), QStringList{QStringLiteral("M9")});
    EXPECT_EQ(fnRequestCount(), 1);
}
