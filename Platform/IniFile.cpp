#include "IniFile.h"

#include <QFile>
#include <QStringDecoder>

#include "Platform/Codepage949.h"

namespace {

QString fnDecode(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringConverter::Utf16);
        return utf16.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fnFromCp949(bytes);
}

QString fnUnquote(const QString& value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

std::optional<TIniFile> TIniFile::fnLoad(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return fnFromBytes(bytes);
}

TIniFile TIniFile::fnFromBytes(const QByteArray& bytes)
{
    TIniFile ini;
    qsizetype current = -1;
    const QString text = fnDecode(bytes);
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype end = line.indexOf(u']');
            const QString name = line.mid(1, end < 0 ? -1 : end - 1).trimmed().toString();
            // A repeated section adds to the first one of its name.
            current = ini.fnSectionIndex(name);
            if (current < 0) {
                ini.FSections.append({ name, {} });
                current = ini.FSections.size() - 1;
            }
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (current < 0 || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toString();
        const QString value = fnUnquote(line.mid(equals + 1).trimmed().toString());
        ini.FSections[current].FValues.append({ key, value });
    }
    return ini;
}

qsizetype TIniFile::fnSectionIndex(const QString& section) const
{
    for (qsizetype index = 0; index < FSections.size(); ++index)
        if (FSections[index].FName.compare(section, Qt::CaseInsensitive) == 0)
            return index;
    return -1;
}

const TIniFile::TSection* TIniFile::fnFindSection(const QString& section) const
{
    const qsizetype index = fnSectionIndex(section);
    return index < 0 ? nullptr : &FSections[index];
}

std::optional<QString> TIniFile::fnFindValue(const QString& section, const QString& key) const
{
    if (const TSection* found = fnFindSection(section))
        for (const auto& [name, value] : found->FValues)
            if (name.compare(key, Qt::CaseInsensitive) == 0)
                return value;
    return std::nullopt;
}

bool TIniFile::fnSectionExists(const QString& section) const
{
    return fnFindSection(section) != nullptr;
}

bool TIniFile::fnValueExists(const QString& section, const QString& key) const
{
    return fnFindValue(section, key).has_value();
}

QStringList TIniFile::fnSections() const
{
    QStringList names;
    for (const TSection& section : FSections)
        names.append(section.FName);
    return names;
}

QList<QPair<QString, QString>> TIniFile::fnSectionValues(const QString& section) const
{
    const TSection* found = fnFindSection(section);
    return found ? found->FValues : QList<QPair<QString, QString>>();
}

QString TIniFile::fnReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return fnFindValue(section, key).value_or(defaultValue);
}

int32_t TIniFile::fnReadInteger(const QString& section, const QString& key, int32_t defaultValue) const
{
    const std::optional<QString> value = fnFindValue(section, key);
    bool ok = false;
    const int32_t number = value ? value->toInt(&ok) : 0;
    return ok ? number : defaultValue;
}

bool TIniFile::fnReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    return fnReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}
