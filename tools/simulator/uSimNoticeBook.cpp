/*
 * Serves the notice paths from a fixed set of eight built-in notices plus an optional top notice
 * set through prSet. fnAnswer first offers the request to the picture server, then checks the path
 * and an envelope with no service code; the list and the detail both read fnAllNotices, which puts
 * a top notice with a number of its own first. FMutex guards the stored top notice and the picture
 * base; the built-in list is rebuilt on every call.
 */
#include "uSimNoticeBook.h"

#include <QJsonArray>
#include <QList>

#include "tools/simulator/uSimNoticePictures.h"
#include "tools/simulator/uSimReplies.h"

// One notice as the list and detail show it; FPicture names a file that the picture server answers
// under "/notice/".
struct TSimNotice
{
    int FSerNo;
    bool FImportant;
    QString FTitle;
    const char* FPicture;  // empty: none
};

namespace {

// Reply order mixes the kinds: the agent puts the important ones first.
QList<TSimNotice> fnNotices()
{
    // The first title is one character 47 times, the second a five-character prefix and 43 more,
    // 48 in all; the last title carries markup as plain text and has no picture.
    return {{101, false, QStringLiteral("가").repeated(47), "pic-760.png"},
            {102, true, QStringLiteral("[점검] ") + QStringLiteral("나").repeated(43), "pic-1600.jpg"},
            {103, false, QStringLiteral("761 픽셀 그림 공지"), "pic-761.png"},
            {104, true, QStringLiteral("서비스 이용약관 개정 안내"), "pic-1600.png"},
            {105, false, QStringLiteral("GIF 그림 공지"), "pic.gif"},
            {106, false, QStringLiteral("응답이 멈추는 그림 공지"), "stalled.png"},
            {107, false, QStringLiteral("너무 큰 그림 공지"), "huge.png"},
            {108, false, QStringLiteral("<b>그림 없는</b> 공지"), ""}};
}

// The top notice as a notice of the book, when it names a number the book
// does not have: the notice it opens is the one it announces.
std::optional<TSimNotice> fnTopNoticeOf(const QJsonValue& topNotice)
{
    // A top notice that is not an object, or has no number or the number 0, adds nothing.
    const QJsonObject notice = topNotice.toObject();
    const int serNo = notice.value(QStringLiteral("ntce_ser_no")).toInt();
    if (serNo == 0)
        return std::nullopt;
    // A built-in number is left out so that notice is not listed twice.
    for (const TSimNotice& known : fnNotices())
        if (known.FSerNo == serNo)
            return std::nullopt;
    // It is important only when top_ntce_yn is the string "1", and it has no picture.
    return TSimNotice{serNo, notice.value(QStringLiteral("top_ntce_yn")).toString() == QLatin1String("1"),
                      notice.value(QStringLiteral("ntce_ttle")).toString(), ""};
}

} // namespace

QList<TSimNotice> TSimNoticeBook::fnAllNotices() const
{
    QList<TSimNotice> notices = fnNotices();
    std::lock_guard lock(FMutex);
    // Prepended, so it comes before the built-in notices whatever its kind.
    if (const std::optional<TSimNotice> top = fnTopNoticeOf(FTopNotice))
        notices.prepend(*top);
    return notices;
}

void TSimNoticeBook::prSet(const QJsonObject& book)
{
    const QJsonValue notice = book.value(QStringLiteral("topNotice"));
    std::lock_guard lock(FMutex);
    // Anything but an object, a missing key included, stores null, which the top notice path then
    // answers.
    FTopNotice = notice.isObject() ? notice : QJsonValue(QJsonValue::Null);
}

QJsonObject TSimNoticeBook::fnBook() const
{
    std::lock_guard lock(FMutex);
    return QJsonObject { { QStringLiteral("topNotice"), FTopNotice } };
}

void TSimNoticeBook::prSetPictureBase(const QString& baseUrl)
{
    std::lock_guard lock(FMutex);
    FPictureBase = baseUrl;
}

std::optional<TSimReply> TSimNoticeBook::fnAnswer(const TSimRequest& request) const
{
    // Pictures are matched first, by method and path prefix.
    if (std::optional<TSimReply> picture = fnNoticePicture(request))
        return picture;
    if (request.FPath != cTopNoticePath && request.FPath != cNoticeListPath && request.FPath != cNoticeDetailPath)
        return std::nullopt;
    // The agent asks without a service code.
    const QJsonObject json = request.FJson.object();
    // A wrong envelope answers 9999 here.
    if (!fnEnvelopeIs(json.value(QStringLiteral("dataHeader")).toObject(), QString()))
        return fnHeadReply(QStringLiteral("9999"), QStringLiteral("잘못된 요청입니다."));
    if (request.FPath == cNoticeListPath)
        return fnList();
    if (request.FPath == cNoticeDetailPath)
        return fnDetail(json.value(QStringLiteral("dataBody")).toObject());
    // Only the top notice path is left; it answers the stored book as the body.
    return fnHeadReply(QStringLiteral("0000"), QStringLiteral("OK"), fnBook());
}

TSimReply TSimNoticeBook::fnList() const
{
    QJsonArray list;
    // The day of reg_dttm is the number less 90, held to 1..31 and padded to two digits: notice
    // 101 shows day 11, a top notice numbered 5 shows day 01.
    for (const TSimNotice& notice : fnAllNotices())
        list.append(QJsonObject{{QStringLiteral("top_ntce_yn"), notice.FImportant ? QStringLiteral("1") : QStringLiteral("0")},
                                {QStringLiteral("ntce_ttle"), notice.FTitle},
                                {QStringLiteral("reg_dttm"),
                                 QStringLiteral("2026-12-%1").arg(qBound(1, notice.FSerNo - 90, 31), 2, 10, QLatin1Char('0'))},
                                {QStringLiteral("ntce_ser_no"), notice.FSerNo}});
    return fnHeadReply(QStringLiteral("0000"), QStringLiteral("OK"), QJsonObject{{QStringLiteral("list01"), list}});
}

TSimReply TSimNoticeBook::fnDetail(const QJsonObject& body) const
{
    const int serNo = body.value(QStringLiteral("ntce_ser_no")).toInt();
    // The base is read in a lock of its own, released before fnAllNotices takes the same mutex.
    const QString base = [this] {
        std::lock_guard lock(FMutex);
        return FPictureBase;
    }();
    for (const TSimNotice& notice : fnAllNotices()) {
        if (notice.FSerNo != serNo)
            continue;
        // An empty picture name gives an empty file_path_nm, and the text names none.
        const QString picture = QLatin1String(notice.FPicture);
        const QJsonObject detail{
            {QStringLiteral("top_ntce_yn"), notice.FImportant ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("ntce_ttle"), notice.FTitle},
            {QStringLiteral("ntce_cont"),
             QStringLiteral("%1\r\n\r\n그림: %2\r\n").arg(notice.FTitle, picture.isEmpty() ? QStringLiteral("없음") : picture)
                 + QStringLiteral("포카니 주문접수를 이용해 주셔서 감사합니다. ").repeated(12)},
            {QStringLiteral("file_path_nm"), picture.isEmpty() ? QString() : fnNoticePictureUrl(base, picture)}};
        return fnHeadReply(QStringLiteral("0000"), QStringLiteral("SUCCESS"),
                           QJsonObject{{QStringLiteral("noticeDetail"), detail}});
    }
    // An unknown number still answers 0000, with the message NONE and no detail.
    return fnHeadReply(QStringLiteral("0000"), QStringLiteral("NONE"));
}
