#include <gtest/gtest.h>

#include "Agent/Common/uConst.h"
#include "Agent/Common/uMealTicket.h"
#include "Agent/Common/uTypeDef.h"
#include "Agent/Common/uTypeDefHelper.h"

// Ordinals are stored in settings files: a reordered enumeration would
// silently change what a saved file means.
TEST(TypeDef, EnumerationOrdinalsAreFixed)
{
    struct TCase { const char* name; int ordinal; int expected; };
    const TCase cases[] = {
        {"stGreeting", stGreeting, 0},          {"stError", stError, 7},
        {"stScanSuccess", stScanSuccess, 12},   {"stRiderDispatchDelay", stRiderDispatchDelay, 15},
        {"mstFemaleAnnouncer", mstFemaleAnnouncer, 2},
        {"otDelv", otDelv, 2},                  {"otMealTicket", otMealTicket, 6},
        {"osNew", osNew, 1},                    {"osCookStart", osCookStart, 5},
        {"osCancel", osCancel, 9},              {"olReservation", olReservation, 3},
        {"olFinish", olFinish, 4},              {"vtFinish", vtFinish, 1},
        {"ntCookStart", ntCookStart, 1},        {"amMTC", amMTC, 1},
        {"amPCAPlusMTC", amPCAPlusMTC, 2},      {"mtsESG", mtsESG, 1},
        {"ssError", ssError, 5},                {"sdShopMeal", sdShopMeal, 3},
        {"ptFinish", ptFinish, 1},              {"oascFail", oascFail, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ordinal, c.expected) << c.name;
    EXPECT_EQ(cSoundTypeCount, 16);
}

TEST(TypeDef, NewPrinterSlotPrintsCustomerAndShopSlipsOnceAtAcceptance)
{
    const TPrinterSetting slot;
    struct TCase { const char* name; bool value; bool expected; };
    const TCase flags[] = {
        {"PrintLarge", slot.PrintLarge, true},         {"PlaceOrigin", slot.PlaceOrigin, true},
        {"UsePrinter", slot.UsePrinter, true},
        {"DeliCheck_custom", slot.DeliCheck_custom, true}, {"DeliCheck_shop", slot.DeliCheck_shop, true},
        {"DeliCheck_Kitchen", slot.DeliCheck_Kitchen, false}, {"DeliCheck_Exchange", slot.DeliCheck_Exchange, false},
        {"PackCheck_custom", slot.PackCheck_custom, true}, {"PackCheck_shop", slot.PackCheck_shop, true},
        {"PackCheck_Kitchen", slot.PackCheck_Kitchen, false}, {"PackCheck_Exchange", slot.PackCheck_Exchange, false},
        {"RevCheck_custom", slot.RevCheck_custom, true},   {"RevCheck_shop", slot.RevCheck_shop, true},
        {"RevCheck_Kitchen", slot.RevCheck_Kitchen, false}, {"RevCheck_Exchange", slot.RevCheck_Exchange, false},
        {"GenericPrinter", slot.GenericPrinter, false},   {"BuzzerUseYN", slot.BuzzerUseYN, false},
        {"MenuLinkYN", slot.MenuLinkYN, false},           {"MealTickeMenuDispYN", slot.MealTickeMenuDispYN, false},
    };
    for (const auto& c : flags)
        EXPECT_EQ(c.value, c.expected) << c.name;
    for (int count : {slot.DeliCount_custom, slot.DeliCount_shop, slot.DeliCount_Kitchen, slot.DeliCount_Exchange,
                      slot.PackCount_custom, slot.PackCount_shop, slot.PackCount_Kitchen, slot.PackCount_Exchange,
                      slot.RevCount_custom, slot.RevCount_shop, slot.RevCount_Kitchen, slot.RevCount_Exchange})
        EXPECT_EQ(count, 1);
    EXPECT_EQ(slot.PackOutputTime, ptAccept);
    EXPECT_EQ(slot.ShopMealOutputTime, ptAccept);
    EXPECT_EQ(slot.PrintType, "COM");
    EXPECT_EQ(slot.BaudRate, "9600");
    EXPECT_EQ(slot.Net_Port, 9100);
    EXPECT_EQ(slot.LineFeed, 0);
    EXPECT_TRUE(slot.MenuLinkList.isEmpty());
}

TEST(TypeDef, OtherRecordDefaults)
{
    const TLabelPrinterSetting label;
    EXPECT_FALSE(label.UsePrinter);
    EXPECT_EQ(label.VendorName, "BIXOLON");
    EXPECT_EQ(label.PrintType, "USB");
    EXPECT_EQ(label.LabelPrinterConfig.Speed, 13);
    EXPECT_EQ(label.LabelPrinterConfig.Density, 20);
    EXPECT_EQ(label.LabelPrinterConfig.Orientation, 1);
    EXPECT_TRUE(label.LabelPrinterConfig.BackFeeding);
    EXPECT_DOUBLE_EQ(label.LabelPaper.PaperWidth, 70.1);
    EXPECT_DOUBLE_EQ(label.LabelPaper.PaperLength, 40.8);
    EXPECT_DOUBLE_EQ(label.LabelPaper.HorizontalMargin, 5.0);
    EXPECT_DOUBLE_EQ(label.LabelPaper.VerticalMargin, 3.0);
    EXPECT_DOUBLE_EQ(label.LabelPaper.OffSet, 1.5);

    const TSoundOption sound;
    EXPECT_EQ(sound.CycleTime, 1);
    EXPECT_EQ(sound.CycleCnt, 0);
    EXPECT_EQ(sound.Volume, 10);
    EXPECT_TRUE(sound.RiderNotCallYN);
    EXPECT_EQ(sound.RiderNotCallPlayback1, 0);
    EXPECT_EQ(sound.RiderNotCallPlayback2, 3);
    EXPECT_EQ(sound.RiderNotCallPlayback3, 10);
    EXPECT_EQ(sound.MealTicketVolume, 10);

    const TMealTicketSoundOption scanSound;
    EXPECT_EQ(scanSound.ScanSuccessSoundType, mstMaleAnnouncer);
    EXPECT_EQ(scanSound.OldScanFailureSoundType, mstMaleAnnouncer);
    EXPECT_FALSE(scanSound.IsChanged);

    const TCookDeliveryTime cookDelivery;
    EXPECT_EQ(cookDelivery.WorkIntensity, "NORMAL");
    EXPECT_EQ(cookDelivery.NormalCookTime, 20);
    EXPECT_EQ(cookDelivery.NormalDeliveryTime, 15);
    EXPECT_EQ(cookDelivery.BusyCookTime, 30);
    EXPECT_EQ(cookDelivery.BusyDeliveryTime, 30);
    const TCookTime cook;
    EXPECT_EQ(cook.NormalCookTime, 20);
    EXPECT_EQ(cook.BusyCookTime, 30);

    const TPrintOutJob job;
    EXPECT_FALSE(job.Reissue);
    EXPECT_EQ(job.PrintAllCustShop, 0);
    EXPECT_EQ(job.MealTicket, nullptr);
    const TOrderLocationChange change;
    EXPECT_EQ(change.FromLocation, olNone);
    EXPECT_EQ(change.ToLocation, olNone);
    EXPECT_FALSE(TNoticeData().CloseAgain);
}

TEST(TypeDef, MenuLinksAreFoundByShopAndMenu)
{
    TPrinterSetting slot;
    slot.MenuLinkList = {{QStringLiteral("S1"), QStringLiteral("M1")}, {QStringLiteral("S2"), QStringLiteral("M1")}};
    ASSERT_NE(slot.fnFindMenuLink(QStringLiteral("S2"), QStringLiteral("M1")), nullptr);
    EXPECT_EQ(slot.fnFindMenuLink(QStringLiteral("S2"), QStringLiteral("M1")), &slot.MenuLinkList[1]);
    EXPECT_EQ(slot.fnFindMenuLink(QStringLiteral("S1"), QStringLiteral("M2")), nullptr);
    EXPECT_EQ(fnMenuLinkKey(QStringLiteral("S1"), QStringLiteral("M1")), QStringLiteral("S1\u0001M1"));
}

TEST(TMealTicket, NewTicketHasSoundsOnAndNothingUsed)
{
    TMealTicket ticket;
    EXPECT_FALSE(ticket.UseYn());
    EXPECT_FALSE(ticket.ProcYn());
    EXPECT_FALSE(ticket.ScanDataYn());
    EXPECT_TRUE(ticket.SuccessSoundYN());
    EXPECT_TRUE(ticket.FailureSoundYN());
    EXPECT_EQ(ticket.SuccessSoundType(), mstMaleAnnouncer);
    EXPECT_EQ(ticket.FailureSoundType(), mstMaleAnnouncer);
    EXPECT_DOUBLE_EQ(ticket.MenuAmt(), 0.0);

    ticket.SetOrdNo(QStringLiteral("A"));
    ticket.SetOrdId(QStringLiteral("B"));
    ticket.SetUseYn(true);
    EXPECT_EQ(ticket.OrdNo(), "A");
    EXPECT_EQ(ticket.OrdId(), "B");
    EXPECT_FALSE(ticket.ProcYn());
}

TEST(TypeDefHelper, Conversions)
{
    struct TAdjust { const char* code; TOrdAjstStatCd expected; };
    for (const auto& c : {TAdjust{"00", oascRequest}, TAdjust{"10", oascSuccess}, TAdjust{"90", oascFail},
                          TAdjust{"", oascFail}, TAdjust{"10 ", oascFail}})
        EXPECT_EQ(StrToOrdAjstStatCd(QString::fromLatin1(c.code)), c.expected) << c.code;

    struct TBrowser { const char* name; uint8_t expected; };
    for (const auto& c : {TBrowser{"CHROME", 1}, TBrowser{"EDGE", 2}, TBrowser{"FIREFOX", 3},
                          TBrowser{"OPERA", 4}, TBrowser{"chrome", 0}, TBrowser{"", 0}})
        EXPECT_EQ(StrToBrowserType(QString::fromLatin1(c.name)), c.expected) << c.name;

    EXPECT_EQ(BrowserExeName(1), "Chrome.exe");
    EXPECT_EQ(BrowserExeName(4), "opera.exe");
    EXPECT_TRUE(BrowserExeName(0).isEmpty());
    EXPECT_TRUE(BrowserExeName(5).isEmpty());

    TBrowserInfo info{true, 3, 120, 1, 2};
    ClearBrowserInfo(info);
    EXPECT_FALSE(info.OtsAutoLoginYN);
    EXPECT_EQ(info.BrowserType, 0);
    EXPECT_EQ(info.BrowserMajor, 120);
}
