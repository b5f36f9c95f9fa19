#include <gtest/gtest.h>

#include <ostream>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tools/simulator/uSimDeliveryDistanceBook.h"
#include "tools/simulator/uSimHolidayBook.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

TSimRequest fnRequest(const char* path, const QJsonObject& json)
{
    TSimRequest request;
    request.FMethod = QStringLiteral("POST");
    request.FPath = QLatin1String(path);
    request.FJson = QJsonDocument(json);
    return request;
}

QJsonObject fnAnswer(const std::optional<TSimReply>& reply)
{
    return reply ? QJsonDocument::fromJson(reply->FBody).object() : QJsonObject();
}

QString fnCode(const QJsonObject& answer)
{
    return answer.value(QStringLiteral("dma_error")).toObject().value(QStringLiteral("resultCode")).toString();
}

struct TUpdateCase
{
    const char* FName;
    const char* FPath;
    QJsonObject FBody;
    const char* FCode;
};

void PrintTo(const TUpdateCase& row, std::ostream* out)
{
    *out << row.FName;
}

class SimSoldOutUpdate : public ::testing::TestWithParam<TUpdateCase>
{
};

const char* cMenuUpdate = "/o2o/shop/me/requestChgMenuSoldOutUpdate";
const char* cOptionUpdate = "/o2o/shop/me/requestChgSoldOutOptUpdate";

QJsonObject fnUpdate(const char* shop, const char* idKey, const char* id, const QJsonValue& soldOut, const QJsonValue& hide = QJsonValue::Undefined)
{
    QJsonObject body{{QStringLiteral("patsto_no"), QLatin1String(shop)}, {QLatin1String(idKey), QLatin1String(id)}, {QStringLiteral("sldot_yn"), soldOut},
        {QStringLiteral("fin_chg_id"), QStringLiteral("1234567890")}};
    if (!hide.isUndefined())
        body.insert(QStringLiteral("hide_yn"), hide);
    return QJsonObject{{QStringLiteral("dma_req"), body}};
}

// The update with one key's value replaced.
QJsonObject fnWith(QJsonObject update, const char* key, const QJsonValue& value)
{
    QJsonObject body = update.value(QStringLiteral("dma_req")).toObject();
    body.insert(QLatin1String(key), value);
    update.insert(QStringLiteral("dma_req"), body);
    return update;
}

TEST_P(SimSoldOutUpdate, TakesNumberFlagsTextIdsAndOnlyTheShopsOwnItems)
{
    TSimOrderBook book;
    book.prLoadDemoMenus();
    EXPECT_EQ(fnCode(fnAnswer(book.fnAnswer(fnRequest(GetParam().FPath, GetParam().FBody)))), QLatin1String(GetParam().FCode));
}

INSTANTIATE_TEST_SUITE_P(SoldOut, SimSoldOutUpdate,
    ::testing::Values(TUpdateCase{"MenuSoldOut", cMenuUpdate, fnUpdate("P0001", "menu_id", "M001", 1), "000"},
        TUpdateCase{"MenuBackOnSale", cMenuUpdate, fnUpdate("P0001", "menu_id", "M002", 0), "000"},
        TUpdateCase{"FlagAsTextRefused", cMenuUpdate, fnUpdate("P0001", "menu_id", "M001", QStringLiteral("1")), "900"},
        TUpdateCase{"ItemOfAnotherShopRefused", cMenuUpdate, fnUpdate("P0002", "menu_id", "M001", 1), "910"},
        TUpdateCase{"OptionWithHideZero", cOptionUpdate, fnUpdate("P0001", "optn_id", "OP001", 1, 0), "000"},
        TUpdateCase{"OptionHideAsTextRefused", cOptionUpdate, fnUpdate("P0001", "optn_id", "OP001", 1, QStringLiteral("0")), "900"},
        TUpdateCase{"OptionWithoutHideRefused", cOptionUpdate, fnUpdate("P0001", "optn_id", "OP001", 1), "900"},
        TUpdateCase{"IdsAsTextsWhateverTheyLookLike", cMenuUpdate, fnUpdate("0001234", "menu_id", "1e3", 1), "000"},
        TUpdateCase{"MenuIdAsNumberRefused", cMenuUpdate, fnWith(fnUpdate("P0001", "menu_id", "M001", 1), "menu_id", 1234), "900"},
        TUpdateCase{"OptionIdAsNumberRefused", cOptionUpdate, fnWith(fnUpdate("P0001", "optn_id", "OP001", 1, 0), "optn_id", 42), "900"},
        TUpdateCase{"ShopNumberAsNumberRefused", cMenuUpdate, fnWith(fnUpdate("P0001", "menu_id", "M001", 1), "patsto_no", 1), "900"}),
    [](const auto& info) { return std::string(info.param.FName); });

TEST(SimSoldOut, ListsAreToldApartByTheGroupNumber)
{
    TSimOrderBook book;
    book.prLoadDemoMenus();
    const auto list = [&book](const char* path, const QJsonValue& groupDivCd) {
        QJsonObject para{{QStringLiteral("patsto_no"), QStringLiteral("P0001")}};
        if (!groupDivCd.isUndefined())
            para.insert(QStringLiteral("group_div_cd"), groupDivCd);
        return fnAnswer(book.fnAnswer(fnRequest(path, QJsonObject{{QStringLiteral("dma_para"), para}})));
    };
    EXPECT_EQ(list("/o2o/shop/me/requestChgMenuSoldOut", 1).value(QStringLiteral("dlt_menuGrpNm")).toArray().size(), 2);
    EXPECT_EQ(list("/o2o/shop/me/requestChgMenuSoldOut", 0).value(QStringLiteral("dlt_menuSoldOut")).toArray().size(), 6);
    EXPECT_EQ(list("/o2o/shop/me/requestChgSoldOutOpt", 1).value(QStringLiteral("dlt_menuOptionGroup")).toArray().size(), 2);
    EXPECT_EQ(list("/o2o/shop/me/requestChgSoldOutOpt", 0).value(QStringLiteral("dlt_menuOption")).toArray().size(), 4);
    EXPECT_EQ(fnCode(list("/o2o/shop/me/requestChgMenuSoldOut", QStringLiteral("1"))), QStringLiteral("900"));

    ASSERT_EQ(fnCode(fnAnswer(book.fnAnswer(fnRequest(cMenuUpdate, fnUpdate("P0001", "menu_id", "M001", 1))))), QStringLiteral("000"));
    const QJsonObject first = list("/o2o/shop/me/requestChgMenuSoldOut", 0).value(QStringLiteral("dlt_menuSoldOut")).toArray().at(0).toObject();
    EXPECT_EQ(first.value(QStringLiteral("sldot_yn")).toString(), QStringLiteral("1"));
    EXPECT_EQ(first.value(QStringLiteral("menu_sell_stat_cd")).toString(), QStringLiteral("02"));
}

TEST(SimHolidays, RulesGetSerialNumbersAndMarkedOnesGo)
{
    TSimHolidayBook book;
    const auto rule = [](const char* serNo, const char* appl, const char* week, const char* day, const char* delYn) {
        return QJsonObject{{QStringLiteral("patsto_no"), QStringLiteral("P0001")}, {QStringLiteral("clsd_day_div_cd"), QStringLiteral("01")},
            {QStringLiteral("ser_no"), QLatin1String(serNo)}, {QStringLiteral("clsd_appl_div_cd"), QLatin1String(appl)},
            {QStringLiteral("clsd_wkno_div_cd"), QLatin1String(week)}, {QStringLiteral("clsd_dow_div_cd"), QLatin1String(day)},
            {QStringLiteral("del_yn"), QLatin1String(delYn)}, {QStringLiteral("fin_chg_id"), QStringLiteral("1234567890")}};
    };
    const QJsonArray rows{rule("1", "01", "", "1", "1"), rule("2", "03", "9", "0", "0"), rule("", "03", "3", "3", "0")};
    EXPECT_EQ(fnCode(fnAnswer(book.fnAnswer(fnRequest("/o2o/shop/sh/ChgRHoliday", QJsonObject{{QStringLiteral("dlt_input"), rows}})))),
        QStringLiteral("000"));
    const QJsonArray rules = book.fnHolidays(QStringLiteral("P0001")).value(QStringLiteral("rules")).toArray();
    ASSERT_EQ(rules.size(), 2);
    EXPECT_EQ(rules.at(0).toObject().value(QStringLiteral("ser_no")).toString(), QStringLiteral("2"));
    EXPECT_EQ(rules.at(1).toObject().value(QStringLiteral("ser_no")).toString(), QStringLiteral("101"));
    // A weekly rule with a week is refused.
    EXPECT_EQ(fnCode(fnAnswer(book.fnAnswer(
                  fnRequest("/o2o/shop/sh/ChgRHoliday", QJsonObject{{QStringLiteral("dlt_input"), QJsonArray{rule("", "01", "2", "3", "0")}}})))),
        QStringLiteral("900"));
}

TEST(SimDeliveryDistance, ChangeAnswersTheClocksTimesAndNoClears)
{
    TSimDeliveryDistanceBook book;
    const QDateTime now(QDate(2026, 12, 14), QTime(13, 5));
    const auto change = [&book, &now](const char* use, const char* metres, const char* minutes) {
        const QJsonObject json{{QStringLiteral("dataHeader"), QJsonObject{{QStringLiteral("QXVType"), QStringLiteral("1")}, {QStringLiteral("serviceCode"), QString()}}},
            {QStringLiteral("dataBody"), QJsonObject{{QStringLiteral("lmt_use_yn"), QLatin1String(use)}, {QStringLiteral("biz_reg_no"), QStringLiteral("1234567890")},
                                             {QStringLiteral("patsto_no"), QStringLiteral("P0001")}, {QStringLiteral("delv_dist_lmt"), QLatin1String(metres)},
                                             {QStringLiteral("chg_rsn_cd"), QStringLiteral("01")}, {QStringLiteral("delv_dist_lmt_mm"), QLatin1String(minutes)},
                                             {QStringLiteral("chg_by"), QStringLiteral("PCA")}}}};
        return QJsonDocument::fromJson(book.fnAnswer(fnRequest("/o2o/shop/pu/requestDeliveryDistanceChangeForPca", json), now)->FBody).object();
    };
    const QJsonObject set = change("Y", "1500", "60");
    EXPECT_EQ(set.value(QStringLiteral("head")).toObject().value(QStringLiteral("resultCode")).toString(), QStringLiteral("0000"));
    EXPECT_EQ(set.value(QStringLiteral("body")).toObject().value(QStringLiteral("delv_dist_chg_dttm")).toString(), QStringLiteral("20261214130500"));
    EXPECT_EQ(set.value(QStringLiteral("body")).toObject().value(QStringLiteral("delv_dist_end_dttm")).toString(), QStringLiteral("20261214140500"));
    EXPECT_EQ(book.fnDistance(QStringLiteral("P0001")).value(QStringLiteral("delv_dist_lmt")).toInt(), 1500);
    // At or above the maximum is refused.
    EXPECT_NE(change("Y", "3000", "60").value(QStringLiteral("head")).toObject().value(QStringLiteral("resultCode")).toString(), QStringLiteral("0000"));
    change("N", "0", "0");
    EXPECT_EQ(book.fnDistance(QStringLiteral("P0001")).value(QStringLiteral("lmt_set_yn")).toString(), QStringLiteral("N"));
}

} // namespace
