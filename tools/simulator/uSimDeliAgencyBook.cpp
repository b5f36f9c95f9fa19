/*
 * Keeps the demo business's delivery agencies with their link state and answers the agency list,
 * link setting, mappable shop, operating status and pickup time requests. fnAnswer takes FMutex
 * once and calls the private handlers, which rely on that lock. fnComplete plays the agency's
 * side, finishing a pending link or unlink. Every change that makes or ends a link queues a notice
 * listing all linked agencies, taken out through fnTakePushes, and fnList04 gives the same linked
 * set in the login reply's form.
 */
#include "uSimDeliAgencyBook.h"

#include <QJsonDocument>

#include "tools/simulator/uSimReplies.h"

namespace {

const QString cListPath = QStringLiteral("/o2o/shop/sh/requestDeliveryCompanyList");
const QString cSettingPath = QStringLiteral("/o2o/shop/sh/requestDeliveryCompanySetting");
const QString cMappablePath = QStringLiteral("/o2o/shop/sh/requestDelvAgntMappableShopList");
const QString cOutagePath = QStringLiteral("/o2o/shop/sh/requestDelvAgntOprStatCfrm");
const QString cPickupPath = QStringLiteral("/o2o/shop/pu/requestDeliveryOrderFee");
// The keys the list answers with, in the service's order.
const char* const cListKeys[] = {"delivery_code", "delivery_name", "brand_name", "map_stat_cd", "map_stat_nm",
                                 "delv_agnt_map_rslt_msg", "dir_lnk_yn", "auth_code", "delv_chan_div_cd"};
// This array is indexed by the numeric link state, so a state must stay within 0 to 6; index 0 has
// an empty name.
const char* const cStateNames[] = {"", "연동신청", "연동완료", "연동가능", "연동진행", "해제신청", "해제진행"};

// pickup: "times:<list>", "norider", or a result code.
QJsonObject fnAgency(const char* code, const char* name, const char* brand, int state, const char* direct,
                     const char* channel, const char* message, const char* oprStat, const char* pickup,
                     const char* shopCode = "")
{
    // opr_stat, pickup and shop_code serve the other paths and never appear in the list reply,
    // which copies only the keys in cListKeys.
    return QJsonObject{{QStringLiteral("delivery_code"), QLatin1String(code)},
                       {QStringLiteral("delivery_name"), QString::fromUtf8(name)},
                       {QStringLiteral("brand_name"), QString::fromUtf8(brand)},
                       {QStringLiteral("map_stat_cd"), QString::number(state)},
                       {QStringLiteral("map_stat_nm"), QString::fromUtf8(cStateNames[state])},
                       {QStringLiteral("delv_agnt_map_rslt_msg"), QString::fromUtf8(message)},
                       {QStringLiteral("dir_lnk_yn"), QLatin1String(direct)},
                       {QStringLiteral("auth_code"), QString()},
                       {QStringLiteral("delv_chan_div_cd"), QLatin1String(channel)},
                       {QStringLiteral("opr_stat"), QLatin1String(oprStat)},
                       {QStringLiteral("pickup"), QLatin1String(pickup)},
                       {QStringLiteral("shop_code"), QLatin1String(shopCode)}};
}

// The agencies cover link states 1 through 6, and their pickup fields cover all three pickup
// answers: a times list, no rider, and a plain result code.
QJsonArray fnDemoAgencies()
{
    // The walk for the screen's slots starts at the end: the two linked
    // agencies come last.
    return {fnAgency("10004", "번개배달", "번개 배달", 3, "1", "01", "", "00", "times:5/10/15/20/25/30/35/40/45/50/55"),
            fnAgency("94001", "로지스올", "로지스올", 3, "0", "02", "", "00", "times:20/30",
                     "LOGISALL00000000000000000000001"),
            fnAgency("10001", "로봇배달", "로봇배달", 3, "1", "02", "", "00", "times:10/20"),
            fnAgency("10005", "한집배달", "한집배달", 4, "0", "01", "", "00", "norider"),
            fnAgency("10006", "신청배달", "신청배달", 1, "0", "01", "", "99", "9991"),
            fnAgency("10007", "해제배달", "해제배달", 5, "0", "01", "", "00", "9971"),
            fnAgency("10008", "정리배달", "정리배달", 6, "1", "01", "", "00", "9000"),
            fnAgency("10003", "동네배달", "동네배달", 2, "0", "02", "연동|승인 완료", "00", "9986", "DN12345"),
            fnAgency("10002", "바로배달", "바로배달", 2, "1", "01", "연동 완료", "00", "times:5/10/15/20/25/30/35/40/45/50/55")};
}

bool fnLinked(const QJsonObject& agency)
{
    // An agency counts as linked only when map_stat_cd is exactly "2", the state an add reaches
    // either directly or through fnComplete.
    return agency.value(QStringLiteral("map_stat_cd")).toString() == QLatin1String("2");
}

void prSetState(QJsonObject& agency, int state)
{
    // Code and name change together, so the list never shows the name of a different state.
    agency.insert(QStringLiteral("map_stat_cd"), QString::number(state));
    agency.insert(QStringLiteral("map_stat_nm"), QString::fromUtf8(cStateNames[state]));
}

// The brand as the service writes it into its notices: a blank as "+",
// letters and digits as they are, other characters as "%XX" or "%uXXXX".
QString fnEncodeBrand(const QString& brand)
{
    QString encoded;
    for (const QChar character : brand) {
        // Example: "A b-1" becomes "A+b%2D1", and U+AC00 becomes "%uAC00". Only the hex part goes
        // through toUpper; the "%u" prefix is joined afterwards, so its "u" stays lower case.
        const char16_t unit = character.unicode();
        if (unit == u' ')
            encoded += QLatin1Char('+');
        else if (unit < 0x80 && character.isLetterOrNumber())
            encoded += character;
        else if (unit < 0x100)
            encoded += QStringLiteral("%%1").arg(unit, 2, 16, QLatin1Char('0')).toUpper();
        else
            encoded += QStringLiteral("%u") + QStringLiteral("%1").arg(unit, 4, 16, QLatin1Char('0')).toUpper();
    }
    return encoded;
}

QString fnText(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

} // namespace

TSimDeliAgencyBook::TSimDeliAgencyBook()
    : FAgencies(fnDemoAgencies())
{
}

std::optional<TSimReply> TSimDeliAgencyBook::fnAnswer(const TSimRequest& request)
{
    const QString& path = request.FPath;
    // Other paths return before the lock, so this book stays out of requests it does not serve.
    if (path != cListPath && path != cSettingPath && path != cMappablePath && path != cOutagePath && path != cPickupPath)
        return std::nullopt;
    const QJsonObject body = request.FJson.object().value(QStringLiteral("dataBody")).toObject();
    // The lock stays held through the handler calls, because fnSetting, fnMappableShops,
    // fnPickupTimes and prOweNotice take no lock themselves.
    std::lock_guard lock(FMutex);
    if (path == cSettingPath)
        return fnSetting(body);
    if (path == cMappablePath)
        return fnMappableShops(body);
    if (path == cPickupPath)
        return fnPickupTimes(body);
    QJsonArray list;
    for (const QJsonValue& value : FAgencies) {
        const QJsonObject agency = value.toObject();
        // The operating status path and the list path share this walk; they differ only in the row
        // shape and the key the list goes under.
        if (path == cOutagePath) {
            list.append(QJsonObject{{QStringLiteral("delv_agnt_cd"), agency.value(QStringLiteral("delivery_code"))},
                                    {QStringLiteral("delv_opr_stat_cd"), agency.value(QStringLiteral("opr_stat"))}});
            continue;
        }
        QJsonObject row;
        // Copies only the public keys, in cListKeys order.
        for (const char* key : cListKeys)
            row.insert(QLatin1String(key), agency.value(QLatin1String(key)));
        list.append(row);
    }
    const QString key = path == cOutagePath ? QStringLiteral("delv_agnt_stat_list") : QStringLiteral("delivery_list");
    return fnHeadReply(QStringLiteral("0000"), QStringLiteral("OK"), QJsonObject{{key, list}});
}

TSimReply TSimDeliAgencyBook::fnSetting(const QJsonObject& body)
{
    const QString code = fnText(body, "delivery_code");
    const QString workType = fnText(body, "work_type");
    // The loop uses an index because toObject returns a copy that has to be written back at
    // FAgencies[index].
    for (qsizetype index = 0; index < FAgencies.size(); ++index) {
        QJsonObject agency = FAgencies[index].toObject();
        if (fnText(agency, "delivery_code") != code)
            continue;
        const bool direct = fnText(agency, "dir_lnk_yn") == QLatin1String("1");
        const int state = fnText(agency, "map_stat_cd").toInt();
        // An add moves state 3 to 2 for a direct link, otherwise to 1 to await fnComplete; a del
        // moves state 2 to 3 when direct, otherwise to 5. For example, an add on 10006, which is
        // in state 1, reaches the break and gets 9973.
        if (workType == QLatin1String("add") && state == 3) {
            prSetState(agency, direct ? 2 : 1);
            agency.insert(QStringLiteral("auth_code"), fnText(body, "auth_code"));
        } else if (workType == QLatin1String("del") && state == 2) {
            prSetState(agency, direct ? 3 : 5);
        } else {
            // Breaking here falls through to the same error as an unknown code.
            break;
        }
        FAgencies[index] = agency;
        // Only direct changes reach a linked or unlinked state at once, so only they queue a
        // notice now; pending changes queue theirs in fnComplete.
        if (direct)
            prOweNotice();
        return fnHeadReply(QStringLiteral("0000"), QStringLiteral("OK"));
    }
    return fnHeadReply(QStringLiteral("9973"), QStringLiteral("연동 상태를 변경할 수 없는 배달대행사입니다."));
}

TSimReply TSimDeliAgencyBook::fnMappableShops(const QJsonObject& body) const
{
    QJsonArray shops;
    for (const QJsonValue& value : FAgencies) {
        const QJsonObject agency = value.toObject();
        const QString shopCode = fnText(agency, "shop_code");
        // The agency needs a shop code, and the request's auth_code must equal it. For example,
        // delivery_code "10003" with auth_code "DN12345" returns the shops "DN12345-1" and
        // "DN12345-2".
        if (fnText(agency, "delivery_code") != fnText(body, "delivery_code") || shopCode.isEmpty()
            || shopCode != fnText(body, "auth_code"))
            continue;
        for (int number = 1; number <= 2; ++number)
            shops.append(QJsonObject{{QStringLiteral("auth_code"), QStringLiteral("%1-%2").arg(shopCode).arg(number)},
                                     {QStringLiteral("patsto_nm"), QStringLiteral("포카니 데모점 %1호").arg(number)},
                                     {QStringLiteral("tel_no"), QStringLiteral("02-000-000%1").arg(number)},
                                     {QStringLiteral("bas_addr"), QStringLiteral("서울시 중구 데모로 %1").arg(number)},
                                     {QStringLiteral("detl_addr"), number == 1 ? QStringLiteral("1층") : QString()},
                                     {QStringLiteral("biz_reg_no"), QStringLiteral("1234567890")}});
    }
    return fnHeadReply(QStringLiteral("0000"), QStringLiteral("OK"), QJsonObject{{QStringLiteral("shop_list"), shops}});
}

TSimReply TSimDeliAgencyBook::fnPickupTimes(const QJsonObject& body) const
{
    for (const QJsonValue& value : FAgencies) {
        const QJsonObject agency = value.toObject();
        if (fnText(agency, "delivery_code") != fnText(body, "delv_agnt_cd"))
            continue;
        const QString pickup = fnText(agency, "pickup");
        // "times:20/30" answers with run_yn "1" and pick_list "20/30", after the six characters of
        // the prefix are cut.
        if (pickup.startsWith(QLatin1String("times:")))
            return fnHeadReply(QStringLiteral("0000"), QStringLiteral("OK"),
                               QJsonObject{{QStringLiteral("run_yn"), QStringLiteral("1")},
                                           {QStringLiteral("pick_list"), pickup.mid(6)}});
        if (pickup == QLatin1String("norider"))
            return fnHeadReply(QStringLiteral("0000"), QStringLiteral("OK"),
                               QJsonObject{{QStringLiteral("run_yn"), QStringLiteral("0")},
                                           {QStringLiteral("pick_list"), QString()}});
        // Any other pickup text is sent as the result code itself, for example "9991" for agency
        // 10006.
        return fnHeadReply(pickup, QStringLiteral("배달대행사 응답 %1").arg(pickup));
    }
    // An agency code that is not in the book gets "9000".
    return fnHeadReply(QStringLiteral("9000"), QStringLiteral("등록되지 않은 배달대행사입니다."));
}

bool TSimDeliAgencyBook::fnComplete(const QString& code)
{
    std::lock_guard lock(FMutex);
    for (qsizetype index = 0; index < FAgencies.size(); ++index) {
        QJsonObject agency = FAgencies[index].toObject();
        if (fnText(agency, "delivery_code") != code)
            continue;
        const int state = fnText(agency, "map_stat_cd").toInt();
        // Only pending states move, 1 to 2 and 5 to 3; any other state, or an unknown code,
        // returns false and queues nothing.
        if (state != 1 && state != 5)
            return false;
        prSetState(agency, state == 1 ? 2 : 3);
        FAgencies[index] = agency;
        prOweNotice();
        return true;
    }
    return false;
}

QJsonArray TSimDeliAgencyBook::fnAgencies() const
{
    std::lock_guard lock(FMutex);
    return FAgencies;
}

QJsonArray TSimDeliAgencyBook::fnList04() const
{
    std::lock_guard lock(FMutex);
    QJsonArray list;
    for (const QJsonValue& value : FAgencies) {
        const QJsonObject agency = value.toObject();
        // Only linked agencies are listed, in book order; in the demo that is 10003 and then
        // 10002.
        if (fnLinked(agency))
            list.append(QJsonObject{{QStringLiteral("delv_agnt_cd"), agency.value(QStringLiteral("delivery_code"))},
                                    {QStringLiteral("delv_brnd_nm"), agency.value(QStringLiteral("brand_name"))},
                                    {QStringLiteral("delv_chan_div_cd"), agency.value(QStringLiteral("delv_chan_div_cd"))}});
    }
    return list;
}

// Must be called with FMutex held, because it reads FAgencies and appends to FPushes without
// locking.
void TSimDeliAgencyBook::prOweNotice()
{
    QJsonObject body;
    int number = 0;
    for (const QJsonValue& value : FAgencies) {
        const QJsonObject agency = value.toObject();
        if (!fnLinked(agency))
            continue;
        ++number;
        // Keys are numbered from 1 in book order, so two linked agencies give delv_brnd_nm1
        // through delv_chan_div_cd2 and list_size "2". With none linked, the body holds only
        // list_size "0".
        body.insert(QStringLiteral("delv_brnd_nm%1").arg(number), fnEncodeBrand(fnText(agency, "brand_name")));
        body.insert(QStringLiteral("delv_agnt_cd%1").arg(number), agency.value(QStringLiteral("delivery_code")));
        body.insert(QStringLiteral("delv_chan_div_cd%1").arg(number), agency.value(QStringLiteral("delv_chan_div_cd")));
    }
    body.insert(QStringLiteral("list_size"), QString::number(number));
    const QJsonObject notice{{QStringLiteral("dataHeader"), QJsonObject{{QStringLiteral("serviceCode"), QStringLiteral("OTSIFFMT0099")}}},
                             {QStringLiteral("dataBody"), body}};
    // Each notice is a full snapshot of the linked set at that moment, not a list of changes.
    FPushes.append(QJsonDocument(notice).toJson(QJsonDocument::Compact));
}

QList<QByteArray> TSimDeliAgencyBook::fnTakePushes()
{
    QList<QByteArray> owed;
    std::lock_guard lock(FMutex);
    // Swapping under the lock empties the queue, so each notice is handed out only once.
    owed.swap(FPushes);
    return owed;
}
