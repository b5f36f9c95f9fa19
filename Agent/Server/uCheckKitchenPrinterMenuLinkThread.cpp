#include "uCheckKitchenPrinterMenuLinkThread.h"

#include <algorithm>
#include <optional>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Server/uServiceReply.h"

namespace {

const QString cGetMenuListTag = QStringLiteral("uCheckKitchenPrinterMenuLinkThread.GetMenuList");
const QString cBodyText = QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.");

// A member's text trimmed, "null" read as empty; nullopt when it is missing.
std::optional<QString> fnTrimmedMember(const TJson& object, const char* key)
{
    const std::optional<QString> text = fnMemberText(object, key);
    if (!text)
        return std::nullopt;
    return fnNullToEmpty(text->trimmed());
}

} // namespace

bool fnUsesKitchenMenuLink(const TPrinterSetting& ASlot)
{
    return ASlot.UsePrinter && ASlot.MenuLinkYN
        && (ASlot.DeliCheck_Kitchen || ASlot.PackCheck_Kitchen || ASlot.RevCheck_Kitchen);
}

TCheckKitchenPrinterMenuLinkThread::~TCheckKitchenPrinterMenuLinkThread()
{
    prStop();
}

void TCheckKitchenPrinterMenuLinkThread::SetTargetForm(THandle ATarget)
{
    std::lock_guard lock(FSection);
    FTarget = ATarget;
}

THandle TCheckKitchenPrinterMenuLinkThread::fnTarget() const
{
    std::lock_guard lock(FSection);
    return FTarget;
}

void TCheckKitchenPrinterMenuLinkThread::prStart(THandle ATarget)
{
    std::unique_lock lock(FSection);
    if (FStopped)
        return;
    FTarget = ATarget;
    if (FRunning) {
        FRerun = true;
        return;
    }
    // The last worker has left its loop: joining it does not wait.
    std::thread finished = std::move(FThread);
    FRunning = true;
    FThread = std::thread([this] { prRun(); });
    lock.unlock();
    if (finished.joinable())
        finished.join();
}

void TCheckKitchenPrinterMenuLinkThread::prStop()
{
    std::thread worker;
    {
        std::lock_guard lock(FSection);
        FStopped = true;
        FRerun = false;
        FAbort = true;
        worker = std::move(FThread);
    }
    if (worker.joinable())
        worker.join();
}

void TCheckKitchenPrinterMenuLinkThread::prRun()
{
    for (;;) {
        Execute();
        std::lock_guard lock(FSection);
        if (!FRerun || FStopped) {
            FRunning = false;
            return;
        }
        FRerun = false;
    }
}

void TCheckKitchenPrinterMenuLinkThread::Execute()
{
    const QList<TPrinterSetting> slots = gGlobalList->PrinterList();
    const bool anyLinked = std::any_of(slots.cbegin(), slots.cend(), fnUsesKitchenMenuLink);
    if (!anyLinked || !GetMenuList()) {
        prPostBanner(false, QStringLiteral("주방 프린터 메뉴 연결 미사용!"));
        return;
    }
    // Pruned in the store itself: a copy taken before the request would
    // overwrite a save made while the reply was on its way.
    if (gGlobalList->prUpdatePrinterList([this](QList<TPrinterSetting>& stored) { return fnPruneLinks(stored); })) {
        // Sent: the file holds the pruned links before the check goes on.
        // The send gives up when the window goes or this check is stopped,
        // so a shut-down never waits on it.
        fnSendMessage(fnTarget(), WM_REFRESHMENULINK, 0, 0, nullptr, &FAbort);
        prWriteLog(llNotice, QStringLiteral("주방 프린터에 연결된 메뉴 중 삭제된 메뉴가 있습니다."));
    }

    QList<TPrinterSetting> linked = gGlobalList->PrinterList();
    linked.removeIf([](const TPrinterSetting& slot) { return !fnUsesKitchenMenuLink(slot); });
    QSet<QString> covered;
    for (const TPrinterSetting& slot : linked)
        for (const TPrinterMenuLink& link : slot.MenuLinkList)
            covered.insert(fnMenuLinkKey(link.PatStoNo, link.MenuID));
    const bool unlinked =
        std::any_of(FMenuList.cbegin(), FMenuList.cend(), [&](const QString& key) { return !covered.contains(key); });
    if (unlinked)
        prPostBanner(true, QStringLiteral("주방 프린터에 연결되지 않은 메뉴가 있습니다."));
    else
        prPostBanner(false, QStringLiteral("주방 프린터에 전체 메뉴가 연결되어 있습니다."));
}

bool TCheckKitchenPrinterMenuLinkThread::fnPruneLinks(QList<TPrinterSetting>& AList) const
{
    bool pruned = false;
    for (TPrinterSetting& slot : AList)
        pruned |= slot.MenuLinkList.removeIf([this](const TPrinterMenuLink& link) {
            return !FMenuKeys.contains(fnMenuLinkKey(link.PatStoNo, link.MenuID));
        }) > 0;
    return pruned;
}

void TCheckKitchenPrinterMenuLinkThread::prPostBanner(bool AShow, const QString& AText) const
{
    // The line is written before the window hears of it, so whoever reacts
    // to the banner finds the reason already in the log. The check's own
    // lines carry no routine tag, unlike those of its request.
    prWriteLog(llNotice, AText);
    fnPostMessage(fnTarget(), AShow ? WM_SHOWMENULINKBANNER : WM_HIDEMENULINKBANNER);
}

bool TCheckKitchenPrinterMenuLinkThread::GetMenuList()
{
    FMenuList.clear();
    FMenuKeys.clear();
    const TJson request{{"dma_reqMenu", TJson{{"biz_reg_no", fnJsonText(gBizRegNo.fnGet())}}}};
    QString reply;
    if (!fnSendJSonObject(gUrlRequestMenuIdList.fnGet(), fnJsonToText(request), reply, FAbort)) {
        prWriteLog(llFailure, fnLogText(cGetMenuListTag, QStringLiteral("메뉴 목록을 가져오지 못했습니다.")));
        return false;
    }
    TJson json;
    if (!fnParseReply(cGetMenuListTag, reply, json))
        return false;
    const auto error = json.find("dma_error");
    std::optional<QString> resultCode;
    if (error != json.end() && fnMemberText(*error, "result") && fnMemberText(*error, "resultMsg"))
        resultCode = fnTrimmedMember(*error, "resultCode");
    if (!resultCode) {
        prWriteLog(llError, fnLogText(cGetMenuListTag, QStringLiteral("응답 헤더 정보를 구문 분석하는 동안 오류가 발생했습니다.")));
        return false;
    }
    if (*resultCode != QLatin1String("000"))
        return false;
    const auto list = json.find("dlt_menuIdList");
    if (list == json.end() || !list->is_array()) {
        prWriteLog(llError, fnLogText(cGetMenuListTag, cBodyText));
        return false;
    }
    for (const TJson& entry : *list) {
        if (!entry.is_object()) {
            prWriteLog(llError, fnLogText(cGetMenuListTag, cBodyText));
            return false;
        }
        // Meal-ticket menus are never printed on kitchen sheets.
        if (fnTrimmedMember(entry, "meal_tckt_menu_yn").value_or(QString()) == QLatin1String("1"))
            continue;
        const QString key = fnMenuLinkKey(fnTrimmedMember(entry, "patsto_no").value_or(QString()),
                                          fnTrimmedMember(entry, "menu_id").value_or(QString()));
        if (!FMenuKeys.contains(key)) {
            FMenuKeys.insert(key);
            FMenuList.append(key);
        }
    }
    return true;
}
