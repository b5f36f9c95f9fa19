#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include <QFile>
#include <QString>

// Log levels of prWriteLog; 0 writes a line without a level part.
enum TLogLevel : uint8_t {
    llNone = 0,
    llError = 1,
    llSuccess = 2,
    llFailure = 3,
    llComplete = 4,
    llWarning = 5,
    llNotice = 6
};

// Writes one line to the day's log file in the program's "logs" folder; any
// thread may call it, and it never throws, whatever the disk does. Callers
// pass "%s | %s" of their routine tag and their message.
void prWriteLog(uint8_t level, const QString& text);

// "tag | message", the form every caller of prWriteLog uses.
inline QString fnLogText(const QString& tag, const QString& message)
{
    return tag + QStringLiteral(" | ") + message;
}
