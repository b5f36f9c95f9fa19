#pragma once

#include <QString>

// The text of a numbered line of the log line writer, padded so that a line
// written over another shows as a broken or a missing line.
inline QString fnLogLineWriterText(const QString& tag, int number)
{
    return tag + QLatin1Char(' ') + QString::number(number).rightJustified(5, QLatin1Char('0')) + QLatin1Char(' ')
           + QString(40 + number % 7, QLatin1Char('.'));
}
