#include "uServiceReply.h"

#include <array>
#include <cmath>
#include <limits>

#include <QTime>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"

namespace {

const QString cNotJsonText = QStringLiteral("응답 전문을 파싱하는 동안 오류가 발생했습니다.");
const QString cHeadText = QStringLiteral("응답 헤더 정보를 구문 분석하는 동안 오류가 발생했습니다.");
const QString cNormal = QStringLiteral("NORMAL");
const QString cBusy = QStringLiteral("BUSY");

QString fnIntensity(const QString& workStatCd)
{
    if (workStatCd == QLatin1String("00"))
        return cNormal;
    if (workStatCd == QLatin1String("01"))
        return cBusy;
    return workStatCd;
}

std::optional<int8_t> fnToMinutes(const QString& text)
{
    const std::optional<int64_t> value =
        fnToInteger(text, std::numeric_limits<int8_t>::min(), std::numeric_limits<int8_t>::max());
    if (!value)
        return std::nullopt;
    return static_cast<int8_t>(*value);
}

} // namespace

TJson fnMakeEnvelope(const QString& serviceCode, TJson body)
{
    TJson envelope = TJson::object();
    envelope["dataHeader"] = TJson{{"QXVType", "1"}, {"serviceCode", fnJsonText(serviceCode)}};
    envelope["dataBody"] = std::move(body);
    return envelope;
}

std::string fnJsonText(const QString& text)
{
    return text.toStdString();
}

QString fnJsonToText(const TJson& json)
{
    return QString::fromStdString(json.dump(-1, ' ', false, TJson::error_handler_t::replace));
}

bool fnParseReply(const QString& tag, const QString& reply, TJson& json)
{
    json = TJson::parse(reply.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        prWriteLog(llError, fnLogText(tag, cNotJsonText));
        return false;
    }
    return true;
}

std::optional<QString> fnMemberText(const TJson& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    if (found->is_string())
        return QString::fromStdString(found->get_ref<const std::string&>());
    return QString::fromStdString(found->dump(-1, ' ', false, TJson::error_handler_t::replace));
}

std::optional<TReplyHead> fnReadHead(const TJson& reply, bool requireAll)
{
    const auto head = reply.find("head");
    if (head == reply.end() || !head->is_object())
        return std::nullopt;
    const std::optional<QString> result = fnMemberText(*head, "result");
    const std::optional<QString> resultCode = fnMemberText(*head, "resultCode");
    const std::optional<QString> resultMsg = fnMemberText(*head, "resultMsg");
    if (!resultCode || (requireAll && (!result || !resultMsg)))
        return std::nullopt;
    return TReplyHead{fnNullToEmpty(result.value_or(QString())), fnNullToEmpty(*resultCode),
                      fnNullToEmpty(resultMsg.value_or(QString()))};
}

std::optional<TReplyHead> fnReadHeadLogged(const QString& tag, const TJson& reply, bool requireAll)
{
    std::optional<TReplyHead> head = fnReadHead(reply, requireAll);
    if (!head)
        prWriteLog(llError, fnLogText(tag, cHeadText));
    return head;
}

bool fnParseSucceededReply(const QString& tag, const QString& replyText, TJson& reply)
{
    if (!fnParseReply(tag, replyText, reply))
        return false;
    const std::optional<TReplyHead> head = fnReadHeadLogged(tag, reply, true);
    if (!head)
        return false;
    if (head->FResultCode != QLatin1String("0000")) {
        prWriteLog(llFailure, QStringLiteral("%1 | %2, %3").arg(tag, head->FResultCode, head->FResultMsg));
        return false;
    }
    return true;
}

std::optional<int64_t> fnToInteger(const QString& text, int64_t minimum, int64_t maximum)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return fnToInteger(value, minimum, maximum);
}

std::optional<int64_t> fnToInteger(double value, int64_t minimum, int64_t maximum)
{
    // Doubles hold every whole number of the fields read here exactly.
    if (!std::isfinite(value) || value != std::trunc(value) || value < static_cast<double>(minimum)
        || value > static_cast<double>(maximum))
        return std::nullopt;
    return static_cast<int64_t>(value);
}

std::optional<TPrepareTimeValues> fnReadPrepareTimeValues(const TJson& info)
{
    if (!info.is_object())
        return std::nullopt;
    static const std::array<const char*, 9> cKeys{
        "set_delv_work_stat_cd",  "normal_cook_cmpt_expt_tm",      "normal_delv_cmpt_expt_tm",
        "busy_cook_cmpt_expt_tm", "busy_delv_cmpt_expt_tm",        "set_pckg_work_stat_cd",
        "normal_pckg_cook_cmpt_expt_tm", "busy_pckg_cook_cmpt_expt_tm", "rsrv_cook_swit_tm"};
    std::array<QString, 9> texts;
    for (size_t i = 0; i < cKeys.size(); ++i) {
        const auto found = info.find(cKeys[i]);
        if (found == info.end() || found->is_null())
            return std::nullopt;
        texts[i] = fnMemberText(info, cKeys[i]).value_or(QString()).trimmed();
    }
    return TPrepareTimeValues{texts[0], texts[1], texts[2], texts[3], texts[4],
                              texts[5], texts[6], texts[7], texts[8]};
}

TPrepareTimes fnStorePrepareTimes()
{
    TPrepareTimes times;
    if (gGlobalList) {
        times.FCookDeliveryTime = gGlobalList->CookDeliveryTime();
        times.FCookTime = gGlobalList->CookTime();
        times.FAutoSwitchTime = gGlobalList->AutoSwitchTime();
    }
    return times;
}

TPrepareTimeOutcome fnApplyPrepareTimeValues(const TPrepareTimeValues& values, TPrepareTimes& times)
{
    TCookDeliveryTime& cookDeliveryTime = times.FCookDeliveryTime;
    TCookTime& cookTime = times.FCookTime;
    int8_t& autoSwitchTime = times.FAutoSwitchTime;
    const std::array<QString, 9> all{values.FDelvWorkStatCd, values.FNormalCook,     values.FNormalDelv,
                                     values.FBusyCook,       values.FBusyDelv,       values.FPckgWorkStatCd,
                                     values.FNormalPckgCook, values.FBusyPckgCook,   values.FRsrvCookSwitTm};
    for (const QString& value : all)
        if (value.isEmpty())
            return ptoUnchanged;

    const QString delvIntensity = fnIntensity(values.FDelvWorkStatCd);
    const QString pckgIntensity = fnIntensity(values.FPckgWorkStatCd);
    const auto text = [](int8_t minutes) { return QString::number(minutes); };
    if (delvIntensity == cookDeliveryTime.WorkIntensity && values.FNormalCook == text(cookDeliveryTime.NormalCookTime)
        && values.FNormalDelv == text(cookDeliveryTime.NormalDeliveryTime)
        && values.FBusyCook == text(cookDeliveryTime.BusyCookTime)
        && values.FBusyDelv == text(cookDeliveryTime.BusyDeliveryTime) && pckgIntensity == cookTime.WorkIntensity
        && values.FNormalPckgCook == text(cookTime.NormalCookTime) && values.FBusyPckgCook == text(cookTime.BusyCookTime)
        && values.FRsrvCookSwitTm == text(autoSwitchTime))
        return ptoUnchanged;

    const std::array<QString, 7> numberTexts{values.FNormalCook,     values.FNormalDelv,   values.FBusyCook,
                                             values.FBusyDelv,       values.FNormalPckgCook, values.FBusyPckgCook,
                                             values.FRsrvCookSwitTm};
    std::array<int8_t, 7> numbers{};
    for (size_t i = 0; i < numberTexts.size(); ++i) {
        const std::optional<int8_t> minutes = fnToMinutes(numberTexts[i]);
        if (!minutes)
            return ptoBadNumber;
        numbers[i] = *minutes;
    }
    cookDeliveryTime = {delvIntensity, numbers[0], numbers[1], numbers[2], numbers[3]};
    cookTime = {pckgIntensity, numbers[4], numbers[5]};
    autoSwitchTime = numbers[6];
    if (gGlobalList) {
        gGlobalList->SetCookDeliveryTime(cookDeliveryTime);
        gGlobalList->SetCookTime(cookTime);
        gGlobalList->SetAutoSwitchTime(autoSwitchTime);
    }
    return ptoChanged;
}

TJson fnShopListBody(const QString& bizRegNo)
{
    return TJson{{"dma_para", TJson{{"biz_reg_no", fnJsonText(bizRegNo.left(10))},
                                    {"sotid", fnJsonText(bizRegNo.mid(10, 4))}}}};
}

namespace {

QString fnMenuText(const TJson& row, const char* key, bool& ok)
{
    const std::optional<QString> text = fnMemberText(row, key);
    ok = ok && text.has_value();
    return fnNullToEmpty(text.value_or(QString()));
}

// "1130" reads "11:30:00": the first two characters and the last two.
QString fnMealTime(const QString& text)
{
    return text.left(2) + QLatin1Char(':') + text.right(2) + QStringLiteral(":00");
}

} // namespace

std::optional<TMealTicketMenu> fnReadMealTicketMenu(const TJson& row, QString& timeError)
{
    timeError.clear();
    bool ok = true;
    TMealTicketMenu menu;
    menu.BizRegNo = fnMenuText(row, "biz_reg_no", ok);
    menu.SotId = fnMenuText(row, "sotid", ok);
    menu.PatstoNo = fnMenuText(row, "patsto_no", ok);
    menu.MenuId = fnMenuText(row, "menu_id", ok);
    menu.MenuNm = fnMenuText(row, "menu_nm", ok);
    menu.DeviceUUID = fnMenuText(row, "device_uuid", ok);
    menu.MenuChanDivCd = fnMenuText(row, "menu_chan_div_cd", ok);
    menu.UseYn = fnMenuText(row, "use_yn", ok) == QLatin1String("1");
    bool isNumber = false;
    menu.StoMenuUnitPrc = fnMenuText(row, "sto_menu_unitprc", ok).toDouble(&isNumber);
    QString start = fnMenuText(row, "meal_tckt_use_sta_tm", ok);
    QString end = fnMenuText(row, "meal_tckt_use_end_tm", ok);
    if (!ok || !isNumber)
        return std::nullopt;
    if (!start.isEmpty() && !end.isEmpty()) {
        start = fnMealTime(start);
        end = fnMealTime(end);
        const QTime startTime = QTime::fromString(start, QStringLiteral("HH:mm:ss"));
        const QTime endTime = QTime::fromString(end, QStringLiteral("HH:mm:ss"));
        if (!startTime.isValid() || !endTime.isValid())
            timeError = QStringLiteral("식권 사용 시간을 변환할 수 없습니다. (%1, %2)").arg(start, end);
        if (!startTime.isValid() || !endTime.isValid() || endTime <= startTime)
            start = end = QString();
    } else {
        start = end = QString();
    }
    menu.MealTcktUseStaTm = start;
    menu.MealTcktUseEndTm = end;
    return menu;
}
