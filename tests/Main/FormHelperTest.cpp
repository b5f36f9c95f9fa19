/*
 * Checks the form helpers. Font loading falls back to an installed family that covers Hangul,
 * label text is cut with an ellipsis so it fits, and a built-in font's family gets its prefix.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>

#include "Agent/Common/uGlobal.h"
#include "Agent/Main/ui/uFormHelper.h"
#include "tests/support/TestSupport.h"

TEST(FormHelper, WithoutShippedFontsTheInstalledKoreanFamilyIsUsed)
{
    // An empty test folder as the app folder leaves no shipped fonts to load. gAppDir is cleared
    // before any check, so a skip leaves nothing pointing at the folder.
    TTestDir dir;
    gAppDir.prSet(dir.fnPath());
    const QString family = fnLoadBuiltInFonts();
    gAppDir.prSet(QString());
    if (family.isEmpty())
        GTEST_SKIP() << "no Korean font installed (scripts/setup.sh installs them)";
    EXPECT_TRUE(QFontDatabase::families().contains(family));
    EXPECT_TRUE(QFontMetrics(QFont(family)).inFont(QChar(u'가')));
}

TEST(FormHelper, EllipsisKeepsTheTextInsideTheLabel)
{
    QLabel label;
    label.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    const QFontMetrics metrics(label.font());
    // The label is ten monospace characters plus two pixels wide and two lines tall, so the
    // alphabet cannot fit but its first ten letters can.
    label.resize(metrics.horizontalAdvance(QStringLiteral("0123456789")) + 2, metrics.height() * 2 + 2);
    label.setContentsMargins(0, 0, 0, 0);

    label.setText(QStringLiteral("short"));
    prEllipsisStaticText(&label);
    EXPECT_EQ(label.text(), QStringLiteral("short"));

    label.setText(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    prEllipsisStaticText(&label);
    EXPECT_TRUE(label.text().endsWith(QStringLiteral("...")));
    EXPECT_TRUE(label.text().startsWith(QStringLiteral("abcdefghij")));

    label.setText(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    prEllipsisLabel(&label);
    EXPECT_TRUE(label.text().endsWith(QStringLiteral("...")));
    // Whatever prEllipsisLabel leaves, ellipsis included, fits inside the label's contents width.
    EXPECT_LE(metrics.horizontalAdvance(label.text()), label.contentsRect().width());
}

TEST(FormHelper, BuiltInFontPrefix)
{
    QFont font(QStringLiteral("Noto Sans KR"));
    // The family name comes back with the built-in prefix in front of it.
    prApplyBuiltInFont(font);
    EXPECT_EQ(font.family(), QStringLiteral("pokani Noto Sans KR"));
}
