/*
 * Simulates the service's account side of login: it answers the login check and the login/cert
 * request, and keeps the business numbers, the login reply body, a count of wrong attempts and
 * every certificate and token issued. fnAnswer unpacks the request's dataHeader and dataBody and
 * passes them to the handler for the path. Each handler and setter takes FMutex itself, so a
 * setter called from another thread takes effect on the next reply. The reply body starts from a
 * fixed demo body, gets its push address in the constructor, and can be changed key by key through
 * prSet.
 */
#include "uSimAccount.h"

#include "tools/simulator/uSimNoticePictures.h"
#include "tools/simulator/uSimReplies.h"

namespace {

const QString cCheckLoginPath = QStringLiteral("/o2o/shop/lo/requestCheckLogin");
const QString cLoginCertPath = QStringLiteral("/login/cert");
const QString cBadRequestCode = QStringLiteral("9000");
const QString cWrongAccessCode = QStringLiteral("2001");
const QString cLockedCode = QStringLiteral("1111");
constexpr int cFailuresToLock = 5;

// Builds an object whose values are all strings: keys are read as Latin-1 and values as UTF-8, so
// non-ASCII texts from callers arrive intact.
QJsonObject fnRow(std::initializer_list<std::pair<const char*, const char*>> values)
{
    QJsonObject row;
    for (const auto& [key, value] : values)
        row.insert(QLatin1String(key), QString::fromUtf8(value));
    return row;
}

// One popup notice of the login reply; codes as texts, as the service sends them.
QJsonObject fnLoginNotice(const char* popupId, const QString& title, const QString& picture, const char* imgLnkUrl,
                          const char* imgLnkInOutCd, const char* btnNmCd, const char* btnLnkInOutCd, const char* btnLnkUrl)
{
    QJsonObject notice = fnRow({{"popup_id", popupId}, {"brnd_cd", "PK"}, {"noti_area_cd", "01"}, {"web_atch_file_no", ""},
                                {"web_atch_file_nm", ""}, {"web_atch_file_rnm", ""}, {"web_atch_file_path_nm", ""},
                                {"app_atch_file_no", ""}, {"img_lnk_url", imgLnkUrl}, {"btn_lnk_url", btnLnkUrl},
                                {"img_lnk_in_out_cd", imgLnkInOutCd}, {"btn_nm_cd", btnNmCd},
                                {"btn_lnk_in_out_cd", btnLnkInOutCd}});
    // All three fields are "1" in the one notice built here.
    for (const char* key : {"exps_ord", "popup_div_cd", "popup_chan"})
        notice.insert(QLatin1String(key), QStringLiteral("1"));
    notice.insert(QStringLiteral("title"), title);
    // The content is a fixed first line plus one greeting repeated ten times, which gives a long
    // text.
    notice.insert(QStringLiteral("cont"), QStringLiteral("데모 공지입니다. 그림은 포카니 서버에서 받아옵니다.\r\n")
                                              + QStringLiteral("사장님, 오늘도 좋은 하루 되세요. ").repeated(10));
    notice.insert(QStringLiteral("img_full_path"), picture);
    return notice;
}

// The login's one popup notice: a wide picture, a link on it and a
// shortcut button. Without a picture address it comes without its picture.
QJsonArray fnLoginNotices(const QString& baseUrl)
{
    // With an empty base the picture address is an empty string, so the notice goes out with no
    // picture at all.
    const auto picture = [&baseUrl](const char* name) {
        return baseUrl.isEmpty() ? QString() : fnNoticePictureUrl(baseUrl, QLatin1String(name));
    };
    return QJsonArray{fnLoginNotice("N0001", QStringLiteral("<b>포카니</b> 공지"), picture("pic-1600.png"),
                                    "https://boss.pokani.example/event", "0", "3", "0", "https://boss.pokani.example/apply")};
}

// Builds the reply body before the push address is added: contact details, shop codes, flags as
// "0"/"1" texts, one operating-hours row in list02 from 0900 to 2200, and list01 notices without
// pictures until prSetNoticePictureBase replaces them.
QJsonObject fnDemoReplyBody()
{
    QJsonObject body{{QStringLiteral("https_addr"), QStringLiteral("https://localhost")},
                     {QStringLiteral("op_center_tel"), QStringLiteral("1588-0000")},
                     {QStringLiteral("op_center_tm"), QStringLiteral("평일 09:00 ~ 18:00")},
                     {QStringLiteral("file_enc_key"), QStringLiteral("sim-file-key")},
                     {QStringLiteral("biz_plc_nm"), QStringLiteral("포카니 데모점")},
                     {QStringLiteral("rpsnt_patsto_no"), QStringLiteral("P0001")},
                     {QStringLiteral("patsto_reprn_url"), QStringLiteral("https://boss.pokani.example")},
                     {QStringLiteral("meal_tckt_sell_yn"), QStringLiteral("0")},
                     {QStringLiteral("esg_meal_tckt_yn"), QStringLiteral("0")},
                     {QStringLiteral("sto_meal_spcl_sto_yn"), QStringLiteral("0")},
                     {QStringLiteral("pca_ots_auto_login_yn"), QStringLiteral("0")},
                     {QStringLiteral("pca_rider_call_noti_yn"), QStringLiteral("1")}};
    body.insert(QStringLiteral("list02"),
                QJsonArray{fnRow({{"opr_tm_div_cd", "01"}, {"sta_tm", "0900"}, {"end_tm", "2200"}, {"aldy_biz_yn", "N"}})});
    body.insert(QStringLiteral("list01"), fnLoginNotices(QString()));
    return body;
}

} // namespace

TSimAccount::TSimAccount()
    : FBizRegNo(QStringLiteral("1234567890"))
    , FSubBizNo(QStringLiteral("0000"))
    , FAccessNo(QStringLiteral("123456"))
    , FReplyBody(fnDemoReplyBody())
{
    // Puts websocket_url and websocket_port into the body from the start; prSetPushAddress
    // overwrites both later.
    prSetPushAddress(QStringLiteral("127.0.0.1"), 0);
}

void TSimAccount::prSetPushAddress(const QString& host, quint16 port)
{
    std::lock_guard lock(FMutex);
    FReplyBody.insert(QStringLiteral("websocket_url"), host);
    // The port goes out as text, so 8080 becomes "8080".
    FReplyBody.insert(QStringLiteral("websocket_port"), QString::number(port));
}

void TSimAccount::prSetNoticePictureBase(const QString& baseUrl)
{
    std::lock_guard lock(FMutex);
    // Replaces the whole list01 array, so any list01 set earlier through prSet is lost.
    FReplyBody.insert(QStringLiteral("list01"), fnLoginNotices(baseUrl));
}

void TSimAccount::prSet(const QJsonObject& account)
{
    std::lock_guard lock(FMutex);
    // Each key replaces only its own entry, and keys not given keep their values. The three
    // identity keys go to fields through toString, so a non-string value there becomes an empty
    // string. Every other key lands in the reply body as given; setting "list04" this way stops
    // the source from prSetList04Source from being used.
    for (auto it = account.begin(); it != account.end(); ++it) {
        if (it.key() == QLatin1String("bizRegNo"))
            FBizRegNo = it.value().toString();
        else if (it.key() == QLatin1String("subBizNo"))
            FSubBizNo = it.value().toString();
        else if (it.key() == QLatin1String("accessNo"))
            FAccessNo = it.value().toString();
        else
            FReplyBody.insert(it.key(), it.value());
    }
    // Resetting here is the only way out of the lock, because a locked account returns before the
    // success path can reset the count.
    FFailures = 0;
}

void TSimAccount::prSetList04Source(std::function<QJsonArray()> source)
{
    std::lock_guard lock(FMutex);
    FList04 = std::move(source);
}

QJsonObject TSimAccount::fnAccount() const
{
    std::lock_guard lock(FMutex);
    // The copy is taken under the lock, so the caller gets a consistent snapshot while logins go
    // on.
    QJsonObject account = FReplyBody;
    account.insert(QStringLiteral("bizRegNo"), FBizRegNo);
    account.insert(QStringLiteral("subBizNo"), FSubBizNo);
    account.insert(QStringLiteral("accessNo"), FAccessNo);
    account.insert(QStringLiteral("failures"), FFailures);
    account.insert(QStringLiteral("certs"), FCerts);
    account.insert(QStringLiteral("tokens"), FTokens);
    return account;
}

std::optional<TSimReply> TSimAccount::fnAnswer(const QString& path, const QJsonObject& request, const QDateTime& now)
{
    // A missing or non-object dataHeader or dataBody becomes an empty object.
    const QJsonObject header = request.value(QStringLiteral("dataHeader")).toObject();
    const QJsonObject body = request.value(QStringLiteral("dataBody")).toObject();
    if (path == cCheckLoginPath)
        return fnCheckLogin(header, body, now);
    if (path == cLoginCertPath)
        return fnLoginCert(body);
    return std::nullopt;
}

TSimReply TSimAccount::fnCheckLogin(const QJsonObject& header, const QJsonObject& body, const QDateTime& now)
{
    // Envelope and field checks run before the lock and do not count as wrong attempts; only
    // device type "03" is accepted.
    if (!fnEnvelopeIs(header, QStringLiteral("LO01"))
        || !fnHasTexts(body, {"biz_reg_no", "pw", "device_uuid", "device_tp_cd", "jwt_cert_yn", "device_ver"})
        || body.value(QStringLiteral("device_tp_cd")).toString() != QLatin1String("03"))
        return fnHeadReply(cBadRequestCode, QStringLiteral("잘못된 요청입니다."));

    std::lock_guard lock(FMutex);
    // Locked after five wrong access numbers in a row, until the account is set again.
    if (FFailures >= cFailuresToLock)
        return fnHeadReply(cLockedCode, QStringLiteral("로그인 5회 실패하였습니다."));
    // The login number is the business number joined with the sub-number, so "1234567890" and
    // "0000" must arrive as "12345678900000".
    if (body.value(QStringLiteral("biz_reg_no")).toString() != FBizRegNo + FSubBizNo
        || body.value(QStringLiteral("pw")).toString() != FAccessNo) {
        // With four wrong attempts so far, the fifth reaches 5 and gets the locked code at once;
        // before that, the message shows the count, for example "(3/5)".
        if (++FFailures >= cFailuresToLock)
            return fnHeadReply(cLockedCode, QStringLiteral("로그인 5회 실패하였습니다."));
        return fnHeadReply(cWrongAccessCode, QStringLiteral("사업자번호 또는 접속번호가 일치하지 않습니다. (%1/%2)")
                                                 .arg(FFailures)
                                                 .arg(cFailuresToLock));
    }
    FFailures = 0;
    // Certificate numbers follow the count issued so far: the first login gets "sim-cert-1", the
    // next "sim-cert-2".
    const QString certNo = QStringLiteral("sim-cert-%1").arg(FCerts.size() + 1);
    FCerts.append(certNo);
    QJsonObject reply = FReplyBody;
    // The linked agencies come from the agency book unless set by hand.
    if (!reply.contains(QStringLiteral("list04")) && FList04)
        reply.insert(QStringLiteral("list04"), FList04());
    // The day's first login only once a day (unless the account sets it):
    // a restart's login is no first one.
    if (!reply.contains(QStringLiteral("is_fst_login_today")))
        reply.insert(QStringLiteral("is_fst_login_today"),
                     FLastLoginDay == now.date() ? QStringLiteral("N") : QStringLiteral("Y"));
    // This is updated on every successful login, whatever value the reply carried.
    FLastLoginDay = now.date();
    reply.insert(QStringLiteral("cert_no"), certNo);
    // The time is fourteen digits from year to second, taken from the clock passed in rather than
    // the system clock.
    reply.insert(QStringLiteral("present_time"), now.toString(QStringLiteral("yyyyMMddHHmmss")));
    return fnHeadReply(QStringLiteral("0000"), QStringLiteral("정상 처리되었습니다."), reply);
}

TSimReply TSimAccount::fnLoginCert(const QJsonObject& body)
{
    if (!fnHasTexts(body, {"biz_reg_no", "sotid", "device_tp_cd", "device_uuid", "patsto_mbr_id"}))
        return fnHeadReply(cBadRequestCode, QStringLiteral("잘못된 요청입니다."));
    std::lock_guard lock(FMutex);
    // This shares FTokens and its numbering with fnIssueToken, so tokens from both run in one
    // sequence: after one of each, "sim-token-1" and "sim-token-2".
    const QString token = QStringLiteral("sim-token-%1").arg(FTokens.size() + 1);
    // The record keeps the requester's biz_reg_no and sotid as received, and fnAccount reports
    // them under "tokens".
    FTokens.append(QJsonObject{{QStringLiteral("biz_reg_no"), body.value(QStringLiteral("biz_reg_no"))},
                               {QStringLiteral("sotid"), body.value(QStringLiteral("sotid"))},
                               {QStringLiteral("token"), token}});
    // The service pads the token; the agent trims it.
    return fnHeadReply(QStringLiteral("0000"), QStringLiteral("정상 처리되었습니다."),
                       QJsonObject{{QStringLiteral("ots_access_token"), QStringLiteral(" ") + token + QStringLiteral(" ")}});
}

bool TSimAccount::fnBearerKnown(const QByteArray& authorization) const
{
    const QByteArray prefix = QByteArrayLiteral("bearer");
    // The prefix is compared case-insensitively, but the token after it is taken from the original
    // text, so its case must match.
    if (!authorization.toLower().startsWith(prefix))
        return false;
    // For "Bearer sim-token-1", the six prefix characters are cut and the remaining " sim-token-1"
    // is trimmed to "sim-token-1".
    const QString token = QString::fromUtf8(authorization.mid(prefix.size()).trimmed());
    std::lock_guard lock(FMutex);
    // An empty token never matches, even against an issued entry with an empty token.
    for (const QJsonValue& issued : FTokens)
        if (!token.isEmpty() && issued.toObject().value(QStringLiteral("token")).toString() == token)
            return true;
    return false;
}

QString TSimAccount::fnIssueToken()
{
    std::lock_guard lock(FMutex);
    const QString token = QStringLiteral("sim-token-%1").arg(FTokens.size() + 1);
    // These records carry only the token, without biz_reg_no or sotid.
    FTokens.append(QJsonObject{{QStringLiteral("token"), token}});
    return token;
}
