#include "uKitchenPrinterMenuLinkRules.h"

#include <algorithm>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uPrinterSettingsFile.h"

namespace {

const QString cShopListTag = QStringLiteral("uKitchendPrinterMenuLink.WMResponsePatStoList");
const QString cMenuListTag = QStringLiteral("uKitchendPrinterMenuLink.WMResponseMenuList");

bool fnHasKitchenSheet(const TPrinterSetting& ASlot)
{
    return ASlot.DeliCheck_Kitchen || ASlot.PackCheck_Kitchen || ASlot.RevCheck_Kitchen;
}

bool fnListed(const TPrinterSetting& ASlot)
{
    return ASlot.UsePrinter && fnHasKitchenSheet(ASlot);
}

bool fnSameLinks(const TPrinterSetting& AFirst, const TPrinterSetting& ASecond)
{
    const auto within = [](const TPrinterSetting& from, const TPrinterSetting& in) {
        return std::all_of(from.MenuLinkList.cbegin(), from.MenuLinkList.cend(), [&in](const TPrinterMenuLink& link) {
            return in.fnFindMenuLink(link.PatStoNo, link.MenuID) != nullptr;
        });
    };
    return within(AFirst, ASecond) && within(ASecond, AFirst);
}

// The reply as a JSON object; null (logged) when it is none.
TJson fnParseReply(const QString& AReply, const QString& ATag)
{
    const QByteArray bytes = AReply.toUtf8();
    TJson json = fnJsonNestingDepth(bytes) <= cMaxJsonDepth
        ? TJson::parse(bytes.cbegin(), bytes.cend(), nullptr, false)
        : TJson(TJson::value_t::discarded);
    if (json.is_discarded() || !json.is_object()) {
        prWriteLog(llError, fnLogText(ATag, QStringLiteral("응답 전문을 파싱하는 동안 오류가 발생했습니다.")));
        return nullptr;
    }
    return json;
}

QString fnText(const TJson& AObject, const char* AKey)
{
    return fnGetJsonString(AObject, QString::fromUtf8(AKey));
}

QString fnBody(const TJson& AParameters)
{
    TJson body = TJson::object();
    body["dma_para"] = AParameters;
    return QString::fromStdString(body.dump());
}

} // namespace

TKitchenPrinterMenuLinkRules::TKitchenPrinterMenuLinkRules()
{
    LoadPrinters();
    ShowPrinterList();
}

void TKitchenPrinterMenuLinkRules::LoadPrinters()
{
    FPrinterSettingList = gGlobalList ? gGlobalList->PrinterList() : QList<TPrinterSetting>();
    FOldPrinterSettingList = FPrinterSettingList;
}

bool TKitchenPrinterMenuLinkRules::UseSwitchOn() const
{
    return std::any_of(FPrinterSettingList.cbegin(), FPrinterSettingList.cend(),
        [](const TPrinterSetting& slot) { return fnListed(slot) && slot.MenuLinkYN; });
}

void TKitchenPrinterMenuLinkRules::SetMenuLinkUse(bool AUse)
{
    for (const int32_t index : ListedPrinters())
        FPrinterSettingList[index].MenuLinkYN = AUse;
}

QList<int32_t> TKitchenPrinterMenuLinkRules::ListedPrinters() const
{
    QList<int32_t> result;
    for (int32_t index = 0; index < FPrinterSettingList.size(); ++index)
        if (fnListed(FPrinterSettingList.at(index)))
            result.append(index);
    return result;
}

void TKitchenPrinterMenuLinkRules::ShowPrinterList()
{
    const QList<int32_t> listed = ListedPrinters();
    if (!listed.contains(FSelectPrinter))
        FSelectPrinter = listed.isEmpty() ? -1 : listed.first();
}

void TKitchenPrinterMenuLinkRules::SetSelectPrinter(int32_t AIndex)
{
    if (!ListedPrinters().contains(AIndex))
        return;
    FSelectPrinter = AIndex;
    ShowMenuList();
}

int32_t TKitchenPrinterMenuLinkRules::LinkCount(int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= FPrinterSettingList.size())
        return 0;
    return int32_t(FPrinterSettingList.at(AIndex).MenuLinkList.size());
}

bool TKitchenPrinterMenuLinkRules::IsMenuLinkChanged() const
{
    const qsizetype count = std::min(FPrinterSettingList.size(), FOldPrinterSettingList.size());
    for (qsizetype index = 0; index < count; ++index)
        if (FPrinterSettingList.at(index).MenuLinkYN != FOldPrinterSettingList.at(index).MenuLinkYN)
            return true;
    for (const int32_t index : ListedPrinters())
        if (index < count && !fnSameLinks(FPrinterSettingList.at(index), FOldPrinterSettingList.at(index)))
            return true;
    return false;
}

bool TKitchenPrinterMenuLinkRules::SaveMenuLinks()
{
    if (!gGlobalList)
        return false;
    QList<TPrinterSetting> stored = gGlobalList->PrinterList();
    const qsizetype count = std::min(stored.size(), FPrinterSettingList.size());
    for (qsizetype index = 0; index < count; ++index) {
        stored[index].MenuLinkYN = FPrinterSettingList.at(index).MenuLinkYN;
        stored[index].MenuLinkList = FPrinterSettingList.at(index).MenuLinkList;
    }
    gGlobalList->SetPrinterList(stored);
    return fnSavePrinterMenuLinks(stored);
}

void TKitchenPrinterMenuLinkRules::SetMenuList(const TJson& AMenus)
{
    FMenuList = AMenus.is_array() ? AMenus : TJson::array();
    ShowMenuList();
}

void TKitchenPrinterMenuLinkRules::ShowMenuList()
{
    FRows.clear();
    const TPrinterSetting* slot = prSelected();
    QString group;
    bool first = true;
    for (const TJson& menu : FMenuList) {
        if (!menu.is_object() || fnText(menu, "meal_tckt_menu_yn") == QLatin1String("1"))
            continue;
        const QString groupId = fnText(menu, "menu_grp_id");
        if (first || groupId != group) {
            first = false;
            group = groupId;
            FRows.append({ true, groupId, fnText(menu, "menu_grp_nm"), QString(), FPatStoNo, false });
        }
        const QString menuId = fnText(menu, "menu_id");
        const bool linked = slot && slot->fnFindMenuLink(FPatStoNo, menuId);
        FRows.append({ false, groupId, fnText(menu, "menu_nm"), menuId, FPatStoNo, linked });
    }
    for (int32_t row = 0; row < FRows.size(); ++row)
        if (FRows.at(row).FGroup)
            prUpdateGroup(row);
}

TPrinterSetting* TKitchenPrinterMenuLinkRules::prSelected()
{
    if (FSelectPrinter < 0 || FSelectPrinter >= FPrinterSettingList.size())
        return nullptr;
    return &FPrinterSettingList[FSelectPrinter];
}

void TKitchenPrinterMenuLinkRules::prSetLink(const TMenuLinkRow& ARow, bool AOn)
{
    TPrinterSetting* slot = prSelected();
    if (!slot || ARow.FGroup)
        return;
    QList<TPrinterMenuLink>& links = slot->MenuLinkList;
    const bool present = slot->fnFindMenuLink(ARow.FPatStoNo, ARow.FMenuId) != nullptr;
    if (AOn && !present)
        links.append({ ARow.FPatStoNo, ARow.FMenuId });
    if (!AOn && present)
        links.removeIf([&ARow](const TPrinterMenuLink& link) {
            return link.PatStoNo == ARow.FPatStoNo && link.MenuID == ARow.FMenuId;
        });
}

int32_t TKitchenPrinterMenuLinkRules::fnGroupRowOf(int32_t ARow) const
{
    for (int32_t row = ARow; row >= 0; --row)
        if (FRows.at(row).FGroup)
            return row;
    return -1;
}

void TKitchenPrinterMenuLinkRules::prUpdateGroup(int32_t AGroupRow)
{
    if (AGroupRow < 0)
        return;
    bool all = true;
    for (int32_t row = AGroupRow + 1; row < FRows.size() && !FRows.at(row).FGroup; ++row)
        all = all && FRows.at(row).FChecked;
    FRows[AGroupRow].FChecked = all;
}

void TKitchenPrinterMenuLinkRules::ClickRow(int32_t ARow)
{
    if (!prSelected() || ARow < 0 || ARow >= FRows.size())
        return;
    const bool on = !FRows.at(ARow).FChecked;
    if (FRows.at(ARow).FGroup) {
        FRows[ARow].FChecked = on;
        for (int32_t row = ARow + 1; row < FRows.size() && !FRows.at(row).FGroup; ++row) {
            FRows[row].FChecked = on;
            prSetLink(FRows.at(row), on);
        }
        return;
    }
    FRows[ARow].FChecked = on;
    prSetLink(FRows.at(ARow), on);
    prUpdateGroup(fnGroupRowOf(ARow));
}

void TKitchenPrinterMenuLinkRules::CheckAll(bool AChecked)
{
    if (!prSelected())
        return;
    for (TMenuLinkRow& row : FRows) {
        row.FChecked = AChecked;
        prSetLink(row, AChecked);
    }
}

bool TKitchenPrinterMenuLinkRules::AllCheckEnabled() const
{
    if (FSelectPrinter < 0)
        return false;
    return std::any_of(FRows.cbegin(), FRows.cend(), [](const TMenuLinkRow& row) { return !row.FGroup && !row.FChecked; });
}

bool TKitchenPrinterMenuLinkRules::NoneCheckEnabled() const
{
    if (FSelectPrinter < 0)
        return false;
    return std::any_of(FRows.cbegin(), FRows.cend(), [](const TMenuLinkRow& row) { return !row.FGroup && row.FChecked; });
}

QString TKitchenPrinterMenuLinkRules::fnShopListRequest(const QString& ABizRegNo)
{
    TJson parameters = TJson::object();
    parameters["biz_reg_no"] = ABizRegNo.left(10).toStdString();
    parameters["sotid"] = ABizRegNo.mid(10, 4).toStdString();
    return fnBody(parameters);
}

QString TKitchenPrinterMenuLinkRules::fnMenuListRequest(const QString& APatStoNo)
{
    TJson parameters = TJson::object();
    parameters["patsto_no"] = APatStoNo.toStdString();
    parameters["menu_grp_id"] = "";
    parameters["menu_search"] = "";
    parameters["group_div_cd"] = 0;
    parameters["pos_div_cd"] = "1";
    return fnBody(parameters);
}

bool TKitchenPrinterMenuLinkRules::fnReadShopList(const QString& AReply, QList<TMenuLinkShop>& AShops)
{
    prWriteLog(llNone, QStringLiteral("%1 | %2 ").arg(cShopListTag, QStringLiteral("가맹점 목록이 성공적으로 수신되었습니다.")));
    AShops.clear();
    const TJson json = fnParseReply(AReply, cShopListTag);
    if (json.is_null())
        return false;
    const auto list = json.find("dlt_patstoMbrId");
    if (list == json.end() || !list->is_array()) {
        prWriteLog(llError, fnLogText(cShopListTag, QStringLiteral("응답 전문을 구문 분석하는 동안 오류가 발생했습니다.")));
        return false;
    }
    for (const TJson& shop : *list)
        if (shop.is_object())
            AShops.append({ fnText(shop, "patsto_nm"), fnText(shop, "patsto_no") });
    return true;
}

bool TKitchenPrinterMenuLinkRules::fnReadMenuReply(const QString& AReply)
{
    prWriteLog(llNone, QStringLiteral("%1 | %2 ").arg(cMenuListTag, QStringLiteral("메뉴 목록이 성공적으로 수신되었습니다.")));
    const TJson json = fnParseReply(AReply, cMenuListTag);
    if (json.is_null())
        return false;
    const auto error = json.find("dma_error");
    if (error == json.end() || !error->is_object()) {
        prWriteLog(llError, fnLogText(cMenuListTag, QStringLiteral("응답 헤더 정보를 구문 분석하는 동안 오류가 발생했습니다.")));
        return false;
    }
    if (fnText(*error, "resultCode") != QLatin1String("000"))
        return false;
    const auto menus = json.find("dlt_menuSoldOut");
    if (menus == json.end() || !menus->is_array()) {
        prWriteLog(llError, fnLogText(cMenuListTag, QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.")));
        return false;
    }
    SetMenuList(*menus);
    return true;
}
