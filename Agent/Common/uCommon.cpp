#include "uCommon.h"

#include <algorithm>

#include <QIODevice>
#include <QXmlStreamReader>
#include <QtEndian>

#include "Agent/Common/uCurrentDateTime.h"

QString fnPadRight(const QString& text, int32_t width)
{
    if (width <= 0)
        return {};
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

QString fnRepeatString(int32_t count, const QString& text)
{
    return count <= 0 ? QString() : text.repeated(count);
}

bool fnIsNumber(const QString& text)
{
    return !text.isEmpty()
           && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

std::optional<QDateTime> fnStrToDateTime14(const QString& text)
{
    if (text.size() != 14 || !fnIsNumber(text))
        return std::nullopt;
    const auto part = [&](int from, int length) { return text.mid(from, length).toInt(); };
    const QDate date(part(0, 4), part(4, 2), part(6, 2));
    const QTime time(part(8, 2), part(10, 2), part(12, 2));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // A wall-clock time that a daylight-saving change skips does not exist
    // either, though its date and time are valid on their own.
    const QDateTime dateTime(date, time);
    if (!dateTime.isValid() || dateTime.date() != date || dateTime.time() != time)
        return std::nullopt;
    return dateTime;
}

QString fnFormatDateText(const QString& text)
{
    return text.mid(0, 4) + u'.' + text.mid(4, 2) + u'.' + text.mid(6, 2) + u' ' + text.mid(8, 2)
           + u':' + text.mid(10, 2);
}

QString fnFormatHourMinText(const QString& text)
{
    QString digits = text;
    digits.remove(u':');
    if (digits.trimmed().isEmpty())
        return {};
    return digits.mid(0, 2) + QStringLiteral("시 ") + digits.mid(2, 2) + QStringLiteral("분");
}

QDateTime fnNextCheckTime(int8_t minutes)
{
    QDateTime next = fnGetCurrentDateTime().addSecs(60);
    next.setTime(QTime(next.time().hour(), next.time().minute()));
    next = next.addSecs(int64_t(minutes) * 60);
    const int remainder = next.time().minute() % 10;
    return remainder == 0 ? next : next.addSecs(int64_t(10 - remainder) * 60);
}

QString fnCapitalize(const QString& text)
{
    return text.left(1).toUpper() + text.mid(1).toLower();
}

int32_t fnFindRiffChunk(const QByteArray& chunkId, QIODevice& stream)
{
    constexpr qint64 cRiffHeaderSize = 12;
    if (!stream.seek(cRiffHeaderSize))
        return -1;
    const QByteArray wanted = chunkId.trimmed();
    while (!stream.atEnd()) {
        const QByteArray header = stream.read(8);
        if (header.size() < 8)
            return -1;
        const auto size = qFromLittleEndian<quint32>(header.constData() + 4);
        if (header.left(4).trimmed() == wanted)
            return static_cast<int32_t>(size);
        if (!stream.seek(stream.pos() + size))
            return -1;
    }
    return -1;
}

bool fnIsProgramName(const QString& fileName, const QString& programName)
{
    const auto stripExe = [](const QString& name) {
        return name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive) ? name.chopped(4) : name;
    };
    return stripExe(fileName).compare(stripExe(programName), Qt::CaseInsensitive) == 0;
}

int32_t fnCompareStringsAsc(const QStringList& list, int index1, int index2)
{
    const int order = QString::compare(list.at(index1), list.at(index2), Qt::CaseSensitive);
    return order > 0 ? 1 : (order < 0 ? -1 : 0);
}

int32_t fnCompareStringsDesc(const QStringList& list, int index1, int index2)
{
    return -fnCompareStringsAsc(list, index1, index2);
}

QString fnNullToEmpty(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ? QString() : trimmed;
}

QString fnWeekdayName(bool shortForm, const QDate& date)
{
    static const QStringList cWeekdays{QStringLiteral("일"), QStringLiteral("월"), QStringLiteral("화"),
                                       QStringLiteral("수"), QStringLiteral("목"), QStringLiteral("금"),
                                       QStringLiteral("토")};
    if (!date.isValid())
        return {};
    // dayOfWeek counts Monday as 1 and Sunday as 7.
    const QString day = cWeekdays.at(date.dayOfWeek() % 7);
    return shortForm ? day : day + QStringLiteral("요일");
}

bool fnInArray(int32_t value, const QList<int32_t>& values)
{
    return values.contains(value);
}

QByteArray fnIfThenAnsi(bool condition, const QByteArray& a, const QByteArray& b)
{
    return condition ? a : b;
}

bool fnGetXmlValue(const QString& xmlText, const QString& elementName, QString& value, QString& errorText)
{
    value.clear();
    QXmlStreamReader reader(xmlText);
    int depth = 0;
    int matchDepth = -1;  // depth of the matching element while inside it
    bool found = false;
    bool hasChildElements = false;
    QString text;
    // The whole text is read, so that text that is not XML fails even after
    // the element was found.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            if (!found && reader.name().compare(elementName, Qt::CaseInsensitive) == 0) {
                found = true;
                matchDepth = depth;
            } else if (depth == matchDepth + 1) {
                hasChildElements = true;
            }
        } else if (reader.isCharacters() && depth == matchDepth) {
            text += reader.text();
        } else if (reader.isEndElement()) {
            if (depth == matchDepth)
                matchDepth = -1;
            --depth;
        }
    }
    if (reader.hasError()) {
        errorText = QStringLiteral("%1 (line %2, column %3)")
                        .arg(reader.errorString())
                        .arg(reader.lineNumber())
                        .arg(reader.columnNumber());
        return false;
    }
    if (found && !hasChildElements)
        value = text;
    return true;
}
