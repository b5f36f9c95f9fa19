#pragma once

#include <cstdint>

#include <QDateTime>

// The moments at which the hourly checks act (the all-order check and the
// update schedule), from now, the last check and the shop's check minute.
enum TCheckMoment {
    cmNone,         // nothing is due
    cmDateChanged,  // a later date, the check minute has come
    cmMinuteCame,   // the check minute of this hour (or of the next after the last check)
    cmHoursPassed   // two hours or more later on the same date
};

TCheckMoment fnCheckMoment(const QDateTime& now, const QDateTime& checkDateTime, int32_t bizStatusTime);
