#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include <QByteArrayView>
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

// Appends UTF-8 lines to one log file, switching files on request. Other
// processes may read the file while it is open, and may write to it through
// a TLog of their own: every write lands at the end the file has then. Never
// throws: a file that cannot be opened or written keeps the lines in the
// buffer until a later line gets through; stderr hears of it once when it
// begins and once when lines get through again.
class TLog
{
public:
    TLog(const QString& sDir, const QString& sFileName, int32_t nBufferSize);
    ~TLog();
    TLog(const TLog&) = delete;
    TLog& operator=(const TLog&) = delete;

    // Appends the text and CR LF; writes when the buffer exceeds the size.
    bool Log(const QString& sText);
    // The same, first switching to the file sDir/sFileName when another is open.
    bool Log(const QString& sDir, const QString& sFileName, const QString& sText);
    // The same for a line already in UTF-8 and ended by CR LF.
    bool fnLogLine(const QString& sDir, const QString& sFileName, QByteArrayView line);

private:
    bool fnOpen(const QString& sDir, const QString& sFileName);
    bool fnAppend(QByteArrayView line);
    // Writes a line while the buffer is empty; keeps what did not get out.
    bool fnWriteLine(QByteArrayView line);
    bool fnFlush();
    // Reports the first of a run of failures and closes the file.
    bool fnWriteFailed();
    // Ends a run of failures, reporting that lines get through again.
    bool fnWriteSucceeded();

    // UTF-8 lines not written yet.
    QByteArray FBuffer;
    int32_t FBufferSize;
    std::mutex FCriticalSection;
    QFile FFileStream;
    // The folder and name of the file, kept apart so that a line for the
    // same file is matched without joining them.
    QString FDir;
    QString FFileName;
    bool FFailureReported = false;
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

// The line prWriteLog writes for a level, a time and a text (without CR LF),
// read back from the bytes the file gets.
QString fnFormatLogLine(uint8_t level, const QDateTime& time, const QString& text);

// Flushes and frees the process-wide writer; a later line creates a new one.
void prFreeLog();

// Deletes "*.log" files of the folder dated more than 14 days before now,
// also after the prefixes "ws_", "qxdownloader_", "qxwidget_", "qxpatcher_".
void prCleanOldLogs(const QString& folder);

// Silent deletes. Each refuses (and logs) an empty, relative or root folder,
// a folder that is a symbolic link, and any folder outside the program and
// settings folders; links inside are removed, never followed.

// Deletes the entries of the folder that match the wildcard mask as the
// Windows shell reads it (case ignored; "*.*" matches every name, also one
// without a dot): files only, or folders too (with their contents) when
// includeFolders is set.
void prDeleteFilesByShell(const QString& folder, const QString& mask, bool includeFolders);
// Walks the folder and its subfolders deleting every file whose name ends
// with the suffix ("*": every file); folders stay.
void prDeleteFiles(const QString& folder, const QString& suffix);
// Empties the update folder except the patcher program; folders stay.
void prCleanUpdateFiles();
