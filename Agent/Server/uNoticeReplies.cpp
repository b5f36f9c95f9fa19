/*
 * Builds the notice list and notice detail requests and turns their JSON replies into rows and a
 * detail. Both readers clear their output first, then parse the text and read its head through the
 * shared reply helpers. They judge success by code and message and then take their member out of
 * "body". A missing or wrongly typed body member is logged, but it still counts as read and leaves
 * the output empty.
 */
#include "uNoticeReplies.h"

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uLog.h"
#include "Agent/Server/uServiceReply.h"

namespace {

const QString cBodyText = QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.");
constexpr qsizetype cLongTitle = 48;
// For example, a 48-character title shows its first 44 characters and "...", 47 in all; a
// 47-character title is shown whole.
constexpr qsizetype cShownTitle = 44;

QString fnText(const TJson& object, const char* key)
{
    // A missing member gives the empty string before fnNullToEmpty.
    return fnNullToEmpty(fnMemberText(object, key).value_or(QString()));
}

bool fnImportant(const TJson& object)
{
    // Only the exact text "1" marks a notice important.
    return fnText(object, "top_ntce_yn") == QLatin1String("1");
}

// Parses the reply and reads its head; nullopt when either fails (logged).
std::optional<TReplyHead> fnReadReply(const QString& tag, const QString& text, TJson& reply)
{
    if (!fnParseReply(tag, text, reply))
        return std::nullopt;
    return fnReadHeadLogged(tag, reply, false);
}

// The member of "body", or null when either is missing.
const TJson* fnBodyMember(const TJson& reply, const char* key)
{
    // A body that is missing or not an object gives null, just as a missing key does.
    const auto body = reply.find("body");
    if (body == reply.end() || !body->is_object())
        return nullptr;
    const auto found = body->find(key);
    return found == body->end() ? nullptr : &*found;
}

void prLogBody(const QString& tag, const QString& detail)
{
    prWriteLog(llError, QStringLiteral("%1 | %2, %3").arg(tag, cBodyText, detail));
}

} // namespace

QString fnNoticeListRequest()
{
    return fnJsonToText(fnMakeEnvelope(QString(), TJson::object()));
}

QString fnNoticeDetailRequest(int64_t ntceSerNo)
{
    return fnJsonToText(fnMakeEnvelope(QString(), TJson{{"ntce_ser_no", ntceSerNo}}));
}

TNoticeReplyState fnReadNoticeList(const QString& tag, const QString& text, QList<TNoticeRow>& rows)
{
    rows.clear();
    TJson reply;
    const std::optional<TReplyHead> head = fnReadReply(tag, text, reply);
    if (!head)
        return nrsUnreadable;
    // The list needs both "0000" and the exact message "OK"; the detail accepts other messages.
    if (head->FResultCode != QLatin1String("0000") || head->FResultMsg != QLatin1String("OK"))
        return nrsRefused;
    const TJson* list = fnBodyMember(reply, "list01");
    if (!list || !list->is_array()) {
        prLogBody(tag, QStringLiteral("list01"));
        return nrsRead;
    }
    QList<TNoticeRow> important;
    QList<TNoticeRow> plain;
    // Reading stops at the first entry without an integer serial number, and the rows before it
    // are kept.
    for (const TJson& entry : *list) {
        const auto serNo = entry.is_object() ? entry.find("ntce_ser_no") : entry.end();
        if (!entry.is_object() || serNo == entry.end() || !serNo->is_number_integer()) {
            // The rows read so far stay, as they were before the broken one.
            prLogBody(tag, QStringLiteral("ntce_ser_no"));
            break;
        }
        TNoticeRow row{fnImportant(entry), fnText(entry, "ntce_ttle"), fnText(entry, "reg_dttm"), serNo->get<int64_t>()};
        (row.FImportant ? important : plain).append(row);
    }
    // For example, plain A, important B and plain C come out as B, A, C.
    rows = important + plain;
    return nrsRead;
}

TNoticeReplyState fnReadNoticeDetail(const QString& tag, const QString& text, TNoticeDetail& detail)
{
    detail = TNoticeDetail();
    TJson reply;
    const std::optional<TReplyHead> head = fnReadReply(tag, text, reply);
    if (!head)
        return nrsUnreadable;
    // A "0000" reply whose message is "NONE" counts as refused.
    if (head->FResultCode != QLatin1String("0000") || head->FResultMsg == QLatin1String("NONE"))
        return nrsRefused;
    const TJson* found = fnBodyMember(reply, "noticeDetail");
    if (!found || !found->is_object()) {
        prLogBody(tag, QStringLiteral("noticeDetail"));
        return nrsRead;
    }
    detail.FImportant = fnImportant(*found);
    detail.FTitle = fnText(*found, "ntce_ttle");
    detail.FCont = fnText(*found, "ntce_cont");
    detail.FFilePathNm = fnText(*found, "file_path_nm");
    return nrsRead;
}

QString fnNoticeListTitle(const QString& title)
{
    return title.size() >= cLongTitle ? title.left(cShownTitle) + QStringLiteral("...") : title;
}
