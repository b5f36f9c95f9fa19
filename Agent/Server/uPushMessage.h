#pragma once

#include <optional>

#include <QByteArrayView>
#include <QString>

// What the push channel's message handler does with one pushed text.
enum TPushAction {
    paIgnore,          // empty code, the ignored notice, or a command for another device
    paNotJson,
    paNoHeader,
    paForceUpdate,     // "!PCAUPDATE" for this device
    paRestart,         // "!PCAREDO" for this device
    paKill,            // "!PCAKILL" for this device
    paSocketTestEcho,  // "OTSIFFMT9099"
    paBizStatus,       // "OTSIFFMT1001" caused by another device
    paRiderCallAlert,  // "OTSIFFMT7002"
    paOrder            // anything else: queued verbatim for order intake
};

struct TPushMessage
{
    TPushAction FAction = paIgnore;
    QString FServiceCode;
    // The rider-call alert switch; empty when the message does not carry it.
    std::optional<bool> FRiderCallNoti;
};

// A pushed text larger than this is refused unread; the service's messages
// are a few kilobytes.
constexpr qsizetype cMaxPushMessageBytes = 1024 * 1024;
// The longest part of a pushed text that a log line shows.
constexpr qsizetype cMaxLoggedPushChars = 4096;

// Empty when the pushed bytes may be read; else the log text naming their
// size and nesting depth against the limits (cMaxPushMessageBytes,
// cMaxJsonDepth). Found by one scan, before anything parses the text.
QString fnPushMessageRefusal(QByteArrayView body);
// The text as a log line shows it: cut to cMaxLoggedPushChars, the cut noted.
QString fnPushLogText(const QString& text);

// Reads one pushed text {"dataHeader":{...},"dataBody":{...}} and decides
// its action; deviceIdentity is this device's business id and device id
// joined, compared exactly with the addressee of a command and the
// requester of a business-status notice.
TPushMessage fnReadPushMessage(const QString& text, const QString& deviceIdentity);

// The names of this device's subscription: the topic is the identity, the
// queue "pca-<identity>_<sequence>" takes a fresh sequence per connection.
QString fnPushTopicDestination(const QString& deviceIdentity);
QString fnPushQueueName(const QString& deviceIdentity, int32_t queueSeq);

// The traffic log's file name in the folder for the day "yyyyMMdd":
// "WS_<day>.log", or "WS_<day>_<n>.log" with the first n whose file does not
// exist yet.
QString fnPickWsLogFileName(const QString& folder, const QString& day);
// The day part of such a name ("WS_" excluded); empty when it has none.
QString fnWsLogFileDay(const QString& fileName);
