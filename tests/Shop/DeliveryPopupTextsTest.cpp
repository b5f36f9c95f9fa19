#include <gtest/gtest.h>

#include "Agent/Shop/uDeliveryPopupTexts.h"

namespace {

struct TCancelCase
{
    const char* name;
    const char* text;
    const char* code;
    const char* reason;
    const char* detail;
    const char* notiMsg;
};

void PrintTo(const TCancelCase& ACase, std::ostream* AStream)
{
    *AStream << ACase.name;
}

class CancelDeliveryMsg : public testing::TestWithParam<TCancelCase>
{
};

// Code "44" puts its reason on top and the details under it; any other code
// shows one notice of every further field, one a line.
TEST_P(CancelDeliveryMsg, ReadsTheFieldsByTheCode)
{
    const TCancelCase& row = GetParam();
    const TCancelDeliveryTexts texts = fnReadCancelDeliveryMsg(QString::fromUtf8(row.text));
    EXPECT_EQ(texts.Code, QString::fromUtf8(row.code));
    EXPECT_EQ(texts.Reason, QString::fromUtf8(row.reason));
    EXPECT_EQ(texts.Detail, QString::fromUtf8(row.detail));
    EXPECT_EQ(texts.NotiMsg, QString::fromUtf8(row.notiMsg));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CancelDeliveryMsg,
    testing::Values(
        TCancelCase{"code44_reason_and_detail_apart_at_a_bar", "44\n 라이더 미배정 |고객 요청으로 취소되었습니다. ", "44",
                    "라이더 미배정", "고객 요청으로 취소되었습니다.", ""},
        TCancelCase{"code44_details_of_several_fields_joined", "44\n사유|상세1|상세2", "44", "사유", "상세1\r\n상세2", ""},
        TCancelCase{"other_code_same_notice_is_two_lines", "31\n라이더 미배정|고객 요청으로 취소되었습니다.", "31", "", "",
                    "라이더 미배정\r\n고객 요청으로 취소되었습니다."},
        TCancelCase{"other_code_lines_of_the_notice_stay_lines", "32\n첫째 줄\n둘째 줄\n셋째 줄", "32", "", "",
                    "첫째 줄\r\n둘째 줄\r\n셋째 줄"},
        TCancelCase{"a_blank_is_no_separator", "32\n배달 대행사 취소", "32", "", "", "배달 대행사 취소"},
        TCancelCase{"code_alone", "44", "44", "", "", ""}),
    [](const testing::TestParamInfo<TCancelCase>& AInfo) { return std::string(AInfo.param.name); });

struct TCallErrorCase
{
    const char* name;
    const char* text;
    bool hasTitle;
    const char* title;
    const char* message;
    const char* comment;
};

void PrintTo(const TCallErrorCase& ACase, std::ostream* AStream)
{
    *AStream << ACase.name;
}

class DeliveryCallError : public testing::TestWithParam<TCallErrorCase>
{
};

TEST_P(DeliveryCallError, SplitsAtTheSlash)
{
    const TCallErrorCase& row = GetParam();
    const TDeliveryCallErrorTexts texts = fnReadDeliveryCallError(QString::fromUtf8(row.text));
    ASSERT_EQ(texts.Title.has_value(), row.hasTitle);
    if (row.hasTitle) {
        EXPECT_EQ(*texts.Title, QString::fromUtf8(row.title));
    }
    EXPECT_EQ(texts.Message, QString::fromUtf8(row.message));
    EXPECT_EQ(texts.Comment, QString::fromUtf8(row.comment));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DeliveryCallError,
    testing::Values(
        TCallErrorCase{"three_parts", "Poka배달 접수 취소 처리가 되지 않았습니다./취소 불가/고객센터로 문의해 주세요.\r\n1588-0000",
                       true, "Poka배달 접수 취소 처리가 되지 않았습니다.", "취소 불가", "고객센터로 문의해 주세요.\r\n1588-0000"},
        TCallErrorCase{"three_parts_empty_title_keeps_the_design_title", "/사유/안내", false, "", "사유", "안내"},
        TCallErrorCase{"two_parts", "호출 실패/주문접수만 진행합니다.", false, "", "호출 실패", "주문접수만 진행합니다."},
        TCallErrorCase{"a_slash_inside_the_reason_makes_a_title", "A/S 센터 장애/배달 대행을 수동으로 호출해 주세요.", true,
                       "A", "S 센터 장애", "배달 대행을 수동으로 호출해 주세요."},
        TCallErrorCase{"further_parts_ignored", "제목/사유/안내/덤", true, "제목", "사유", "안내"},
        TCallErrorCase{"no_slash_is_all_message", "호출 실패", false, "", "호출 실패", ""}),
    [](const testing::TestParamInfo<TCallErrorCase>& AInfo) { return std::string(AInfo.param.name); });

} // namespace
