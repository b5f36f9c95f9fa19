#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QDateTime>
#include <QString>
#include <QStringList>

class QIODevice;

// Text, number and time helpers shared by many modules. They keep no state;
// "now" is always the server-adjusted clock.

// The first `width` characters, padded with blanks to exactly `width`.
QString fnPadRight(const QString& text, int32_t width);
QString fnRepeatString(int32_t count, const QString& text);
// Not empty and nothing but the digits 0 to 9.
bool fnIsNumber(const QString& text);
// "YYYYMMDDHHNNSS" as a local date-time; nullopt for non-digits or a date or
// time that does not exist, also a time skipped by a daylight-saving change.
std::optional<QDateTime> fnStrToDateTime14(const QString& text);
// "YYYYMMDDHHNN..." as "YYYY.MM.DD HH:NN"; a shorter text keeps its parts.
QString fnFormatDateText(const QString& text);
// "HHNN" or "HH:NN" as "HH시 NN분"; blanks give an empty text.
QString fnFormatHourMinText(const QString& text);
// Now plus one minute plus `minutes`, rounded up to the next 10 minutes.
QDateTime fnNextCheckTime(int8_t minutes);
QString fnCapitalize(const QString& text);
// Size of the RIFF chunk with the id, the stream placed at its data; -1 when
// the stream has no such chunk. The stream starts at the RIFF header.
int32_t fnFindRiffChunk(const QByteArray& chunkId, QIODevice& stream);
// True when the file name names the program: case ignored, ".exe" optional.
bool fnIsProgramName(const QString& fileName, const QString& programName);
// Ordinal comparison of two lines of a list, for sorting; descending swaps signs.
int32_t fnCompareStringsAsc(const QStringList& list, int index1, int index2);
int32_t fnCompareStringsDesc(const QStringList& list, int index1, int index2);

// The text trimmed; empty when it reads "null" in any case. Texts from service
// replies and pushed messages pass through it.
QString fnNullToEmpty(const QString& text);
// The Korean weekday of the date ("일" .. "토"), followed by "요일" unless the
// short form is asked.
QString fnWeekdayName(bool shortForm, const QDate& date);
bool fnInArray(int32_t value, const QList<int32_t>& values);
// `a` when the condition holds, else `b`; for the byte texts of the slips.
QByteArray fnIfThenAnsi(bool condition, const QByteArray& a, const QByteArray& b);
// The text of the first element named `elementName` (any case) in document
// order, which is the depth-first order of the element tree; empty when there
// is none or it holds child elements. False, with the reader's error, when
// the text is not well-formed XML. External entities are never fetched.
bool fnGetXmlValue(const QString& xmlText, const QString& elementName, QString& value, QString& errorText);
