#include "Agent/Server/uVersionUpdateCheckThread.h"

#include <QDir>

#include "Agent/Common/uCheckMoment.h"
#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uPatcherLink.h"
#include "Agent/Common/uVersionIni.h"
#include "Platform/IniFile.h"

namespace {

const QString cTag = QStringLiteral("uVersionUpdateCheckThread.Execute");
const QString cDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString cDateFormat = QStringLiteral("yyyy-MM-dd");

QString fnMomentText(const QDateTime& moment)
{
    return moment.toString(cDateTimeFormat);
}

QString fnVersionFile()
{
    return gAppDir.fnGet() + cVersionFileName;
}

// The log line of a moment to check, empty when none has come.
QString fnDueText(const QDateTime& now, const QDateTime& checkDateTime, int32_t bizStatusTime)
{
    switch (fnCheckMoment(now, checkDateTime, bizStatusTime)) {
    case cmNone:
        return QString();
    case cmDateChanged:
        return QStringLiteral("%1 | %2 (%3 > %4)")
            .arg(cTag, QStringLiteral("날짜가 변경되어 업데이트 여부를 확인합니다."), now.toString(QStringLiteral("yyyyMMdd")),
                 checkDateTime.toString(QStringLiteral("yyyyMMdd")));
    case cmHoursPassed:
        return QStringLiteral("%1 | %2 (%3)").arg(cTag, QStringLiteral("시간이 변경되어 업데이트 여부를 확인합니다."), fnMomentText(now));
    case cmMinuteCame:
        break;
    }
    return QStringLiteral("%1 | %2 (%3 = %4)")
        .arg(cTag, QStringLiteral("설정된 시간이 되어 업데이트 여부를 확인합니다."), fnMomentText(now),
             QStringLiteral("%1").arg(bizStatusTime, 2, 10, QLatin1Char('0')));
}

}  // namespace

QString fnFormatCheckDateTime(const QDateTime& moment)
{
    return moment.time() == QTime(0, 0) ? moment.toString(cDateFormat) : moment.toString(cDateTimeFormat);
}

QDateTime fnParseCheckDateTime(const QString& text)
{
    const QDateTime withTime = QDateTime::fromString(text.trimmed(), cDateTimeFormat);
    if (withTime.isValid())
        return withTime;
    const QDate date = QDate::fromString(text.trimmed(), cDateFormat);
    return date.isValid() ? date.startOfDay() : QDateTime();
}

TVersionUpdateCheckThread::TVersionUpdateCheckThread(std::function<void(const QString& target)> handOver,
                                                     uint32_t pauseMs)
    : FHandOver(std::move(handOver))
    , FThread(pauseMs, [this] { Execute(); })
{
    const TIniFile versions = TIniFile::fnLoad(fnVersionFile()).value_or(TIniFile());
    const QDateTime stored =
        fnParseCheckDateTime(versions.fnReadString(cVersionUpdateSection, cVersionLastCheckKey, QString()));
    FCheckDateTime = stored.isValid() ? stored : fnGetCurrentDateTime();
}

TVersionUpdateCheckThread::~TVersionUpdateCheckThread()
{
    prStop();
}

void TVersionUpdateCheckThread::prResume()
{
    FThread.prStart();
}

void TVersionUpdateCheckThread::prStop()
{
    FThread.prStop();
}

QDateTime TVersionUpdateCheckThread::CheckDateTime() const
{
    std::lock_guard guard(FSection);
    return FCheckDateTime;
}

void TVersionUpdateCheckThread::SetCheckDateTime(const QDateTime& value)
{
    std::lock_guard guard(FSection);
    FCheckDateTime = value;
}

int32_t TVersionUpdateCheckThread::BizStatusTime() const
{
    std::lock_guard guard(FSection);
    return FBizStatusTime;
}

void TVersionUpdateCheckThread::SetBizStatusTime(int32_t value)
{
    std::lock_guard guard(FSection);
    FBizStatusTime = value;
}

QString TVersionUpdateCheckThread::TargetForm() const
{
    std::lock_guard guard(FSection);
    return FTarget;
}

void TVersionUpdateCheckThread::SetTargetForm(const QString& value)
{
    std::lock_guard guard(FSection);
    FTarget = value;
}

bool TVersionUpdateCheckThread::First() const
{
    std::lock_guard guard(FSection);
    return FFirst;
}

void TVersionUpdateCheckThread::SetFirst(bool value)
{
    std::lock_guard guard(FSection);
    FFirst = value;
}

void TVersionUpdateCheckThread::Execute()
{
    const int32_t bizStatusTime = BizStatusTime();
    if (bizStatusTime < 0)
        return;
    const QString backupFolder = gAppDir.fnGet() + QStringLiteral("_backupfiles");
    if (QDir(backupFolder).exists()) {
        prDeleteFilesByShell(backupFolder, QStringLiteral("*.*"), true);
        QDir().rmdir(backupFolder);
    }
    const QDateTime now = fnGetCurrentDateTime();
    QString due;
    if (First()) {
        due = QStringLiteral("%1 | %2 (%3)")
                  .arg(cTag, QStringLiteral("프로그램 실행시 업데이트 오류로 인해 업데이트 여부를 재확인합니다."), fnMomentText(now));
        SetFirst(false);
    } else {
        due = fnDueText(now, CheckDateTime(), bizStatusTime);
    }
    if (due.isEmpty())
        return;
    prWriteLog(llNone, due);
    if (FHandOver)
        FHandOver(TargetForm());
    SetCheckDateTime(now);
    QString error;
    if (!fnWriteVersionValues(fnVersionFile(), {{cVersionUpdateSection, cVersionLastCheckKey, fnFormatCheckDateTime(now)}},
                              error))
        prWriteLog(llError, fnLogText(cTag, error));
}
