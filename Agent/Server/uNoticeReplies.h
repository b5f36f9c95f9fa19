#pragma once

#include <cstdint>

#include <QList>
#include <QString>

// The notice list and notice detail of the service: their requests and
// what their replies say. Unreadable replies are logged under the tag.

struct TNoticeRow
{
    bool FImportant = false;
    QString FTitle;
    QString FRegDttm;
    int64_t FSerNo = 0;
};

struct TNoticeDetail
{
    bool FImportant = false;
    QString FTitle;
    QString FCont;
    QString FFilePathNm;
};

enum TNoticeReplyState : int32_t {
    nrsUnreadable, // not JSON, or no head (logged)
    nrsRefused,    // the head does not say success: nothing is shown
    nrsRead        // success; a body that broke off is logged, what was read stays
};

QString fnNoticeListRequest();
QString fnNoticeDetailRequest(int64_t ntceSerNo);

// The rows of "list01": the important ones ("1") first, each group in the
// reply's order. Success is "0000" with "OK".
TNoticeReplyState fnReadNoticeList(const QString& tag, const QString& text, QList<TNoticeRow>& rows);
// "noticeDetail". Success is "0000" with any message but "NONE".
TNoticeReplyState fnReadNoticeDetail(const QString& tag, const QString& text, TNoticeDetail& detail);

// A title as the list shows it: from 48 characters on, its first 44 and
// "...".
QString fnNoticeListTitle(const QString& title);
