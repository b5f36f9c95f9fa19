/*
 * Tests the delivery-agency rules behind the two agency slots. fnTakeSlots picks the held agencies
 * from the list rows by map state. Other tests cover the list rows with their in-use mark and
 * search key, the picture and buttons for each link state, and the two buttons for a held or
 * chosen agency at each auth-code step. The rest check how the list reply is read, the link and
 * unlink requests sent through an injected callback, and the texts shown afterwards. fnAgent
 * builds every row the tests feed in.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <QJsonDocument>
#include <QJsonObject>

#include "Agent/Common/uGlobal.h"
#include "Agent/Shop/uDeliAgencyRules.h"

namespace {

// Delivery name is the brand plus a suffix; every row gets the same auth code "AB12CDE" and
// channel "01" unless given.
TSetDeliAgent fnAgent(const QString& code, const QString& brand, const QString& state, const QString& dirLnk = QString(),
                      const QString& channel = QStringLiteral("01"), const QString& message = QString())
{
    TSetDeliAgent agent;
    agent.DeliveryCode = code;
    agent.DeliveryName = brand + QStringLiteral(" 대행");
    agent.BrandName = brand;
    agent.MapStatCd = state;
    agent.MapStatNm = QStringLiteral("상태");
    agent.DelvAgntMapRsltMsg = message;
    agent.DirLnkYn = dirLnk;
    agent.AuthCode = QStringLiteral("AB12CDE");
    agent.DelvChanDivCd = channel;
    return agent;
}

// Slots ------------------------------------------------------------------------------------

struct TSlotCase
{
    const char* FName;
    QList<TSetDeliAgent> FRows;
    // Expected delivery code per slot; the test compares an empty slot as an empty code.
    QString FSlot1Code;  // empty: no agency
    QString FSlot2Code;
};

void PrintTo(const TSlotCase& value, std::ostream* out)
{
    *out << value.FName;
}

class DeliAgencySlots : public testing::TestWithParam<TSlotCase>
{
};

// Rows are walked from the last one back. In the first case D (state 4, not direct) is skipped, C
// (5) fills slot 1, B (3) is skipped and A (2) fills slot 2. State 4 holds a slot only with
// DirLnkYn "1"; a third held row is left out.
TEST_P(DeliAgencySlots, TakeFromTheLastRow)
{
    const TSlotCase& row = GetParam();
    const TDeliAgencySlots slots = fnTakeSlots(row.FRows);
    EXPECT_EQ(slots[0] ? slots[0]->DeliveryCode : QString(), row.FSlot1Code);
    EXPECT_EQ(slots[1] ? slots[1]->DeliveryCode : QString(), row.FSlot2Code);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DeliAgencySlots,
    testing::Values(
        TSlotCase{"LinkedNotLinkedUnlinkingAndApplyingByApplication",
                  {fnAgent(QStringLiteral("A"), QStringLiteral("가"), QStringLiteral("2")),
                   fnAgent(QStringLiteral("B"), QStringLiteral("나"), QStringLiteral("3")),
                   fnAgent(QStringLiteral("C"), QStringLiteral("다"), QStringLiteral("5")),
                   fnAgent(QStringLiteral("D"), QStringLiteral("라"), QStringLiteral("4"), QStringLiteral("0"))},
                  QStringLiteral("C"), QStringLiteral("A")},
        TSlotCase{"ApplyingDirectlyHoldsASlot",
                  {fnAgent(QStringLiteral("A"), QStringLiteral("가"), QStringLiteral("4"), QStringLiteral("1"))},
                  QStringLiteral("A"), QString()},
        TSlotCase{"ThreeHeldFillOnlyTwoSlots",
                  {fnAgent(QStringLiteral("A"), QStringLiteral("가"), QStringLiteral("1")),
                   fnAgent(QStringLiteral("B"), QStringLiteral("나"), QStringLiteral("6")),
                   fnAgent(QStringLiteral("C"), QStringLiteral("다"), QStringLiteral("2"))},
                  QStringLiteral("C"), QStringLiteral("B")},
        TSlotCase{"StateThatIsNoNumberReadsZero",
                  {fnAgent(QStringLiteral("A"), QStringLiteral("가"), QStringLiteral("x2"))}, QString(), QString()},
        TSlotCase{"NoRows", {}, QString(), QString()}),
    [](const testing::TestParamInfo<TSlotCase>& info) { return std::string(info.param.FName); });

// A "|" inside a value and blanks inside names: the row stays whole and
// every field loses only its blanks.
TEST(DeliAgencySlots, ValuesWithBarsAndBlanksKeepTheirFields)
{
    const TSetDeliAgent row = fnAgent(QStringLiteral("20001"), QStringLiteral("바로 고"), QStringLiteral("2"),
                                      QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("연동 완료|재확인 필요"));
    // The copy in the slot has blanks removed from brand, delivery name and message, while a "|"
    // in the message and the codes stay as they were.
    const TDeliAgencySlots slots = fnTakeSlots({row});
    ASSERT_TRUE(slots[0]);
    EXPECT_EQ(slots[0]->BrandName, QStringLiteral("바로고"));
    EXPECT_EQ(slots[0]->DeliveryName, QStringLiteral("바로고대행"));
    EXPECT_EQ(slots[0]->DelvAgntMapRsltMsg, QStringLiteral("연동완료|재확인필요"));
    EXPECT_EQ(slots[0]->MapStatCd, QStringLiteral("2"));
    EXPECT_EQ(slots[0]->DirLnkYn, QStringLiteral("1"));
    EXPECT_EQ(slots[0]->AuthCode, QStringLiteral("AB12CDE"));
    EXPECT_EQ(slots[0]->DelvChanDivCd, QStringLiteral("01"));
}

// The other slot's brand is marked in use, compared without blanks; the
// own held agency is the current row.
TEST(DeliAgencyListRows, MarksTheOtherSlotsBrandAndFindsTheOwnRow)
{
    const QList<TSetDeliAgent> rows{fnAgent(QStringLiteral("20001"), QStringLiteral("바로 고"), QStringLiteral("2")),
                                    fnAgent(QStringLiteral("20002"), QStringLiteral("Vroong"), QStringLiteral("3"))};
    // The other slot's agency is the first row, so that brand gets the in-use mark.
    const TSetDeliAgent other = fnShownAgent(rows[0]);
    const QList<TDeliAgencyListRow> list = fnSlotListRows(rows, &other);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].FBrandShown, QStringLiteral("바로고(사용중)"));
    EXPECT_EQ(list[0].FMark, cDeliAgencyUsedMark);
    EXPECT_EQ(list[1].FBrandShown, QStringLiteral("Vroong"));
    EXPECT_TRUE(list[1].FMark.isEmpty());
    // The search key is the lower-cased brand and delivery name without blanks: "Vroong" and
    // "Vroong 대행" give "vroongvroong대행".
    EXPECT_EQ(list[1].FSearchKey, QStringLiteral("vroongvroong대행"));
    // fnCurrentListRow is one-based: the other agency is row 1, the own agency row 2, and a null
    // agency gives 0.
    EXPECT_EQ(fnCurrentListRow(list, &other), 1);
    const TSetDeliAgent own = fnShownAgent(rows[1]);
    EXPECT_EQ(fnCurrentListRow(list, &own), 2);
    EXPECT_EQ(fnCurrentListRow(list, nullptr), 0);
    // Search trims and ignores case, so "  ROON " matches "Vroong"; an empty search matches every
    // row.
    EXPECT_TRUE(fnMatchesSearch(list[1], QStringLiteral("  ROON ")));
    EXPECT_FALSE(fnMatchesSearch(list[0], QStringLiteral("roon")));
    EXPECT_TRUE(fnMatchesSearch(list[0], QString()));
}

// Link states and buttons ------------------------------------------------------------------

TEST(DeliAgencyLinkState, TableByState)
{
    struct TRow
    {
        int32_t FState;
        const char* FPicture;
        bool FChoice, FLink, FUnlink;
    };
    // States 0 and 3 both allow choice and link, only state 2 allows unlink, 1 and 4 show
    // applying, and 5 and 6 show unlocking.
    const std::vector<TRow> rows{{1, "APPLYING", false, false, false}, {2, "DONE", false, false, true},
                                 {3, "POSSIBLE", true, true, false},   {4, "APPLYING", false, false, false},
                                 {5, "UNLOCKING", false, false, false}, {6, "UNLOCKING", false, false, false},
                                 {0, "POSSIBLE", true, true, false}};
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.FState);
        const TLinkStateView view = fnLinkStateView(row.FState);
        EXPECT_EQ(view.FPicture, QStringLiteral("IMG_DELIAGENT_SETTING_INTERLOCK_") + QLatin1String(row.FPicture));
        EXPECT_EQ(view.FChoiceEnabled, row.FChoice);
        EXPECT_EQ(view.FLinkEnabled, row.FLink);
        EXPECT_EQ(view.FUnlinkEnabled, row.FUnlink);
    }
}

TEST(DeliAgencyButtons, ByHeldAgencyChosenAgencyAndCodeStep)
{
    const TSetDeliAgent linked = fnAgent(QStringLiteral("A"), QStringLiteral("가"), QStringLiteral("2"));
    // Agency "94001" on channel "02" without direct link goes through the auth-code steps.
    const TSetDeliAgent byCode = fnAgent(QStringLiteral("94001"), QStringLiteral("로지스"), QString(), QStringLiteral("0"),
                                         QStringLiteral("02"));
    const TSetDeliAgent direct = fnAgent(QStringLiteral("B"), QStringLiteral("나"), QString(), QStringLiteral("1"));
    struct TRow
    {
        const char* FName;
        const TSetDeliAgent* FHeld;
        const TSetDeliAgent* FChosen;
        bool FPanel;
        int32_t FStep;
        // nullopt means fnSlotButtons returns no buttons at all, as at code step 3 or with the
        // code panel hidden.
        std::optional<std::pair<bool, bool>> FButtons;
    };
    // A held linked agency offers only unlink. On the code path, step 1 offers neither and step 2
    // offers link. A directly linked choice, or no choice, offers link.
    const std::vector<TRow> rows{
        {"held linked", &linked, nullptr, false, 1, std::pair{false, true}},
        {"code step 1", nullptr, &byCode, true, 1, std::pair{false, false}},
        {"code step 2", nullptr, &byCode, true, 2, std::pair{true, false}},
        {"code step 3", nullptr, &byCode, true, 3, std::nullopt},
        {"code panel hidden", nullptr, &byCode, false, 2, std::nullopt},
        {"direct chosen", nullptr, &direct, false, 1, std::pair{true, false}},
        {"nothing", nullptr, nullptr, false, 1, std::pair{true, false}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.FName);
        const std::optional<TDeliAgencyButtons> buttons = fnSlotButtons(row.FHeld, row.FChosen, row.FPanel, row.FStep);
        ASSERT_EQ(buttons.has_value(), row.FButtons.has_value());
        if (buttons) {
            EXPECT_EQ(buttons->FLinkEnabled, row.FButtons->first);
            EXPECT_EQ(buttons->FUnlinkEnabled, row.FButtons->second);
        }
    }
}

// The list reply ---------------------------------------------------------------------------

TEST(DeliAgencyListReply, ReadsRowsAndKeepsThemOnARefusal)
{
    QList<TSetDeliAgent> rows;
    const QString reply = QStringLiteral(
        R"({"head":{"result":"SUCCESS","resultCode":"0000","resultMsg":"OK"},"body":{"delivery_list":[)"
        R"({"delivery_code":"20001","delivery_name":"바로고","brand_name":"바로 고","map_stat_cd":"2","map_stat_nm":"연동",)"
        R"("delv_agnt_map_rslt_msg":null,"dir_lnk_yn":"1","delv_chan_div_cd":"01"},)"
        R"({"delivery_code":"94001","delivery_name":"로지스","brand_name":"로지스","map_stat_cd":"3","map_stat_nm":"가능",)"
        R"("delv_agnt_map_rslt_msg":"a|b"}]}})");
    ASSERT_EQ(fnReadDeliAgencyList(reply, rows), dloSuccess);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].BrandName, QStringLiteral("바로 고"));
    // A null message and keys missing from the reply read as empty strings.
    EXPECT_TRUE(rows[0].DelvAgntMapRsltMsg.isEmpty());
    EXPECT_TRUE(rows[0].AuthCode.isEmpty());
    EXPECT_EQ(rows[1].DelvAgntMapRsltMsg, QStringLiteral("a|b"));
    EXPECT_TRUE(rows[1].DirLnkYn.isEmpty());

    // A refusing result code leaves the rows read before untouched.
    EXPECT_EQ(fnReadDeliAgencyList(
                  QStringLiteral(R"({"head":{"resultCode":"9999","resultMsg":"ERR"},"body":{"delivery_list":[]}})"), rows),
              dloRefused);
    EXPECT_EQ(rows.size(), 2);
    // Text that is not JSON and a reply without a head both give dloNoHead and keep the rows.
    EXPECT_EQ(fnReadDeliAgencyList(QStringLiteral("not json"), rows), dloNoHead);
    EXPECT_EQ(fnReadDeliAgencyList(QStringLiteral(R"({"body":{}})"), rows), dloNoHead);
    EXPECT_EQ(rows.size(), 2);
    // An element without a required key ends the reading; the rows read
    // before it stay.
    EXPECT_EQ(fnReadDeliAgencyList(
                  QStringLiteral(R"({"head":{"resultCode":"0000","resultMsg":"OK"},"body":{"delivery_list":[)"
                                 R"({"delivery_code":"1","delivery_name":"n","brand_name":"b","map_stat_cd":"2",)"
                                 R"("map_stat_nm":"m","delv_agnt_map_rslt_msg":""},{"delivery_code":"2"}]}})"),
                  rows),
              dloBadBody);
    // The list was cleared before reading, so only the one complete element is left and the two
    // earlier rows are gone.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].DeliveryCode, QStringLiteral("1"));
}

// Link and unlink --------------------------------------------------------------------------

struct TStatusCase
{
    const char* FName;
    bool FSent;
    QString FReply;
    bool FResult;
    QString FMessage;
};

void PrintTo(const TStatusCase& value, std::ostream* out)
{
    *out << value.FName;
}

class SetStatusDeliAgencyTest : public testing::TestWithParam<TStatusCase>
{
};

TEST_P(SetStatusDeliAgencyTest, AnswersAndMessage)
{
    const TStatusCase& row = GetParam();
    gBizRegNo.prSet(QStringLiteral("12345678900000"));
    QString sentUrl;
    QString sentBody;
    // The callback records URL and body before answering, so the body is checked even when the
    // send reports failure.
    const TDeliAgencySend send = [&](const QString& url, const QString& request, QString& reply) {
        sentUrl = url;
        sentBody = request;
        reply = row.FReply;
        return row.FSent;
    };
    // Preset so the test shows the message is overwritten, even emptied on success.
    QString message = QStringLiteral("old");
    const TSetDeliAgent agent =
        fnShownAgent(fnAgent(QStringLiteral("20001"), QStringLiteral("바로 고"), QStringLiteral("3"), QStringLiteral("1")));
    EXPECT_EQ(SetStatusDeliAgency(send, agent, QStringLiteral("add"), message), row.FResult);
    EXPECT_EQ(message, row.FMessage);
    const QJsonObject body = QJsonDocument::fromJson(sentBody.toUtf8()).object().value(QStringLiteral("dataBody")).toObject();
    // dataBody carries exactly six keys.
    EXPECT_EQ(body.keys().size(), 6);
    EXPECT_EQ(body.value(QStringLiteral("biz_reg_no")).toString(), QStringLiteral("12345678900000"));
    EXPECT_EQ(body.value(QStringLiteral("work_type")).toString(), QStringLiteral("add"));
    EXPECT_EQ(body.value(QStringLiteral("brand_name")).toString(), QStringLiteral("바로고"));
    EXPECT_EQ(body.value(QStringLiteral("auth_code")).toString(), QStringLiteral("AB12CDE"));
    // The keys go out in the service's order.
    EXPECT_LT(sentBody.indexOf(QLatin1String("work_type")), sentBody.indexOf(QLatin1String("delivery_code")));
    EXPECT_LT(sentBody.indexOf(QLatin1String("brand_name")), sentBody.indexOf(QLatin1String("auth_code")));
}

// Only code "0000" with message "OK" succeeds; code 9973 passes its message on; other refusals, an
// OK code with another message, a failed send and text that is not JSON give false with an empty
// message.
INSTANTIATE_TEST_SUITE_P(
    Replies, SetStatusDeliAgencyTest,
    testing::Values(
        TStatusCase{"Linked", true, QStringLiteral(R"({"head":{"resultCode":"0000","resultMsg":"OK"}})"), true, QString()},
        TStatusCase{"RefusedWithMessage", true,
                    QStringLiteral(R"({"head":{"resultCode":"9973","resultMsg":"이미 연동된 가게입니다."}})"), false,
                    QStringLiteral("이미 연동된 가게입니다.")},
        TStatusCase{"RefusedOtherwise", true, QStringLiteral(R"({"head":{"resultCode":"9999","resultMsg":"ERR"}})"), false,
                    QString()},
        TStatusCase{"OkCodeWithoutOk", true, QStringLiteral(R"({"head":{"resultCode":"0000","resultMsg":"DONE"}})"), false,
                    QString()},
        TStatusCase{"NotSent", false, QString(), false, QString()},
        TStatusCase{"NotJson", true, QStringLiteral("<html>"), false, QString()}),
    [](const testing::TestParamInfo<TStatusCase>& info) { return std::string(info.param.FName); });

TEST(DeliAgencyTexts, LinkAndUnlinkByDirectLink)
{
    TSetDeliAgent direct;
    direct.DirLnkYn = QStringLiteral("1");
    // A default row has an empty DirLnkYn, so its texts follow the link-by-application wording.
    const TSetDeliAgent applied;
    // Texts depend on DirLnkYn "1": a direct link reports the link as done, while an application
    // adds the 2 to 3 day wait; a failure reason is appended after CRLF only when one is given.
    EXPECT_EQ(fnLinkDoneText(direct), QStringLiteral("연동이 완료되었습니다."));
    EXPECT_EQ(fnLinkDoneText(applied), QStringLiteral("연동 신청이 완료되었습니다.\r\n연동까지는 최대 2 ~ 3일 소요됩니다."));
    EXPECT_EQ(fnLinkFailedText(QString()), QStringLiteral("배달대행사 연동요청이 실패했습니다."));
    EXPECT_EQ(fnLinkFailedText(QStringLiteral("사유")), QStringLiteral("배달대행사 연동요청이 실패했습니다.\r\n사유"));
    EXPECT_EQ(fnUnlinkConfirmText(direct), QStringLiteral("해제시 연동을 재신청하셔야 합니다.\r\n해제 하시겠습니까?"));
    EXPECT_EQ(fnUnlinkConfirmText(applied), QStringLiteral("해제는 최대 2 ~ 3일 소요됩니다.\r\n해제 하시겠습니까?"));
    EXPECT_EQ(fnUnlinkFailedText(QStringLiteral("사유")), QStringLiteral("배달대행사 연동 해제 신청이 실패했습니다.\r\n사유"));
}

} // namespace
