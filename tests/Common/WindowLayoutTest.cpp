/*
 * Checks the agent's pure layout and helper functions: form centring, text ellipsis, built-in font
 * names, string, weekday, XML and browser-id helpers, monitor lookup and scroll-button states.
 * Most tests run a table of named cases through one function and stream each case's name into the
 * failure message. The width function and the word-wrap counter defined here measure text by
 * counting characters, so every expected string follows from simple character arithmetic. The font
 * test writes a global flag and leaves it false.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Agent/Common/uBrowser.h"
#include "Agent/Common/uCommon.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uWindowLayout.h"

namespace {

// A fixed-pitch font of 10 pixels per character.
int32_t fnFixedWidth(const QString& text)
{
    // Every QChar costs 10 pixels, so 50 pixels hold five characters, and a Korean syllable, one
    // UTF-16 unit, costs the same as a Latin letter.
    return int32_t(text.size()) * 10;
}

}  // namespace

TEST(WindowLayout, FormIsCentredOnTheWorkArea)
{
    // The expected rects centre a 1024 by 768 form by halving the spare space with integer
    // division, e.g. (1920 - 1024) / 2 = 448 and (1040 - 768) / 2 = 136. A lower area clips the
    // height to 728 at its top, while a narrower area keeps the width 1024 from its left edge.
    struct TCase { const char* name; QRect workArea; QRect expected; };
    const std::vector<TCase> cases{
        {"low wide area", QRect(0, 0, 1366, 728), QRect(171, 0, 1024, 728)},
        {"full HD on a second monitor", QRect(1920, 0, 1920, 1040), QRect(1920 + 448, 136, 1024, 768)},
        {"monitor left of the primary", QRect(-1280, 0, 1280, 984), QRect(-1280 + 128, 108, 1024, 768)},
        {"exactly the size", QRect(10, 20, 1024, 768), QRect(10, 20, 1024, 768)},
        {"one pixel larger", QRect(0, 0, 1025, 769), QRect(0, 0, 1024, 768)},
        {"narrow area keeps the width", QRect(5, 5, 800, 600), QRect(5, 5, 1024, 600)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnCenteredFormRect(c.workArea), c.expected) << c.name;
}

TEST(WindowLayout, EllipsisFillsTheLinesAndMarksTheCut)
{
    struct TCase { const char* name; QString text; int32_t width; int32_t lines; QString expected; };
    // At 10 pixels a character, 50 pixels and 2 lines hold 10 characters, so 11 characters become
    // 7 plus "..." to stay at 10. Zero lines still get one line of 5 ("ab..."). Twenty pixels hold
    // two characters, fewer than the ellipsis needs, so only "..." is left. Empty text yields a
    // single space.
    const std::vector<TCase> cases{
        {"fits in one line", QStringLiteral("abc"), 50, 2, QStringLiteral("abc")},
        {"fills two lines exactly", QStringLiteral("abcdefghij"), 50, 2, QStringLiteral("abcdefghij")},
        {"one character too many", QStringLiteral("abcdefghijk"), 50, 2, QStringLiteral("abcdefg...")},
        {"Korean text", QStringLiteral("가나다라마바사아자차카"), 40, 1, QStringLiteral("가...")},
        {"empty text is a blank", QString(), 50, 1, QStringLiteral(" ")},
        {"no whole line still shows one", QStringLiteral("abcdefgh"), 50, 0, QStringLiteral("ab...")},
        {"too narrow for the ellipsis", QStringLiteral("abcdef"), 20, 1, QStringLiteral("...")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnEllipsisText(c.text, c.width, c.lines, fnFixedWidth), c.expected) << c.name;
}

// Lines of a text wrapped at word boundaries into lines of `width`
// characters; a longer word takes a line of its own.
int32_t fnWordWrappedLines(const QString& text, int32_t width)
{
    // Greedy filling: the first word always opens a line, and a later word joins the current line
    // only if it fits with its separating space. For "ab cde fg" at width 5, "ab" uses 2, "cde"
    // would need 6 and opens a second line, and "fg" would need 6 and opens a third.
    int32_t lines = 0;
    int32_t used = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (lines > 0 && used + 1 + word.size() <= width) {
            used += 1 + int32_t(word.size());
            continue;
        }
        // An overlong word still takes a single line, and its oversized count sends the next word
        // to a new line.
        ++lines;
        used = int32_t(word.size());
    }
    // Text with no words counts as one line, so an empty string never reports zero lines.
    return std::max(lines, 1);
}

TEST(WindowLayout, EllipsisOfWrappedTextKeepsWhatTheWordWrappedLinesHold)
{
    // Five characters a line, two lines.
    const auto fits = [](const QString& text) { return fnWordWrappedLines(text, 5) <= 2; };
    struct TCase { const char* name; QString text; QString expected; };
    // Each expected string passes the predicate. "ab cde..." wraps as "ab" and the six-character
    // "cde...", two lines, where "ab cde fg" needs three. In the last row the ten-character cut
    // "abcd ef..." already wraps into two lines, so it is kept.
    const std::vector<TCase> cases{
        {"fits whole", QStringLiteral("ab cde"), QStringLiteral("ab cde")},
        {"fits by characters, not by words", QStringLiteral("ab cde fg"), QStringLiteral("ab cde...")},
        {"the characters' cut falls inside a word", QStringLiteral("ab cde fgh ijk lmn"),
         QStringLiteral("ab cde...")},
        {"the characters' cut already fits", QStringLiteral("abcd efgh ijkl mnop"),
         QStringLiteral("abcd ef...")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnEllipsisWrappedText(c.text, 50, 2, fnFixedWidth, fits), c.expected) << c.name;
}

TEST(WindowLayout, BuiltInFontNames)
{
    // The lookup reads this global flag; only while it is set does the family name gain a prefix.
    gBuiltInFontLoaded = true;
    EXPECT_EQ(fnBuiltInFontName(QStringLiteral("Noto Sans KR")), QStringLiteral("pokani Noto Sans KR"));
    gBuiltInFontLoaded = false;
    EXPECT_EQ(fnBuiltInFontName(QStringLiteral("Noto Sans KR")), QStringLiteral("Noto Sans KR"));
}

TEST(Helpers, NullToEmpty)
{
    struct TCase { const char* text; const char* expected; };
    // Spaces, tabs and line breaks are trimmed, and only the whole word null, in any letter case,
    // becomes empty; "nullable" is kept.
    for (const auto& c : {TCase{" NULL ", ""}, TCase{"null", ""}, TCase{"NuLl", ""}, TCase{"  abc  ", "abc"},
                          TCase{"nullable", "nullable"}, TCase{"", ""}, TCase{"\tnull\r\n", ""}})
        EXPECT_EQ(fnNullToEmpty(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected)) << c.text;
}

TEST(Helpers, WeekdayNames)
{
    // The first argument selects the one-syllable short form.
    EXPECT_EQ(fnWeekdayName(false, QDate(2026, 1, 4)), QStringLiteral("일요일"));  // a Sunday
    EXPECT_EQ(fnWeekdayName(true, QDate(2026, 1, 4)), QStringLiteral("일"));
    EXPECT_EQ(fnWeekdayName(true, QDate(2026, 1, 5)), QStringLiteral("월"));
    EXPECT_EQ(fnWeekdayName(false, QDate(2026, 1, 10)), QStringLiteral("토요일"));
    // An invalid date yields an empty string.
    EXPECT_EQ(fnWeekdayName(false, QDate()), QString());
}

TEST(Helpers, SmallValueHelpers)
{
    EXPECT_TRUE(fnInArray(3, {1, 2, 3}));
    EXPECT_FALSE(fnInArray(4, {1, 2, 3}));
    // An empty list never contains the value.
    EXPECT_FALSE(fnInArray(0, {}));
    EXPECT_EQ(fnIfThenAnsi(true, "A", "B"), QByteArray("A"));
    EXPECT_EQ(fnIfThenAnsi(false, "A", "B"), QByteArray("B"));
}

TEST(Helpers, XmlValueIsTheFirstMatchInDepthFirstOrder)
{
    // The later ScannerId element, holding 9, differs from scannerID only by case, so "any case"
    // expecting 1 shows that the first match in document order wins.
    const QString xml = QStringLiteral(
        "<outArgs><arg-xml><scanners>"
        "<scanner type=\"SNAPI\"><scannerID>1</scannerID><serialnumber> S1 </serialnumber></scanner>"
        "<scanner type=\"SNAPI\"><scannerID>2</scannerID></scanner>"
        "</scanners></arg-xml><ScannerId>9</ScannerId></outArgs>");
    struct TCase { const char* name; const char* element; const char* expected; };
    // A found element that has children and a missing element both return true with an empty
    // value; found text is returned untrimmed.
    for (const auto& c : {TCase{"first of two", "scannerID", "1"}, TCase{"any case", "SCANNERID", "1"},
                          TCase{"text kept as it is", "serialnumber", " S1 "},
                          TCase{"element with children", "scanner", ""}, TCase{"missing", "modelnumber", ""}}) {
        QString value;
        QString errorText;
        EXPECT_TRUE(fnGetXmlValue(xml, QString::fromLatin1(c.element), value, errorText)) << c.name;
        EXPECT_EQ(value, QString::fromLatin1(c.expected)) << c.name;
    }
}

TEST(Helpers, XmlValueOfTextThatIsNotXmlFails)
{
    // Unclosed, mismatched, non-XML and undefined-entity input each return false with a non-empty
    // error text.
    for (const char* bad : {"<a><b>1</b>", "<a>1</b>", "not xml", "<a>&ext;</a>"}) {
        QString value = QStringLiteral("old");
        QString errorText;
        EXPECT_FALSE(fnGetXmlValue(QString::fromLatin1(bad), QStringLiteral("b"), value, errorText)) << bad;
        EXPECT_FALSE(errorText.isEmpty()) << bad;
    }
    // An external entity is not fetched: its reference stays unresolved.
    QString value;
    QString errorText;
    const QString external = QStringLiteral(
        "<!DOCTYPE a [<!ENTITY ext SYSTEM \"file:///etc/hostname\">]><a><b>&ext;</b></a>");
    // Only the value is checked; the return value appears only in the failure message, so the read
    // may succeed or fail as long as the entity yields no text.
    const bool read = fnGetXmlValue(external, QStringLiteral("b"), value, errorText);
    EXPECT_TRUE(value.isEmpty()) << read;
}

TEST(Helpers, BrowserKindOfTheDefaultHandler)
{
    struct TCase { const char* desktopId; uint8_t expected; };
    // The expected codes group desktop ids by browser family, with variant and reverse-domain ids
    // mapping like the plain ones; an unrecognised or empty id gives 0.
    for (const auto& c : {TCase{"google-chrome.desktop", 1}, TCase{"chromium.desktop", 1},
                          TCase{"microsoft-edge.desktop", 2}, TCase{"firefox-esr.desktop", 3},
                          TCase{"org.mozilla.firefox.desktop", 3}, TCase{"opera.desktop", 4},
                          TCase{"org.gnome.Epiphany.desktop", 0}, TCase{"", 0}})
        EXPECT_EQ(fnBrowserTypeOfDesktopId(QString::fromLatin1(c.desktopId)), c.expected) << c.desktopId;
}

TEST(WindowLayout, MonitorOfASavedPosition)
{
    const QList<QRect> monitors{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024), QRect(-1280, 0, 1280, 1024)};
    struct TCase { const char* name; QPoint point; int32_t expected; };
    // Both a monitor's first and last pixels belong to it. Both off-screen rows expect the monitor
    // nearest the point: (2500, 3000) lies 1977 pixels below the second monitor and farther from
    // the primary.
    const std::vector<TCase> cases{
        {"on the primary", QPoint(100, 100), 0},
        {"first pixel of the second", QPoint(1920, 0), 1},
        {"last pixel of the primary", QPoint(1919, 1079), 0},
        {"left of the primary", QPoint(-5, 10), 2},
        {"below the second, off every monitor", QPoint(2500, 3000), 1},
        {"far left, off every monitor", QPoint(-9000, 500), 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnMonitorIndexAt(c.point, monitors), c.expected) << c.name;
    // With no monitors the index is -1.
    EXPECT_EQ(fnMonitorIndexAt(QPoint(0, 0), {}), -1);
}

TEST(WindowLayout, ScrollButtonsFollowThePosition)
{
    struct TCase { const char* name; int32_t height, range, position; TScrollButtonsState expected; };
    // The last position is range minus height, 900 - 300 = 600. The first flag is false at 0, the
    // second is false at 600, and both are false when the range equals the height.
    const std::vector<TCase> cases{
        {"content fits", 300, 300, 0, {false, false}},
        {"at the top", 300, 900, 0, {false, true}},
        {"in the middle", 300, 900, 1, {true, true}},
        {"one pixel above the bottom", 300, 900, 599, {true, true}},
        {"at the bottom", 300, 900, 600, {true, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnScrollBoxButtons(c.height, c.range, c.position), c.expected) << c.name;
}

TEST(WindowLayout, GridScrollButtonsFollowTheFirstRow)
{
    // 10 rows of 30 pixels in 125 pixels: 4 whole rows, last page from row 6.
    struct TCase { const char* name; int32_t height, rowHeight, rowCount, firstRow; TScrollButtonsState expected; };
    // A zero row height yields both flags false.
    const std::vector<TCase> cases{
        {"all rows fit", 300, 30, 10, 0, {false, false}},
        {"first row", 125, 30, 10, 0, {false, true}},
        {"second row", 125, 30, 10, 1, {true, true}},
        {"before the last page", 125, 30, 10, 5, {true, true}},
        {"last page", 125, 30, 10, 6, {true, false}},
        {"no row height", 125, 0, 10, 0, {false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnGridScrollButtons(c.height, c.rowHeight, c.rowCount, c.firstRow), c.expected) << c.name;
}

TEST(WindowLayout, GridScrollButtonsCountRowsAtTheirHeights)
{
    // Eight rows in 250 pixels, three of them wrapped: 30 30 60 30 30 90 30 60
    // pixels, 360 in all, where eight rows of 30 would fit. From the end
    // 60 + 30 + 90 + 30 + 30 fit whole (240), one more row does not: the
    // last page starts at row 3.
    const QList<int32_t> wrapped{30, 30, 60, 30, 30, 90, 30, 60};
    struct TCase
    {
        const char* name;
        int32_t height;
        QList<int32_t> rowHeights;
        int32_t firstRow;
        TScrollButtonsState expected;
    };
    // The {30, 90} rows show that a last page may be one row taller than the grid: from row 1 the
    // second flag is false although 90 exceeds 50.
    const std::vector<TCase> cases{
        {"more lines than rows would fit at the default height", 250, wrapped, 0, {false, true}},
        {"before the last page", 250, wrapped, 2, {true, true}},
        {"last page", 250, wrapped, 3, {true, false}},
        {"every row fits exactly", 360, wrapped, 0, {false, false}},
        {"one pixel short", 359, wrapped, 0, {false, true}},
        {"one row higher than the grid", 50, {30, 90}, 0, {false, true}},
        {"the high last row alone does not fit", 50, {30, 90}, 1, {true, false}},
        {"no rows", 250, {}, 0, {false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnGridScrollButtons(c.height, c.rowHeights, c.firstRow), c.expected) << c.name;
}
