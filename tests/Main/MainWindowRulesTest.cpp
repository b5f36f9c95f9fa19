/*
 * Table tests for the main window's rules that need no window. They cover turning a downloader
 * error into a message, mapping pop-up kinds to class names and back, and naming power events.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "Agent/Main/uMainWindowRules.h"

namespace {

// A table row prints as its name, so a failing row says which it is.
template <class TRow>
    requires requires(const TRow& row) { row.FName; }
void PrintTo(const TRow& row, std::ostream* out)
{
    *out << row.FName;
}

struct TUpdateFailedCase
{
    const char* FName;
    const char16_t* FError;
    const char16_t* FText;
};

class UpdateFailedText : public ::testing::TestWithParam<TUpdateFailedCase>
{
};

} // namespace

TEST_P(UpdateFailedText, ShowsTheMessageElseTheTextForTheCode)
{
    EXPECT_EQ(fnUpdateFailedText(QString::fromUtf16(GetParam().FError)), QString::fromUtf16(GetParam().FText));
}

// The error reads code^message. Text after the first caret wins, even when it holds more carets.
// With no text, code 2 gives the cannot-complete message. Any other code, a non-number, a missing
// caret or an empty string gives the cannot-check message.
INSTANTIATE_TEST_SUITE_P(
    Downloader, UpdateFailedText,
    ::testing::Values(TUpdateFailedCase{"code2", u"2^", u"주문접수 POS 프로그램의 업데이트를 완료할 수 없습니다."},
                      TUpdateFailedCase{"code1", u"1^", u"주문접수 POS 프로그램의 업데이트를 확인할 수 없습니다."},
                      TUpdateFailedCase{"code0", u"0^", u"주문접수 POS 프로그램의 업데이트를 확인할 수 없습니다."},
                      TUpdateFailedCase{"notANumber", u"x^", u"주문접수 POS 프로그램의 업데이트를 확인할 수 없습니다."},
                      TUpdateFailedCase{"message", u"x^디스크가 가득 찼습니다.", u"디스크가 가득 찼습니다."},
                      TUpdateFailedCase{"codeAndMessage", u"2^서버 오류", u"서버 오류"},
                      TUpdateFailedCase{"noCaret", u"서버 오류", u"주문접수 POS 프로그램의 업데이트를 확인할 수 없습니다."},
                      TUpdateFailedCase{"secondCaret", u"3^a^b", u"a^b"},
                      TUpdateFailedCase{"empty", u"", u"주문접수 POS 프로그램의 업데이트를 확인할 수 없습니다."}),
    [](const auto& info) { return std::string(info.param.FName); });

TEST(PopUpKind, ClassNamesMapBothWaysIgnoringCase)
{
    // Every kind below pkCount must have a name, and looking that name up in upper case must give
    // the same kind back.
    for (int32_t kind = 0; kind < pkCount; ++kind) {
        const QString name = fnPopUpKindClassName(TPopUpKind(kind));
        ASSERT_FALSE(name.isEmpty());
        EXPECT_EQ(fnPopUpKindOfClass(name.toUpper()), TPopUpKind(kind)) << qPrintable(name);
    }
    EXPECT_EQ(fnPopUpKindOfClass(QStringLiteral("tfrmpopuphtml")), pkPopupHtml);
    // The message pop-up's class name maps to no kind, and so does an unknown class.
    EXPECT_FALSE(fnPopUpKindOfClass(cMessagePopUpClassName).has_value());
    EXPECT_FALSE(fnPopUpKindOfClass(QStringLiteral("TfrmNoticePopup")).has_value());
}

TEST(PowerEventName, KnownCodesByNameOthersByNumber)
{
    EXPECT_EQ(fnPowerEventName(7), QStringLiteral("PBT_APMRESUMESUSPEND"));
    EXPECT_EQ(fnPowerEventName(18), QStringLiteral("PBT_APMRESUMEAUTOMATIC"));
    EXPECT_EQ(fnPowerEventName(10), QStringLiteral("PBT_APMPOWERSTATUSCHANGE"));
    // A code without a name comes back as PBT_ followed by the number.
    EXPECT_EQ(fnPowerEventName(4), QStringLiteral("PBT_4"));
    EXPECT_EQ(fnPowerEventName(42), QStringLiteral("PBT_42"));
}
