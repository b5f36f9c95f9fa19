#pragma once

#include <cstdint>

#include <QDateTime>
#include <QString>

struct TSntpResult
{
    bool FOk = false;
    QDateTime FTime;  // the server's time, corrected by half the round trip
    QString FError;
};

// One SNTP (RFC 4330) exchange over UDP on the calling thread, waiting up to
// the time-out for the answer. It only reads the server's time: the
// computer's clock is left alone.
TSntpResult fnQuerySntpTime(const QString& host, quint16 port, int32_t timeoutMs);
