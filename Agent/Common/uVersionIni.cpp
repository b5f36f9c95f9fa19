/*
 * Keeps the program folder's version.ini complete at start-up and provides the helpers around it:
 * section names, version normalising, reading a stamped version out of a program file, and file
 * dates. prInitVersionIni loads the file and gathers every missing product or per-file value into
 * one list. It takes versions from the files where allowed and falls back to built-in defaults. It
 * then writes the list and finally stores the product version globally. The stamp defined here is
 * the marker that fnGetFileVersion searches for, so our own programs report the version they were
 * built with.
 */
#include "Agent/Common/uVersionIni.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Platform/IniFile.h"

// The build's stamp: found in the program file by fnGetFileVersion, so the
// version file knows our programs' versions as it knows the service's.
extern "C" {
extern const char cQXFileVersionStamp[];
// The used attribute keeps the array in the binary even though it is only read through
// fnOwnFileVersion; its \x01 bytes delimit the text that fnGetFileVersion extracts.
[[gnu::used]] const char cQXFileVersionStamp[] = "\x01QXFILEVERSION=" QX_PRODUCT_VERSION ".0\x01";
}

namespace {

const QString cTag = QStringLiteral("uVersionIni.prInitVersionIni");
const QString cDefaultDate = QStringLiteral("20240101090000");
const QString cExe = QStringLiteral(".exe");
constexpr qsizetype cVersionParts = 4;
constexpr qsizetype cPartWidth = 5;

// One file the version file always knows: its section, its path below the
// program folder, its version when the file carries none (empty: none),
// whether the file is asked at all, and its date when it has none.
struct TKnownFile
{
    const char* FSection;
    const char* FPath;
    const char* FDefaultVersion;
    bool FFromFile;
    const char* FDefaultDate;
};

// FFromFile false means the version is never read from the file, as for QXAgent.dat; an empty
// default writes an empty file_ver when no stamp is found.
const TKnownFile cKnownFiles[] = {
    {"QXAgent.exe", "QXAgent", "2.3.0.0", true, nullptr},
    {"QXWidget.exe", "QXWidget", "2.3.0.0", true, nullptr},
    {"QXDownloader.exe", "QXDownloader", "2.3.0.0", true, nullptr},
    {"QXPatcher.exe", "_updatefiles/QXPatcher", "2.3.0.0", true, nullptr},
    {"QXAgent.dat", "QXAgent.dat", "2.3.0.0", false, nullptr},
    {"libeay32.dll", "libeay32.dll", "", true, nullptr},
    {"ssleay32.dll", "ssleay32.dll", "", true, nullptr},
    {"QXResTrueTypeFont.dll", "QXResTrueTypeFont.dll", "2.2.7.2", true, nullptr},
    {"QXResOpenTypeFont.dll", "QXResOpenTypeFont.dll", "2.2.7.2", true, nullptr},
    {"BXLLAPI.dll", "BXLLAPI.dll", "3.0.8.0", true, "20250804140000"},
};

QByteArray fnStampPrefix()
{
    // Must match the start of cQXFileVersionStamp; both the file search and fnOwnFileVersion rely
    // on it.
    return QByteArray("\x01QXFILEVERSION=");
}

}  // namespace

QString fnVersionSection(const QString& fileName)
{
    // "QXAgent" gives "QXAgent.exe"; "x.dll" stays as it is.
    return fileName.contains(QLatin1Char('.')) ? fileName : fileName + cExe;
}

QString fnLocalFileName(const QString& listedName)
{
    // Case-insensitive: "Tool.EXE" gives "Tool"; other names are returned unchanged.
    return listedName.endsWith(cExe, Qt::CaseInsensitive) ? listedName.chopped(cExe.size()) : listedName;
}

QString fnNormalizeVersion(const QString& version)
{
    QStringList parts = version.split(QLatin1Char('.'));
    // Missing parts are added as zeros, then each part is left-padded; parts after the fourth are
    // dropped, and parts wider than five digits stay whole. An empty version gives four zero
    // parts.
    while (parts.size() < cVersionParts)
        parts.append(QStringLiteral("00000"));
    for (QString& part : parts)
        part = part.rightJustified(cPartWidth, QLatin1Char('0'));
    return parts.mid(0, cVersionParts).join(QLatin1Char('.'));
}

QString fnGetFileVersion(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return QString();
    // The whole file is memory-mapped for the byte search; a failed mapping gives an empty result,
    // as an unreadable file does.
    const uchar* mapped = file.map(0, file.size());
    if (!mapped)
        return QString();
    const QByteArrayView bytes(mapped, file.size());
    const QByteArray prefix = fnStampPrefix();
    static const QRegularExpression cVersion(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"));
    // Each occurrence of the prefix is tried, since it can appear more than once (the prefix
    // literal itself lies in the program). A candidate must end in \x01 within 64 bytes and read
    // as four dot-separated numbers.
    for (qsizetype at = bytes.indexOf(prefix); at >= 0; at = bytes.indexOf(prefix, at + 1)) {
        const qsizetype start = at + prefix.size();
        const qsizetype end = bytes.indexOf('\x01', start);
        if (end < 0 || end - start > 64)
            continue;
        const QString text = QString::fromLatin1(bytes.sliced(start, end - start));
        if (cVersion.match(text).hasMatch())
            return text;
    }
    return QString();
}

QString fnGetFileDateTime(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    // Gives e.g. "20240101090000", the same form as cDefaultDate.
    return info.lastModified().toLocalTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString fnOwnFileVersion()
{
    const QByteArray stamp(cQXFileVersionStamp);
    // Drops the prefix and the closing \x01, leaving QX_PRODUCT_VERSION followed by ".0".
    return QString::fromLatin1(stamp.mid(fnStampPrefix().size()).chopped(1));
}

bool fnWriteVersionValues(const QString& fileName, const QList<TVersionValue>& values, QString& error)
{
    // Stops at the first failure; values written before it remain in the file.
    for (const TVersionValue& value : values)
        if (!fnWriteIniValue(fileName, value.FSection, value.FKey, value.FValue, error))
            return false;
    return true;
}

void prInitVersionIni()
{
    const QString folder = gAppDir.fnGet();
    const QString fileName = folder + QStringLiteral("version.ini");
    // A missing or unreadable file reads as empty, so every value counts as missing.
    const TIniFile current = TIniFile::fnLoad(fileName).value_or(TIniFile());
    QList<TVersionValue> missing;
    QString productVersion = current.fnReadString(cVersionUpdateSection, cVersionProductKey, QString());
    // Checked by existence, not by content: an empty product_ver is kept, and that empty text is
    // what gProductVersion receives.
    if (!current.fnValueExists(cVersionUpdateSection, cVersionProductKey)) {
        productVersion = gProductVersion.fnGet();
        missing.append({cVersionUpdateSection, cVersionProductKey, productVersion});
    }
    for (const TKnownFile& known : cKnownFiles) {
        const QString section = QString::fromLatin1(known.FSection);
        const QString path = folder + QString::fromLatin1(known.FPath);
        if (!current.fnValueExists(section, cVersionFileVerKey)) {
            // The default applies when the file is not asked or carries no stamp.
            const QString fromFile = known.FFromFile ? fnGetFileVersion(path) : QString();
            missing.append({section, cVersionFileVerKey,
                            fromFile.isEmpty() ? QString::fromLatin1(known.FDefaultVersion) : fromFile});
        }
        if (!current.fnValueExists(section, cVersionFileDateKey)) {
            const QString fromFile = fnGetFileDateTime(path);
            // A per-file default date, as for BXLLAPI.dll, takes precedence over cDefaultDate.
            const QString fallback = known.FDefaultDate ? QString::fromLatin1(known.FDefaultDate) : cDefaultDate;
            missing.append({section, cVersionFileDateKey, fromFile.isEmpty() ? fallback : fromFile});
        }
    }
    QString error;
    // A failure is only logged; the product version is still set below.
    if (!missing.isEmpty() && !fnWriteVersionValues(fileName, missing, error))
        prWriteLog(llError, fnLogText(cTag, error));
    gProductVersion.prSet(productVersion);
}
