/*
 * Tests the text helpers and layout blocks that receipt slips are built from, checked as code-page
 * 949 bytes. The free helpers are called directly: the timestamp, money grouping, contact-number
 * hyphens, the centred member line and special symbols. SlipOrderTest builds a small delivery
 * order in its constructor. It renders the order through TReceiptSlips, so each test sets only the
 * fields it examines and then searches the page bytes for an expected fragment. Form switches such
 * as the menu letter size live in gGlobalList, so a test rewrites the stored format before it
 * builds the slip.
 */
#include <gtest/gtest.h>

#include "Agent/Common/uGlobalList.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Print/uPrintText.h"
#include "Agent/Print/uReceiptSlips.h"
#include "Agent/Print/uSlipBlocks.h"
#include "Platform/Codepage949.h"
#include "tests/Print/PrintTestSupport.h"
#include "tests/Print/SlipTestSupport.h"
#include "tests/support/ClockFake.h"

using namespace Qt::StringLiterals;

namespace {

// ---- texts that must not come from the locale

struct TStampCase
{
    // Names the case in test output, both through PrintTo and through the suite's name generator.
    const char* FName;
    int FHour;
    const char* FExpected;
};

// Googletest finds this overload by argument-dependent lookup, so a failing case is reported by
// its name rather than as raw struct bytes.
void PrintTo(const TStampCase& value, std::ostream* out)
{
    *out << value.FName;
}

class SlipStampCases : public ::testing::TestWithParam<TStampCase>
{
};

TEST_P(SlipStampCases, KoreanMorningOrAfternoonAndTwelveHourClock)
{
    // The date is fixed and the minute is always 5, so the expected strings differ only in the
    // morning/afternoon word and the hour.
    const QDateTime time(QDate(2024, 3, 5), QTime(GetParam().FHour, 5));
    EXPECT_EQ(fnSlipStamp(time), QString::fromUtf8(GetParam().FExpected));
}

// Covers both edges of the twelve-hour wrap. Hour 0 prints as morning 12 and hour 12 as afternoon
// 12, while 13 and 23 drop by twelve to 1 and 11.
INSTANTIATE_TEST_SUITE_P(Hours, SlipStampCases,
                         ::testing::Values(TStampCase{"midnight", 0, "2024-03-05 오전 12:05"},
                                           TStampCase{"morning", 9, "2024-03-05 오전 9:05"},
                                           TStampCase{"noon", 12, "2024-03-05 오후 12:05"},
                                           TStampCase{"afternoon", 13, "2024-03-05 오후 1:05"},
                                           TStampCase{"late", 23, "2024-03-05 오후 11:05"}),
                         [](const auto& info) { return std::string(info.param.FName); });

TEST(SlipMoneyTest, GroupsThousandsWithCommas)
{
    EXPECT_EQ(fnMoneyText(0), "0");
    EXPECT_EQ(fnMoneyText(999), "999");
    EXPECT_EQ(fnMoneyText(1000), "1,000");
    EXPECT_EQ(fnMoneyText(12345678), "12,345,678");
    // Digits are grouped in threes from the right and the sign stays ahead of the first group, so
    // -12000 gives "-12,000".
    EXPECT_EQ(fnMoneyText(-12000), "-12,000");
}

struct TContactCase
{
    const char* FName;
    const char* FNumber;
    const char* FExpected;
};

void PrintTo(const TContactCase& value, std::ostream* out)
{
    *out << value.FName;
}

class SlipContactCases : public ::testing::TestWithParam<TContactCase>
{
};

TEST_P(SlipContactCases, GroupsByLength)
{
    // The numbers and expectations hold only ASCII digits and hyphens, so Latin-1 strings carry
    // them exactly.
    EXPECT_EQ(fnContactNumber(QLatin1String(GetParam().FNumber)), QLatin1String(GetParam().FExpected));
}

// Only digit strings of 10 to 12 characters gain hyphens: 10 split 3-3-4 ("021-234-5678"), 11
// split 3-4-4, 12 split 4-4-4. Nine digits, or a number that already has hyphens, come back
// unchanged.
INSTANTIATE_TEST_SUITE_P(Lengths, SlipContactCases,
                         ::testing::Values(TContactCase{"nine_unchanged", "021234567", "021234567"},
                                           TContactCase{"ten_seoul", "0212345678", "021-234-5678"},
                                           TContactCase{"eleven", "01012345678", "010-1234-5678"},
                                           TContactCase{"twelve", "050712345678", "0507-1234-5678"},
                                           TContactCase{"ten_hyphenated_unchanged", "021-234-5678", "021-234-5678"},
                                           TContactCase{"eleven_hyphenated_unchanged", "010-1234-5678",
                                                        "010-1234-5678"}),
                         [](const auto& info) { return std::string(info.param.FName); });

TEST(SlipMemberLineTest, CentredByLeadingBlanks)
{
    // The order count changes both the wording and the padding. "12번째" is four bytes longer than
    // "첫", and its line has two fewer leading blanks, because centring takes half of the
    // difference from each side.
    EXPECT_EQ(fnMemberLineText(1), QByteArray(4, ' ') + fnToCp949(u"우리 가게 [첫 주문] 고객님이에요!"_s));
    EXPECT_EQ(fnMemberLineText(12), QByteArray(2, ' ') + fnToCp949(u"우리 가게 [12번째 주문] 고객님이에요!"_s));
}

TEST(SlipSymbolsTest, SpecialCharactersHaveTheirCodePageBytes)
{
    // These two symbols are checked against exact code-page bytes; for the others, only their
    // width of two bytes is checked.
    EXPECT_EQ(fnPrintText(u"￦"_s), QByteArray("\xA3\xDC"));
    EXPECT_EQ(fnPrintText(u"∼"_s), QByteArray("\xA1\xAD"));
    for (const QString& symbol : {u"【"_s, u"】"_s, u"└"_s, u"☞"_s, u"▶"_s, u"◀"_s})
        EXPECT_EQ(fnPrintText(symbol).size(), 2) << symbol.toStdString();
}

// ---- a small delivery order built in place

class SlipOrderTest : public ::testing::Test
{
protected:
    // Only the shop, order type 01 with its name, and progress status 20 are set; every other
    // field keeps its TOrder default until a test changes it.
    SlipOrderTest()
    {
        FOrder.FPatstoNo = u"P0001"_s;
        FOrder.FPatstoNm = u"가게"_s;
        FOrder.FOrdTpCd = u"01"_s;
        FOrder.FOrdTpNm = u"배달"_s;
        FOrder.SetOrdProgStatCd(u"20"_s);
    }

    // EXPECT_TRUE records a failed build but still returns whatever pages were made, joined into
    // one byte run.
    QByteArray fnCustomerBytes(int32_t copies = 1)
    {
        TPageList pages;
        EXPECT_TRUE(FSlips.Make_Customer_Slip(FOrder, pages, copies, false));
        return fnPageBytes(pages);
    }

    // This is the form that a delivery order's customer slip reads, so the change reaches the slip
    // that fnCustomerBytes builds.
    void prSetMenuSize(uint8_t size)
    {
        TPrintOutFormat format = gGlobalList->DeliveryCustForm();
        format.MenuNm().LetterSize = size;
        gGlobalList->SetPrintOutForm(format);
    }

    TPrintEnvironment FEnvironment;
    // Fixed at 00:05 so that StampComesFromTheInstalledClock can expect the morning-12 stamp.
    TFakeClock FClock{QDateTime(QDate(2024, 3, 5), QTime(0, 5))};
    TOrder FOrder;
    TReceiptSlips FSlips;
};

TEST_F(SlipOrderTest, EscapeBytesOfARequestAreBlanked)
{
    // The request carries ESC, 'p', NUL and 0x19. The control bytes are blanked, so the ESC
    // becomes a space, no ESC-p pair reaches the bytes, and the letter 'p' itself stays.
    FOrder.FEtcReqPntCont = u"문 앞\x1bp\x00\x19 두세요"_s;
    const QByteArray bytes = fnCustomerBytes();
    EXPECT_FALSE(bytes.contains(QByteArray("\x1bp", 2)));
    EXPECT_TRUE(bytes.contains(fnToCp949(u"사장님 : 문 앞 p"_s)));
}

TEST_F(SlipOrderTest, OwnerDiscountSumsLinesOneToFour)
{
    TPrintOutFormat format = gGlobalList->DeliveryCustForm();
    format.DCDetails().Visible = true;
    gGlobalList->SetPrintOutForm(format);
    // Codes 1 and 2 add up to 3,000. The 4,000 under code 5 is left out because only codes 1 to 4
    // count.
    FOrder.AddDcSum({u"1"_s, u"a"_s, 1000});
    FOrder.AddDcSum({u"2"_s, u"b"_s, 2000});
    FOrder.AddDcSum({u"5"_s, u"c"_s, 4000});
    EXPECT_TRUE(fnCustomerBytes().contains(fnToCp949(u"※사장님이 총 3,000원 할인해 주셨어요!"_s)));

    // A test order drops the owner-discount sentence but still prints the paid total.
    FOrder.FTestOrderYN = true;
    const QByteArray testOrder = fnCustomerBytes();
    EXPECT_FALSE(testOrder.contains(fnToCp949(u"※사장님이"_s)));
    EXPECT_TRUE(testOrder.contains(fnToCp949(u"합계(결제완료)"_s)));
}

TEST_F(SlipOrderTest, CopiesAndReissue)
{
    TPageList pages;
    // Zero copies succeed with no page, and three copies give three pages. A reissue gives a
    // single page whatever the count.
    EXPECT_TRUE(FSlips.Make_Shop_Slip(FOrder, pages, 0, false));
    EXPECT_TRUE(pages.isEmpty());
    EXPECT_TRUE(FSlips.Make_Shop_Slip(FOrder, pages, 3, false));
    EXPECT_EQ(pages.size(), 3);
    pages.clear();
    EXPECT_TRUE(FSlips.Make_Shop_Slip(FOrder, pages, 3, true));
    ASSERT_EQ(pages.size(), 1);
    // Each line of a page is its own entry, so the reissue mark, with its leading command bytes
    // and newline, is the page's second entry.
    EXPECT_EQ(pages.at(0).at(1), QByteArray("\x1b\x61\x31") + fnToCp949(u"-재발행-"_s) + '\n');
}

// The menu row at double size on each side of the 21-byte line.
struct TLargeRowCase
{
    const char* FName;
    const char* FMenuName;
    const char* FExpected;
};

void PrintTo(const TLargeRowCase& value, std::ostream* out)
{
    *out << value.FName;
}

// Joining the fixture with the parameter interface gives each case a fresh order, environment and
// clock.
class SlipLargeRowCases : public SlipOrderTest, public ::testing::WithParamInterface<TLargeRowCase>
{
};

TEST_P(SlipLargeRowCases, ValueFollowsTheLastNameLineWhenItFits)
{
    // The letter size must be stored before the slip is built; the same 0x11 appears in the row's
    // command bytes below.
    prSetMenuSize(0x11);
    FOrder.AddOrderDetail({u"M1"_s, QString::fromUtf8(GetParam().FMenuName), 1, 12000, {}, 1, {}});
    // The expected row is the size command, the text, a newline, and then the size reset to zero.
    const QByteArray row = QByteArray("\x1b\x61\x30\x1d\x21\x11") + fnToCp949(QString::fromUtf8(GetParam().FExpected))
                           + QByteArray("\n\x1d\x21\x00", 4);
    EXPECT_TRUE(fnCustomerBytes().contains(row));
}

// The value part "1    12,000" is 11 bytes and needs one blank before it on the 21-byte line.
// Nine-byte names fit exactly (9+1+11=21); a ten-byte name would need 22, so the value moves to
// the next line behind 10 blanks.
INSTANTIATE_TEST_SUITE_P(
    Widths, SlipLargeRowCases,
    ::testing::Values(TLargeRowCase{"fits", "김치찌개", "김치찌개  1    12,000"},
                      TLargeRowCase{"nine_bytes_fit", "ABCDEFGHI", "ABCDEFGHI 1    12,000"},
                      TLargeRowCase{"ten_bytes_move", "ABCDEFGHIJ", "ABCDEFGHIJ\n          1    12,000"}),
    [](const auto& info) { return std::string(info.param.FName); });

TEST_F(SlipOrderTest, LargeAmountLineOnEachSideOfTheLimit)
{
    prSetMenuSize(0x11);
    // The printed order total is FOrdAmt plus the delivery fee: 34,997,000 + 3,000 = 35,000,000,
    // and later 999,997,000 + 3,000 = 1,000,000,000, which is right-aligned behind 8 blanks
    // (8+13=21).
    FOrder.FDelvFee = 3000;
    // "주문합계" (8 bytes) and "35,000,000" (10) share a line; with
    // "1,000,000,000" (13) the value takes a line of its own.
    FOrder.FOrdAmt = 34997000;
    const QByteArray fits = fnCustomerBytes();
    EXPECT_TRUE(fits.contains(fnToCp949(u"배달비          3,000"_s)));
    EXPECT_TRUE(fits.contains(fnToCp949(u"주문합계   35,000,000\n"_s)));
    FOrder.FOrdAmt = 999997000;
    EXPECT_TRUE(fnCustomerBytes().contains(fnToCp949(u"주문합계\n        1,000,000,000\n"_s)));
}

TEST_F(SlipOrderTest, SheetsEndWithSixBlanksAndVouchersWithFive)
{
    // A kitchen sheet ends with exactly six blank lines and the cut; the second check below rules
    // out a seventh.
    const QByteArray six = QByteArray(" \n").repeated(6) + QByteArray("\x1b\x69");
    TPageList pages;
    FSlips.Make_Kitchen_Order(FOrder, pages, 1, false);
    // Even with an empty link list the linked kitchen order adds its own page, which makes two in
    // all.
    FSlips.Make_Linked_Kitchen_Order(FOrder, {}, pages, false, 1);
    ASSERT_EQ(pages.size(), 2);
    for (const TPortPage& page : pages) {
        EXPECT_TRUE(fnPageBytes({page}).endsWith(six));
        EXPECT_FALSE(fnPageBytes({page}).endsWith(" \n" + six));
    }

    // Type 02 is set first because a voucher is refused for the fixture's delivery type, as the
    // next test shows.
    FOrder.FOrdTpCd = u"02"_s;
    pages.clear();
    EXPECT_TRUE(FSlips.Make_Exchange_Voucher(FOrder, pages, 1, false));
    ASSERT_EQ(pages.size(), 1);
    const QByteArray voucher = fnPageBytes(pages);
    // A voucher ends with a newline, then five blank lines and the cut, which distinguishes it
    // from the six of a sheet.
    EXPECT_TRUE(voucher.endsWith('\n' + QByteArray(" \n").repeated(5) + QByteArray("\x1b\x69")));
    EXPECT_FALSE(voucher.endsWith(six));
}

TEST_F(SlipOrderTest, VoucherRefusesDeliveryAndUnknownUnitGivesNoPage)
{
    TPageList pages;
    EXPECT_FALSE(FSlips.Make_Exchange_Voucher(FOrder, pages, 1, false));
    EXPECT_TRUE(pages.isEmpty());

    FOrder.FOrdTpCd = u"04"_s;
    TPrintOutFormat format = gGlobalList->ShopMealExchangeForm();
    // With the unit cast from a bare number, the build still reports true but adds no page.
    format.SetPrintOutUnit(static_cast<TPrintOutUnit>(3));
    gGlobalList->SetPrintOutForm(format);
    EXPECT_TRUE(FSlips.Make_Exchange_Voucher(FOrder, pages, 2, false));
    EXPECT_TRUE(pages.isEmpty());
}

TEST_F(SlipOrderTest, ShopMealWithoutRequestPrintsNoHeader)
{
    // A type-04 order with no request prints no request header, while type 02 prints the owner's
    // placeholder line.
    FOrder.FOrdTpCd = u"04"_s;
    TPageList pages;
    FSlips.Make_Shop_Slip(FOrder, pages, 1, false);
    EXPECT_FALSE(fnPageBytes(pages).contains(fnToCp949(u"[요청사항]"_s)));
    FOrder.FOrdTpCd = u"02"_s;
    pages.clear();
    FSlips.Make_Shop_Slip(FOrder, pages, 1, false);
    EXPECT_TRUE(fnPageBytes(pages).contains(fnToCp949(u"사장님 : 요청사항없음"_s)));
}

TEST_F(SlipOrderTest, StampComesFromTheInstalledClock)
{
    EXPECT_TRUE(fnCustomerBytes().contains(fnToCp949(u"2024-03-05 오전 12:05"_s)));
}

}  // namespace
