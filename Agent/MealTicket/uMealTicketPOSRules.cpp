/*
 * Builds and reads the JSON messages for the shop list, the meal-ticket menu list and the binding
 * of a menu to this device. The request builders fill a body, wrap it with fnShopListBody or
 * fnMakeEnvelope, and turn it into text. The readers log the receipt first, then parse the reply
 * and check its head and list. The menu list goes through fnReadPageListReply, and
 * prStoreMealTicketMenus is a separate call that pushes a list into gGlobalList.
 * fnSetUsageMealTicketMenu sends the binding synchronously and accepts only "SUCCESS" with "0000".
 */
#include "uMealTicketPOSRules.h"

#include "Agent/Common/uLog.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/MealTicket/uMealTicketPageReply.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Server/uServiceReply.h"

namespace {

const QString cBindingTag = QStringLiteral("uMealTicketPOSSetting.SetUsageMealTicketMenu");
// One error text shared by the shop-list checks and a missing head in the binding reply.
const QString cListText = QStringLiteral("응답 전문을 구문 분석하는 동안 오류가 발생했습니다.");

} // namespace

QString fnMealTicketShopListRequest(const QString& ABizRegNo)
{
    return fnJsonToText(fnShopListBody(ABizRegNo));
}

std::optional<QList<TMealTicketShop>> fnReadMealTicketShopList(const QString& AUnit, const QString& AReply)
{
    const QString tag = AUnit + QStringLiteral(".WMResponsePatStoList");
    // The receipt is logged before parsing, so an unreadable reply still leaves this line.
    prWriteLog(llNone, fnLogText(tag, QStringLiteral("가맹점 목록이 성공적으로 수신되었습니다.")) + QLatin1Char(' '));
    TJson reply;
    if (!fnParseReply(tag, AReply, reply))
        return std::nullopt;
    const auto rows = reply.find("dlt_patstoMbrId");
    // A missing or non-array key gives nullopt, but an empty array gives an empty list.
    if (rows == reply.end() || !rows->is_array()) {
        prWriteLog(llError, fnLogText(tag, cListText));
        return std::nullopt;
    }
    QList<TMealTicketShop> shops;
    for (const TJson& row : *rows) {
        const std::optional<QString> name = fnElementText(row, "patsto_nm");
        const std::optional<QString> number = fnElementText(row, "patsto_no");
        // One row without a name or a number drops the whole list, not just that row.
        if (!name || !number) {
            prWriteLog(llError, fnLogText(tag, cListText));
            return std::nullopt;
        }
        shops.append(TMealTicketShop { *name, *number });
    }
    return shops;
}

QString fnMealTicketMenuListRequest(const QString& ABizRegNo)
{
    return fnJsonToText(fnMakeEnvelope(QString(), TJson { { "biz_reg_no", fnJsonText(ABizRegNo) } }));
}

TMealTicketMenuReply fnReadMealTicketMenuList(const QString& AUnit, const QString& AReply)
{
    const TPageListReply reply = fnReadPageListReply(AUnit + QStringLiteral(".WMResponseMealTicketMenuList"),
        QStringLiteral("식권 메뉴 목록이 성공적으로 수신되었습니다."), AReply, "setup_list");
    TMealTicketMenuReply result;
    // Both flags start equal; a refused or unreadable reply leaves FList empty, so the loop below
    // does not run and both stay false.
    result.FAccepted = reply.FState == prsList;
    result.FComplete = result.FAccepted;
    const QString convertTag = AUnit + QStringLiteral(".SetMealTicketMenuList");
    for (const TJson& element : reply.FList) {
        QString timeError;
        const std::optional<TMealTicketMenu> menu = fnReadMealTicketMenu(element, timeError);
        // A time error is logged even when the menu still converts.
        if (!timeError.isEmpty())
            prWriteLog(llError, fnLogText(convertTag, timeError));
        if (!menu) {
            prLogBadElement(AUnit + QStringLiteral(".WMResponseMealTicketMenuList"));
            result.FComplete = false;
            // Menus before the bad element stay; for elements A, bad B and C, FMenus is [A] and
            // FComplete is false.
            break;
        }
        result.FMenus.append(*menu);
    }
    return result;
}

void prStoreMealTicketMenus(const QString& AUnit, const QList<TMealTicketMenu>& AMenus)
{
    prWriteLog(llNone, fnLogText(AUnit + QStringLiteral(".SetMealTicketMenuList"),
                           QStringLiteral("MealTicketMenuList Count = ") + QString::number(AMenus.size())));
    // Without a store only the count is logged.
    if (gGlobalList)
        gGlobalList->SetMealTicketMenuList(AMenus);
}

QString fnMenuBindingState(const TMealTicketMenu& AMenu, const QString& ADeviceUUID)
{
    // A menu not in use is "0" whatever its device id says.
    if (!AMenu.UseYn)
        return QStringLiteral("0");
    return AMenu.DeviceUUID.compare(ADeviceUUID, Qt::CaseInsensitive) == 0 ? QStringLiteral("1") : QStringLiteral("2");
}

QString fnMenuBindingRequest(const TMenuBinding& ABinding, const QString& ADeviceUUID)
{
    TJson body = TJson::object();
    body["biz_reg_no"] = fnJsonText(ABinding.FBizRegNo);
    body["sotid"] = fnJsonText(ABinding.FSotId);
    body["patsto_no"] = fnJsonText(ABinding.FPatStoNo);
    body["device_uuid"] = fnJsonText(ADeviceUUID);
    body["menu_id"] = fnJsonText(ABinding.FMenuId);
    body["use_yn"] = fnJsonText(ABinding.FUseYn);
    return fnJsonToText(fnMakeEnvelope(QString(), std::move(body)));
}

TMenuBindingResult fnSetUsageMealTicketMenu(const TMenuBinding& ABinding)
{
    TMenuBindingResult result;
    QString replyText;
    // On a send failure the default result is returned, with FAccepted and FShowRefusal both
    // false, so no refusal is shown.
    if (!fnSendJSonObject(gUrlRequestCafeteriaQrUseTcktSetup.fnGet(),
            fnMenuBindingRequest(ABinding, gDeviceUUID.fnGet()), replyText)) {
        prWriteLog(llFailure, QStringLiteral("%1 | (%2) %3")
                                  .arg(cBindingTag, ABinding.FMenuId,
                                      QStringLiteral("QR사용식권 설정/설정해제를 실패하였습니다.")));
        return result;
    }
    TJson reply;
    // A reply that does not parse is also returned with both flags false.
    if (!fnParseReply(cBindingTag, replyText, reply))
        return result;
    const std::optional<TReplyHead> head = fnReadHead(reply, false);
    // A missing head is logged but not returned. The empty head then fails the check, so a refusal
    // is shown with an empty message.
    if (!head)
        prWriteLog(llError, fnLogText(cBindingTag, cListText));
    const TReplyHead values = head.value_or(TReplyHead {});
    result.FAccepted = values.FResult == QLatin1String("SUCCESS") && values.FResultCode == QLatin1String("0000");
    result.FShowRefusal = !result.FAccepted;
    result.FResultMsg = values.FResultMsg;
    return result;
}
