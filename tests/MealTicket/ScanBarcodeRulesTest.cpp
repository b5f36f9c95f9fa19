/*
 * Tests the barcode scan rules: each table row is a scanned text that DetermineScanDataType must
 * classify and the rule of that type must accept or refuse, with a log line looked for in the
 * test's own log folder. The fixture points gAppDir at a fresh test folder and takes the rule
 * context's time from a fake clock, so the rows about the order day and the ticket's date are
 * checked against a fixed moment. Further tests check the fields of an accepted ticket and of a
 * shop-meal order, the behaviour of empty shop and menu lists, and the key code function with the
 * file the README names for it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QStringList>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/MealTicket/uScanBarcodeRules.h"
#include "Agent/Order/uOrder.h"
#include "tests/support/ClockFake.h"
#include "tests/support/TestSupport.h"

namespace {

// The ticket number the rows start from; each row computes its key code rather than writing it, so
// the rows follow any change to fnMealTicketKeyCode.
const QString cTicket = QStringLiteral("Q25F14A7K2M0007");

// Used by KeyCodeWrongDigit, which adds 1 mod 10: the key "8" asserted below becomes "9", and a
// "9" would become "0", so the digit always differs.
QString fnKey()
{
    return fnMealTicketKeyCode(cTicket);
}

using TMembers = QList<QPair<QString, QString>>;

// The meal-ticket text of the ticket number with members replaced or added;
// each value is JSON as written.
QString fnTicketText(const QString& ticket = cTicket, const TMembers& changes = {})
{
    // The defaults make a valid meal ticket for shop "1000123", the shop the context lists and the
    // scan carries; key_code follows the ticket number, so a row that changes only the number
    // fails on the number's own rule, not on the key.
    TMembers members = {{QStringLiteral("patsto_no"), QStringLiteral("\"1000123\"")},
                        {QStringLiteral("meal_tckt_no"), QLatin1Char('"') + ticket + QLatin1Char('"')},
                        {QStringLiteral("meal_tckt_amt"), QStringLiteral("6500")},
                        {QStringLiteral("key_code"), QLatin1Char('"') + fnMealTicketKeyCode(ticket) + QLatin1Char('"')},
                        {QStringLiteral("menu_id"), QStringLiteral("\"M0000012\"")},
                        {QStringLiteral("menu_nm"), QStringLiteral("\"한식 A\"")}};
    for (const auto& [key, value] : changes) {
        // A change replaces a member of the same key in place, keeping member order, or is
        // appended; values go in raw, so "null", "{}" or "1e999" reach the parser as JSON, not as
        // strings.
        const auto found = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == key; });
        if (found != members.end())
            found->second = value;
        else
            members.append({key, value});
    }
    QStringList parts;
    for (const auto& [key, value] : members)
        parts.append(QLatin1Char('"') + key + QStringLiteral("\":") + value);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString fnWith(const QString& key, const QString& value)
{
    return fnTicketText(cTicket, {{key, value}});
}

struct TRuleCase
{
    const char* FName;
    // The text as scanned, before the test pads it with spaces and a CRLF.
    QString FText;
    // The class DetermineScanDataType must give; it also picks the rule the test runs.
    TScanDataType FType;
    // Whether the rule of that type accepts the text.
    bool FAccepted;
    // A line the log must hold, empty for none.
    QString FLogLine;
};

void PrintTo(const TRuleCase& rule, std::ostream* stream)
{
    *stream << rule.FName;
}

// A marker, not a log line: rows holding it expect the parse-error message with an [ERROR] tag.
const QString cParseFailure = QStringLiteral("ERROR");

std::vector<TRuleCase> fnRuleCases()
{
    // A well-formed object of 1 << 20 (1,048,576) ones in patsto_no; its row expects sdNone and
    // the parse-error log, so the size alone must refuse it.
    const QString bigText = QStringLiteral("{\"patsto_no\":\"") + QString(1 << 20, QLatin1Char('1')) +
                            QStringLiteral("\"}");
    // The rows pin the classification: esg_yn beside a full ticket stays a meal ticket, while
    // esg_yn without amount and key code is ESG; a null menu_nm gives sdNone, but an empty string
    // or an object is a meal ticket refused for a blank value; a 30th in the second month is
    // refused and a 29th accepted in a leap year; "1e999" gives sdNone, and the amount "6500.50"
    // written as text is accepted.
    return {
        {"MealTicketAccepted", fnTicketText(), sdMealTicket, true,
         QStringLiteral("(Q25F14A7K2M0007-M0000012) 식권 QR 데이터 유효성 정상!")},
        {"MealTicketWithEsgFlagIsAMealTicket", fnWith(QStringLiteral("esg_yn"), QStringLiteral("\"Y\"")),
         sdMealTicket, true, {}},
        {"ZeroLeftoverAccepted",
         QStringLiteral("{\"patsto_no\":\"1000123\",\"meal_tckt_no\":\"Q25F14A7K2M0007\",\"menu_id\":\"M0000012\","
                        "\"menu_nm\":\"한식 A\",\"esg_yn\":\"Y\"}"),
         sdESG, true, {}},
        {"ShopMealToday", QStringLiteral("{\"patsto_no\":\"1000123\",\"ord_no\":\"2506140000123\"}"), sdShopMeal,
         true, {}},
        {"ShopMealYesterday", QStringLiteral("{\"patsto_no\":\"1000123\",\"ord_no\":\"2506130000123\"}"), sdShopMeal,
         false, QStringLiteral("주문 번호 체계(주문 일자)에 맞지 않습니다. 당일 주문이 아닙니다.")},
        {"ShopMealLetterInSequence", QStringLiteral("{\"patsto_no\":\"1000123\",\"ord_no\":\"250614000012A\"}"),
         sdShopMeal, false, QStringLiteral("주문 번호 뒤 7자리가 숫자 형이 아닙니다.")},
        {"MenuNameEmpty", fnWith(QStringLiteral("menu_nm"), QStringLiteral("\"\"")), sdMealTicket, false,
         QStringLiteral("QR 코드 필수값 공백")},
        {"MenuNameObject", fnWith(QStringLiteral("menu_nm"), QStringLiteral("{}")), sdMealTicket, false,
         QStringLiteral("QR 코드 필수값 공백")},
        {"MenuNameNull", fnWith(QStringLiteral("menu_nm"), QStringLiteral("null")), sdNone, false,
         QStringLiteral("QR 코드 필수값 누락")},
        {"Year23", fnTicketText(QStringLiteral("Q23F14A7K2M0007")), sdMealTicket, false,
         QStringLiteral("주문 ID 체계(주문 연도)에 맞지 않습니다.")},
        {"LowerCaseType", fnTicketText(QStringLiteral("q25F14A7K2M0007")), sdMealTicket, false,
         QStringLiteral("주문 ID  체계(주문 유형)에 맞지 않습니다.")},
        {"MonthLetterM", fnTicketText(QStringLiteral("Q25M14A7K2M0007")), sdMealTicket, false,
         QStringLiteral("주문 ID 체계(주문 월)에 맞지 않습니다.")},
        {"February30Of2024", fnTicketText(QStringLiteral("Q24B30A7K2M0007")), sdMealTicket, false,
         QStringLiteral("주문ID 체계(주문일자)에 맞지 않습니다.")},
        {"February29Of2024", fnTicketText(QStringLiteral("Q24B29A7K2M0007")), sdMealTicket, true, {}},
        {"Day00", fnTicketText(QStringLiteral("Q25F00A7K2M0007")), sdMealTicket, false,
         QStringLiteral("주문ID 체계(주문일자)에 맞지 않습니다.")},
        {"FullWidthYearDigits", fnTicketText(QStringLiteral("Q２５F14A7K2M0007")), sdMealTicket, false,
         QStringLiteral("주문 ID 체계(주문 연도)에 맞지 않습니다.")},
        {"ShortTicketNumber", fnTicketText(QStringLiteral("Q25F14A7K2M007")), sdMealTicket, false,
         QStringLiteral("식권 번호 체계에 맞지 않습니다.")},
        {"LetterInSerial", fnTicketText(QStringLiteral("Q25F14A7K2M00O7")), sdMealTicket, false,
         QStringLiteral("식권 일련번호가 숫자형이 아닙니다.")},
        {"KeyCodeLetter", fnWith(QStringLiteral("key_code"), QStringLiteral("\"A\"")), sdMealTicket, false,
         QStringLiteral("KeyCode가 숫자형이 아닙니다.")},
        {"KeyCodeWrongDigit",
         fnWith(QStringLiteral("key_code"),
                QStringLiteral("\"%1\"").arg((fnKey().toInt() + 1) % 10)),
         sdMealTicket, false, QStringLiteral("(Q25F14A7K2M0007) KeyCode가 불일치 합니다.")},
        {"AmountText", fnWith(QStringLiteral("meal_tckt_amt"), QStringLiteral("\"abc\"")), sdMealTicket, false,
         cParseFailure},
        {"AmountOutOfRange", fnWith(QStringLiteral("meal_tckt_amt"), QStringLiteral("1e999")), sdNone, false,
         cParseFailure},
        {"AmountDecimalText", fnWith(QStringLiteral("meal_tckt_amt"), QStringLiteral("\"6500.50\"")), sdMealTicket,
         true, {}},
        {"OtherShop", fnWith(QStringLiteral("patsto_no"), QStringLiteral("\"9999999\"")), sdMealTicket, false,
         QStringLiteral("가맹점 번호가 상이합니다.")},
        {"TruncatedJson", fnTicketText().left(40), sdNone, false, cParseFailure},
        {"EmptyArray", QStringLiteral("[]"), sdNone, false, cParseFailure},
        {"Url", QStringLiteral("https://example.com/q?patsto_no=1000123"), sdNone, false, cParseFailure},
        {"DeepArrays", QString(10000, QLatin1Char('[')) + QString(10000, QLatin1Char(']')), sdNone, false,
         cParseFailure},
        {"OneMegabyte", bigText, sdNone, false, cParseFailure},
        {"HostileMenuName",
         fnWith(QStringLiteral("menu_nm"), QStringLiteral("\"'); DROP TABLE tbl_meal_ticket_info;--\"")),
         sdMealTicket, true, {}},
        {"MenuNameWithNul", fnWith(QStringLiteral("menu_nm"), QStringLiteral("\"A\\u0000B\"")), sdMealTicket, true,
         {}},
    };
}

class ScanBarcodeRulesTest : public ::testing::TestWithParam<TRuleCase>
{
protected:
    void SetUp() override
    {
        // The log is freed and gLogFileName emptied before gAppDir moves, so this test's lines
        // land in the "logs" folder fnLog reads.
        prFreeLog();
        gLogFileName.prSet(QString());
        gAppDir.prSet(FDir.fnPath());
        // While FPatstoList is filled, a ticket for another shop is refused; the name it maps to
        // becomes the ticket's shop name.
        FContext.FBizRegNo = QStringLiteral("1234567890");
        FContext.FPatstoList = {{QStringLiteral("1000123"), QStringLiteral("본점")}};
        FContext.FNow = FClock.fnNow();
    }
    void TearDown() override
    {
        // Freed again so no log stays open on this test's folder once gAppDir is emptied.
        prFreeLog();
        gLogFileName.prSet(QString());
        gAppDir.prSet(QString());
    }

    QString fnLog() const
    {
        // Reads all text in the log folder, so it holds every line the test wrote.
        return fnReadFolderText(FDir.fnFile(QStringLiteral("logs")));
    }

    TTestDir FDir;
    TFakeClock FClock{QDateTime(QDate(2025, 6, 14), QTime(12, 0, 1))};
    TScanRuleContext FContext;
};

TEST_P(ScanBarcodeRulesTest, ClassifiesAndValidates)
{
    const TRuleCase& rule = GetParam();
    // The two spaces and the CRLF around each text make every row also check that the rules trim
    // them.
    const TBarcodeScanData data{QStringLiteral("1000123"), QStringLiteral("  ") + rule.FText + QStringLiteral("\r\n")};
    EXPECT_EQ(DetermineScanDataType(data), rule.FType);
    bool accepted = false;
    switch (rule.FType) {
    case sdMealTicket:
        // Each rule returns an owning pointer, null on refusal; only a non-null result counts as
        // accepted.
        accepted = VarifyBarcodeRule1(data, FContext) != nullptr;
        break;
    case sdESG:
        accepted = VarifyBarcodeRule3(data, FContext) != nullptr;
        break;
    case sdShopMeal:
        accepted = VarifyBarcodeRule2(data, FContext) != nullptr;
        break;
    case sdNone:
        // The scan thread never runs a rule then; the meal-ticket rule still
        // refuses the text without harm.
        accepted = VarifyBarcodeRule1(data, FContext) != nullptr;
        break;
    }
    EXPECT_EQ(accepted, rule.FAccepted);
    const QString log = fnLog();
    // Parse-failure rows end here and are not held to the absence of [ERROR].
    if (rule.FLogLine == cParseFailure) {
        EXPECT_TRUE(log.contains(QStringLiteral("[ERROR]")) &&
                    log.contains(QStringLiteral("바코드 스캔 데이터를 구문 분석하는 동안 오류가 발생했습니다.")))
            << log.left(2000).toStdString();
        return;
    }
    if (!rule.FLogLine.isEmpty()) {
        EXPECT_TRUE(log.contains(rule.FLogLine)) << log.left(2000).toStdString();
    }
    // Every other row, refused ones included, must log no [ERROR], so a rule's refusal is logged
    // without that tag.
    EXPECT_FALSE(log.contains(QStringLiteral("[ERROR]"))) << log.left(2000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(QrCodes, ScanBarcodeRulesTest, ::testing::ValuesIn(fnRuleCases()),
                         [](const ::testing::TestParamInfo<TRuleCase>& info) { return std::string(info.param.FName); });

TEST_F(ScanBarcodeRulesTest, AcceptedTicketCarriesTheScanAndItsShop)
{
    // BizRegNo and the shop name come from FContext, not from the scanned JSON.
    const std::unique_ptr<TMealTicket> ticket =
        VarifyBarcodeRule1({QStringLiteral("1000123"), fnTicketText()}, FContext);
    ASSERT_TRUE(ticket);
    EXPECT_EQ(ticket->BizRegNo(), QStringLiteral("1234567890"));
    EXPECT_EQ(ticket->PatstoNo(), QStringLiteral("1000123"));
    EXPECT_EQ(ticket->PatstoNm(), QStringLiteral("본점"));
    // OrdId is the ticket number's first 11 characters, "Q25F14A7K2M" out of "Q25F14A7K2M0007",
    // leaving the serial "0007".
    EXPECT_EQ(ticket->OrdId(), QStringLiteral("Q25F14A7K2M"));
    EXPECT_EQ(ticket->MealTcktNo(), cTicket);
    EXPECT_DOUBLE_EQ(ticket->MenuAmt(), 6500.0);
    EXPECT_EQ(ticket->MenuId(), QStringLiteral("M0000012"));
    EXPECT_EQ(ticket->MenuNm(), QStringLiteral("한식 A"));
    EXPECT_TRUE(ticket->UseYn());
    // The use date and time come from FContext.FNow, the fake clock, not from the scan.
    EXPECT_EQ(ticket->UseDt(), QStringLiteral("2025-06-14"));
    EXPECT_EQ(ticket->UseTm(), QStringLiteral("12:00:01"));
    EXPECT_TRUE(ticket->QrCheckSum().isEmpty());
}

TEST_F(ScanBarcodeRulesTest, MenuNamesComeThroughUnchanged)
{
    for (const QString& name : {QStringLiteral("'); DROP TABLE tbl_meal_ticket_info;--"),
                                QStringLiteral("A") + QChar(0) + QStringLiteral("B")}) {
        const QString escaped = name.contains(QChar(0)) ? QStringLiteral("A\\u0000B") : name;
        const std::unique_ptr<TMealTicket> ticket = VarifyBarcodeRule1(
            {QStringLiteral("1000123"),
             fnWith(QStringLiteral("menu_nm"), QLatin1Char('"') + escaped + QLatin1Char('"'))},
            FContext);
        ASSERT_TRUE(ticket);
        EXPECT_EQ(ticket->MenuNm(), name);
    }
}

TEST_F(ScanBarcodeRulesTest, MenuAndShopListsCheckOnlyWhenFilled)
{
    // With the shop list empty, a ticket for shop "9999999" scanned with no shop still passes.
    FContext.FPatstoList.clear();
    const TBarcodeScanData otherShop{QString(), fnWith(QStringLiteral("patsto_no"), QStringLiteral("\"9999999\""))};
    EXPECT_TRUE(VarifyBarcodeRule1(otherShop, FContext));
    // A filled menu key set refuses a menu missing from it: only M0000099 is listed, so M0000012
    // fails until its shop-and-menu key is added.
    FContext.FMenuKeys = {fnMenuLinkKey(QStringLiteral("1000123"), QStringLiteral("M0000099"))};
    EXPECT_FALSE(VarifyBarcodeRule1({QString(), fnTicketText()}, FContext));
    EXPECT_TRUE(fnLog().contains(QStringLiteral("(Q25F14A7K2M0007-M0000012) 해당 가맹점에 미등록된 식권 메뉴입니다.")));
    FContext.FMenuKeys.insert(fnMenuLinkKey(QStringLiteral("1000123"), QStringLiteral("M0000012")));
    EXPECT_TRUE(VarifyBarcodeRule1({QString(), fnTicketText()}, FContext));
}

TEST_F(ScanBarcodeRulesTest, ShopMealOrderKeepsShopAndNumberOnly)
{
    // The order keeps patsto_no and ord_no exactly as written.
    const std::unique_ptr<TOrder> order = VarifyBarcodeRule2(
        {QString(), QStringLiteral("{\"patsto_no\":\"1000123\",\"ord_no\":\"2506140000123\"}")}, FContext);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->FPatstoNo, QStringLiteral("1000123"));
    EXPECT_EQ(order->FOrdNo, QStringLiteral("2506140000123"));
}

TEST(MealTicketKeyCodeTest, WeightsOneThreeOverEveryCharacter)
{
    // Worked by hand: the character codes weighted 1, 3, 1, …, then (10 - sum mod 10) mod 10.
    EXPECT_EQ(fnMealTicketKeyCode(QStringLiteral("Q25F14A7K2M0007")), QStringLiteral("8"));
    EXPECT_EQ(fnMealTicketKeyCode(QStringLiteral("Q24B29ABCDE1234")), QStringLiteral("3"));
    EXPECT_EQ(fnMealTicketKeyCode(QStringLiteral("Q26A01ZZZZZ9999")), QStringLiteral("9"));
}

// The check digit is a stand-in that real tickets fail: the README says so
// and names the file where the service's rule goes, which must hold the
// function.
TEST(MealTicketKeyCodeTest, ReadmeNamesTheFileOfTheStandIn)
{
    // QX_SOURCE_DIR is a string literal, joined to the file name by literal concatenation.
    QFile readme(QStringLiteral(QX_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    // simplified folds line breaks and runs of spaces into single spaces, so the phrases match
    // however the README wraps its lines.
    const QString text = QString::fromUtf8(readme.readAll()).simplified();
    const QString named = QStringLiteral("`fnMealTicketKeyCode` in `");
    const qsizetype at = text.indexOf(named);
    ASSERT_GE(at, 0);
    // The marker phrase must come before the function's mention, not just somewhere in the README.
    EXPECT_TRUE(text.left(at).contains(QStringLiteral("\"key_code\" is a stand-in")));
    const qsizetype start = at + named.size();
    // The path runs from just after the opening backquote to the next one.
    const QString path = text.mid(start, text.indexOf(QLatin1Char('`'), start) - start);
    QFile source(QStringLiteral(QX_SOURCE_DIR "/") + path);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << path.toStdString();
    // The exact signature with its brace on the next line, so a declaration alone does not pass.
    EXPECT_TRUE(source.readAll().contains("QString fnMealTicketKeyCode(const QString& ticketNumber)\n{"));
}

}  // namespace
