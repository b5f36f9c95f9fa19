#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Shop/uMenuTempStopRules.h"

namespace {

const QString cShop = QStringLiteral("P0001");
const QString cBizRegNo = QStringLiteral("12345678900000");

struct TItem
{
    const char* FGroupId;
    const char* FId;
    const char* FSldotYn;
    const char* FSellState;
    QString FName = QStringLiteral("메뉴");
};

QString fnText(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject fnHead(const char* code = "000")
{
    return QJsonObject{{QStringLiteral("result"), QLatin1String(code) == QLatin1String("000") ? QStringLiteral("SUCCESS") : QStringLiteral("FAIL")},
        {QStringLiteral("resultCode"), QLatin1String(code)}, {QStringLiteral("resultMsg"), QString()}};
}

QString fnMenuReply(const std::vector<TItem>& items, const char* code = "000")
{
    QJsonArray list;
    for (const TItem& item : items)
        list.append(QJsonObject{{QStringLiteral("menu_grp_id"), QLatin1String(item.FGroupId)},
            {QStringLiteral("menu_grp_nm"), QStringLiteral("그룹 ") + QLatin1String(item.FGroupId)}, {QStringLiteral("menu_id"), QLatin1String(item.FId)},
            {QStringLiteral("menu_nm"), item.FName}, {QStringLiteral("sldot_yn"), QLatin1String(item.FSldotYn)},
            {QStringLiteral("menu_sell_stat_cd"), QLatin1String(item.FSellState)}});
    return fnText(QJsonObject{{QStringLiteral("dma_error"), fnHead(code)}, {QStringLiteral("dlt_menuSoldOut"), list}});
}

QString fnGroupReply(const char* key, const char* idKey, const char* nameKey, const QStringList& ids)
{
    QJsonArray list;
    for (const QString& id : ids)
        list.append(QJsonObject{{QLatin1String(idKey), id}, {QLatin1String(nameKey), QStringLiteral("그룹 ") + id}});
    return fnText(QJsonObject{{QStringLiteral("dma_error"), fnHead()}, {QLatin1String(key), list}});
}

QStringList fnIds(const TMenuTempStopRules& rules)
{
    QStringList ids;
    for (const TSoldOutItemRow& row : rules.fnItemRows().value_or(std::vector<TSoldOutItemRow>()))
        ids.append(row.FId);
    return ids;
}

const std::vector<TItem> cItems{{"G1", "M1", "0", "01"}, {"G1", "M2", "1", "02"}, {"G2", "M3", "0", "03"}, {"G2", "M4", "1", "04"},
    {"G2", "M5", "1", "02"}, {"G2", "M6", "", ""}};

struct TFilterCase
{
    const char* FName;
    bool FSoldOutOnly;
    int32_t FGroupRow;  // 0 all, 1 G1, 2 G2
    QStringList FIds;
};

void PrintTo(const TFilterCase& row, std::ostream* out)
{
    *out << row.FName;
}

class SoldOutFilter : public ::testing::TestWithParam<TFilterCase>
{
};

TEST_P(SoldOutFilter, ListsWhatTheFiltersLeave)
{
    const TFilterCase& row = GetParam();
    TMenuTempStopRules rules;
    ASSERT_EQ(rules.fnReadList(slMenuGroups, fnGroupReply("dlt_menuGrpNm", "menu_grp_id", "menu_grp_nm", {QStringLiteral("G1"), QStringLiteral("G2")})),
        TMenuTempStopRules::roReplaced);
    ASSERT_TRUE(rules.fnRebuildGroups());
    ASSERT_EQ(rules.fnReadList(slMenus, fnMenuReply(cItems)), TMenuTempStopRules::roReplaced);
    rules.prSetSoldOutDiv(row.FSoldOutOnly);
    rules.prChooseGroup(row.FGroupRow);
    EXPECT_EQ(fnIds(rules), row.FIds);
}

INSTANTIATE_TEST_SUITE_P(SoldOut, SoldOutFilter,
    ::testing::Values(TFilterCase{"AllGroupsNeverSellStatesThreeAndFour", false, 0, {"M1", "M2", "M5", "M6"}},
        TFilterCase{"SoldOutOnlyKeepsItemsWithoutAFlag", true, 0, {"M2", "M5", "M6"}},
        TFilterCase{"FirstGroup", false, 1, {"M1", "M2"}}, TFilterCase{"SecondGroupSoldOutOnly", true, 2, {"M5", "M6"}}),
    [](const auto& info) { return std::string(info.param.FName); });

TEST(SoldOut, SoldOutOnlyWithEveryItemOnSaleLeavesAnEmptyGridShown)
{
    TMenuTempStopRules rules;
    ASSERT_EQ(rules.fnReadList(slMenus, fnMenuReply({{"G1", "M1", "0", "01"}, {"G1", "M2", "0", "01"}})), TMenuTempStopRules::roReplaced);
    rules.prSetSoldOutDiv(true);
    ASSERT_TRUE(rules.fnItemRows().has_value());
    EXPECT_TRUE(rules.fnItemRows()->empty());
    // No list or an empty one hides the grid.
    ASSERT_EQ(rules.fnReadList(slMenus, fnMenuReply({})), TMenuTempStopRules::roReplaced);
    EXPECT_FALSE(rules.fnItemRows().has_value());
}

TEST(SoldOut, NamesAreCutAfterThirtyAndGroupsAfterThirteen)
{
    const QString thirty = QString(30, QChar(u'가'));
    const QString thirtyOne = QString(31, QChar(u'가'));
    TMenuTempStopRules rules;
    ASSERT_EQ(rules.fnReadList(slMenus, fnMenuReply({{"G1", "M1", "0", "01", thirty}, {"G1", "M2", "0", "01", thirtyOne}})),
        TMenuTempStopRules::roReplaced);
    const std::vector<TSoldOutItemRow> rows = rules.fnItemRows().value();
    EXPECT_EQ(rows.at(0).FNameText, thirty);
    EXPECT_EQ(rows.at(1).FNameText, QString(30, QChar(u'가')) + QStringLiteral("..."));
    EXPECT_EQ(rows.at(1).FName, thirtyOne);
    EXPECT_EQ(fnCutText(QStringLiteral("1234567890123"), 13), QStringLiteral("1234567890123"));
    EXPECT_EQ(fnCutText(QStringLiteral("12345678901234"), 13), QStringLiteral("1234567890123..."));
    EXPECT_EQ(fnConfirmName(QString(20, QChar(u'나')) + QStringLiteral("  ")), QString(20, QChar(u'나')) + QStringLiteral("  "));
    EXPECT_EQ(fnConfirmName(QString(21, QChar(u'나'))), QString(20, QChar(u'나')) + QStringLiteral("..."));
}

TEST(SoldOut, ListRequestsTellGroupsFromItemsByANumber)
{
    const QJsonObject groups =
        QJsonDocument::fromJson(TMenuTempStopRules::fnListRequest(slMenuGroups, cShop).toUtf8()).object().value(QStringLiteral("dma_para")).toObject();
    EXPECT_TRUE(groups.value(QStringLiteral("group_div_cd")).isDouble());
    EXPECT_EQ(groups.value(QStringLiteral("group_div_cd")).toInt(), 1);
    EXPECT_EQ(groups.value(QStringLiteral("pos_div_cd")).toString(), QStringLiteral("1"));
    const QJsonObject options =
        QJsonDocument::fromJson(TMenuTempStopRules::fnListRequest(slOptions, cShop).toUtf8()).object().value(QStringLiteral("dma_para")).toObject();
    EXPECT_EQ(options.value(QStringLiteral("group_div_cd")).toInt(-1), 0);
    EXPECT_EQ(options.keys(), (QStringList{QStringLiteral("group_div_cd"), QStringLiteral("optn_grp_id"), QStringLiteral("optn_search"),
                                  QStringLiteral("patsto_no")}));
}

class SoldOutChange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gDomainUrl.prSet(QStringLiteral("https://localhost"));
        gDomainPort.prSet(QStringLiteral("1"));
        prBuildServicePaths();
    }

    TSoldOutSender fnSender(const QString& reply)
    {
        return [this, reply](const QString& url, const QString& request, QString& answer) {
            FUrl = url;
            FBody = QJsonDocument::fromJson(request.toUtf8()).object().value(QStringLiteral("dma_req")).toObject();
            answer = reply;
            return true;
        };
    }

    QString FUrl;
    QJsonObject FBody;
    const QString FSuccess = fnText({{QStringLiteral("dma_error"), fnHead()}});
};

TEST_F(SoldOutChange, MenuSendsNoHideFlagAndFlipsTheListInMemory)
{
    TMenuTempStopRules rules;
    ASSERT_EQ(rules.fnReadList(slMenus, fnMenuReply({{"G1", "101", "0", "01"}, {"G2", "101", "0", "01"}})), TMenuTempStopRules::roReplaced);
    const TSoldOutItemRow row = rules.fnItemRows()->at(1);
    ASSERT_TRUE(rules.SetSoldOutMenu(row, true, QStringLiteral("1001"), cBizRegNo, fnSender(FSuccess)));
    EXPECT_TRUE(FUrl.endsWith(QLatin1String("o2o/shop/me/requestChgMenuSoldOutUpdate")));
    EXPECT_FALSE(FBody.contains(QStringLiteral("hide_yn")));
    EXPECT_TRUE(FBody.value(QStringLiteral("sldot_yn")).isDouble());
    EXPECT_EQ(FBody.value(QStringLiteral("sldot_yn")).toInt(), 1);
    EXPECT_EQ(FBody.value(QStringLiteral("menu_id")), QJsonValue(QStringLiteral("101")));
    EXPECT_EQ(FBody.value(QStringLiteral("patsto_no")), QJsonValue(QStringLiteral("1001")));
    EXPECT_EQ(FBody.value(QStringLiteral("fin_chg_id")).toString(), QStringLiteral("1234567890"));
    // Only the item of the row's group took the change.
    const std::vector<TSoldOutItemRow> rows = rules.fnItemRows().value();
    EXPECT_EQ(rows.at(0).FMark, smOnSale);
    EXPECT_EQ(rows.at(1).FMark, smSoldOut);
    EXPECT_EQ(rules.List(slMenus).at(1).value("menu_sell_stat_cd", ""), "02");
}

TEST_F(SoldOutChange, OptionSendsHideFlagZeroAndBackOnSale)
{
    TMenuTempStopRules rules;
    rules.prSetTab(motOption);
    const QString reply = fnText({{QStringLiteral("dma_error"), fnHead()},
        {QStringLiteral("dlt_menuOption"), QJsonArray{QJsonObject{{QStringLiteral("optn_grp_id"), QStringLiteral("O1")},
                                               {QStringLiteral("optn_grp_nm"), QStringLiteral("추가")}, {QStringLiteral("optn_id"), QStringLiteral("OP1")},
                                               {QStringLiteral("optn_nm"), QStringLiteral("치즈")}, {QStringLiteral("sldot_yn"), 1},
                                               {QStringLiteral("optn_sell_stat_cd"), QStringLiteral("02")}}}}});
    ASSERT_EQ(rules.fnReadList(slOptions, reply), TMenuTempStopRules::roReplaced);
    const TSoldOutItemRow row = rules.fnItemRows()->at(0);
    EXPECT_EQ(row.FMark, smSoldOut);
    ASSERT_TRUE(rules.SetSoldOutMenu(row, false, cShop, cBizRegNo, fnSender(FSuccess)));
    EXPECT_TRUE(FUrl.endsWith(QLatin1String("o2o/shop/me/requestChgSoldOutOptUpdate")));
    EXPECT_TRUE(FBody.value(QStringLiteral("hide_yn")).isDouble());
    EXPECT_EQ(FBody.value(QStringLiteral("hide_yn")).toInt(-1), 0);
    EXPECT_EQ(FBody.value(QStringLiteral("sldot_yn")).toInt(-1), 0);
    EXPECT_EQ(FBody.value(QStringLiteral("optn_id")).toString(), QStringLiteral("OP1"));
    EXPECT_EQ(FBody.keys().size(), 5);
    EXPECT_EQ(rules.fnItemRows()->at(0).FMark, smOnSale);
}

TEST_F(SoldOutChange, RefusedChangeLeavesTheRow)
{
    TMenuTempStopRules rules;
    ASSERT_EQ(rules.fnReadList(slMenus, fnMenuReply({{"G1", "M1", "0", "01"}})), TMenuTempStopRules::roReplaced);
    const TSoldOutItemRow row = rules.fnItemRows()->at(0);
    EXPECT_FALSE(rules.SetSoldOutMenu(row, true, cShop, cBizRegNo, fnSender(fnText({{QStringLiteral("dma_error"), fnHead("900")}}))));
    EXPECT_FALSE(rules.SetSoldOutMenu(row, true, cShop, cBizRegNo, fnSender(QStringLiteral("{}"))));
    EXPECT_FALSE(rules.SetSoldOutMenu(row, true, cShop, cBizRegNo, [](const QString&, const QString&, QString&) { return false; }));
    EXPECT_EQ(rules.fnItemRows()->at(0).FMark, smOnSale);
    EXPECT_EQ(rules.List(slMenus).at(0).value("sldot_yn", ""), "0");
}

struct TTabSwitchCase
{
    const char* FName;
    TMenuOptionTap FFrom;
    TMenuOptionTap FTo;
};

void PrintTo(const TTabSwitchCase& row, std::ostream* out)
{
    *out << row.FName;
}

class SoldOutTabSwitch : public SoldOutChange, public ::testing::WithParamInterface<TTabSwitchCase>
{
};

// One on-sale item of the tab's list, as the service answers it.
QString fnItemReply(TMenuOptionTap tab)
{
    if (tab == motMenu)
        return fnMenuReply({{"G1", "M1", "0", "01"}});
    return fnText({{QStringLiteral("dma_error"), fnHead()},
        {QStringLiteral("dlt_menuOption"), QJsonArray{QJsonObject{{QStringLiteral("optn_grp_id"), QStringLiteral("G1")},
                                               {QStringLiteral("optn_grp_nm"), QStringLiteral("추가")}, {QStringLiteral("optn_id"), QStringLiteral("OP1")},
                                               {QStringLiteral("optn_nm"), QStringLiteral("치즈")}, {QStringLiteral("sldot_yn"), QStringLiteral("0")},
                                               {QStringLiteral("optn_sell_stat_cd"), QStringLiteral("01")}}}}});
}

TEST_P(SoldOutTabSwitch, DropsTheRowsAndRefusesTheFormerTabsRowUnsent)
{
    const TTabSwitchCase& row = GetParam();
    TMenuTempStopRules rules;
    rules.prSetTab(row.FFrom);
    ASSERT_EQ(rules.fnReadList(TMenuTempStopRules::fnTabLists(row.FFrom).at(1), fnItemReply(row.FFrom)), TMenuTempStopRules::roReplaced);
    const TSoldOutItemRow item = rules.fnItemRows().value().at(0);
    rules.prSwitchTab(row.FTo);
    EXPECT_EQ(rules.Tab(), row.FTo);
    EXPECT_FALSE(rules.fnItemRows().has_value());
    EXPECT_FALSE(rules.SetSoldOutMenu(item, true, cShop, cBizRegNo, fnSender(FSuccess)));
    EXPECT_TRUE(FUrl.isEmpty());
    // Back on the former tab its lists are gone as well: they come again.
    rules.prSwitchTab(row.FFrom);
    EXPECT_FALSE(rules.fnItemRows().has_value());
}

INSTANTIATE_TEST_SUITE_P(SoldOut, SoldOutTabSwitch,
    ::testing::Values(TTabSwitchCase{"MenusToOptions", motMenu, motOption}, TTabSwitchCase{"OptionsToMenus", motOption, motMenu}),
    [](const auto& info) { return std::string(info.param.FName); });

TEST(SoldOut, PressingTheActiveTabAgainKeepsItsRows)
{
    TMenuTempStopRules rules;
    ASSERT_EQ(rules.fnReadList(slMenus, fnItemReply(motMenu)), TMenuTempStopRules::roReplaced);
    rules.prSwitchTab(motMenu);
    EXPECT_EQ(fnIds(rules), QStringList{QStringLiteral("M1")});
}

TEST(SoldOut, ChoosingAShopDropsTheOldShopsListsEvenWhenTheNewLoadIsRefused)
{
    TMenuTempStopRules rules;
    ASSERT_EQ(rules.fnReadList(slMenuGroups, fnGroupReply("dlt_menuGrpNm", "menu_grp_id", "menu_grp_nm", {QStringLiteral("G1")})),
        TMenuTempStopRules::roReplaced);
    ASSERT_TRUE(rules.fnRebuildGroups());
    ASSERT_EQ(rules.fnReadList(slMenus, fnMenuReply(cItems)), TMenuTempStopRules::roReplaced);
    rules.prChooseGroup(1);
    ASSERT_EQ(rules.GroupID(), QStringLiteral("G1"));

    rules.prReset();
    EXPECT_EQ(rules.fnReadList(slMenuGroups, fnMenuReply({}, "900")), TMenuTempStopRules::roKept);
    EXPECT_FALSE(rules.fnRebuildGroups());
    EXPECT_EQ(rules.fnReadList(slMenus, fnMenuReply(cItems, "900")), TMenuTempStopRules::roKept);
    EXPECT_FALSE(rules.fnItemRows().has_value());
    EXPECT_TRUE(rules.GroupRows().empty());
    EXPECT_EQ(rules.GroupID(), QStringLiteral("00000000"));
    EXPECT_EQ(rules.fnGroupText(), QStringLiteral("전 체"));
}

TEST(SoldOut, OptionTabWithoutGroupsKeepsThePreviousGroupFilter)
{
    TMenuTempStopRules rules;
    ASSERT_EQ(rules.fnReadList(slMenuGroups, fnGroupReply("dlt_menuGrpNm", "menu_grp_id", "menu_grp_nm", {QStringLiteral("G1")})),
        TMenuTempStopRules::roReplaced);
    ASSERT_TRUE(rules.fnRebuildGroups());
    rules.prChooseGroup(1);
    rules.prSetTab(motOption);
    ASSERT_EQ(rules.fnReadList(slOptionGroups, fnGroupReply("dlt_menuOptionGroup", "optn_grp_id", "optn_grp_nm", {})),
        TMenuTempStopRules::roReplaced);
    EXPECT_FALSE(rules.fnRebuildGroups());
    EXPECT_EQ(rules.GroupID(), QStringLiteral("G1"));
    EXPECT_EQ(rules.GroupRows().size(), 2U);
}

TEST(SoldOut, UnreadableRepliesKeepTheLists)
{
    TMenuTempStopRules rules;
    ASSERT_EQ(rules.fnReadList(slMenus, fnMenuReply({{"G1", "M1", "0", "01"}})), TMenuTempStopRules::roReplaced);
    EXPECT_EQ(rules.fnReadList(slMenus, QStringLiteral("<html>")), TMenuTempStopRules::roUnreadable);
    EXPECT_EQ(rules.fnReadList(slMenus, QStringLiteral("{\"dlt_menuSoldOut\":[]}")), TMenuTempStopRules::roUnreadable);
    EXPECT_EQ(rules.fnReadList(slMenus, fnText({{QStringLiteral("dma_error"), fnHead()}})), TMenuTempStopRules::roUnreadable);
    EXPECT_EQ(fnIds(rules), QStringList{QStringLiteral("M1")});
}

} // namespace
