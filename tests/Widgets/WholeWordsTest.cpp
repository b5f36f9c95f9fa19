/*
 * Shows each popup or notice holding a word too wide for its label, collects the text runs the
 * label draws, and checks two things. First, the runs read in line order must rebuild the text
 * once blanks are set aside. Second, every run must lie inside the label's contents rect. Each
 * TWordCase pairs a text builder with a show function that returns the owning window and its
 * label. The fixture gives every case a shown 1024 x 768 parent. The case name is used both for
 * the test name and for the screenshot file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include <QLabel>
#include <QRegularExpression>

#include "Agent/Widgets/uBossNotification.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uNoticeScrollBox.h"
#include "tests/support/WidgetTestSupport.h"

// The word-wrapping texts of the popups and notices, grown to the height of
// their wrapped lines: a word wider than the label breaks where a line ends,
// so every character is drawn and lies inside the label.

namespace {

// A word of many syllables or letters, with the words around it.
QString fnWithLongWord(const QString& AWord)
{
    return QStringLiteral("안내: ") + AWord + QStringLiteral(" 확인 부탁드립니다.");
}

// 101 syllables without a space.
QString fnSyllables101()
{
    const QString ten = QStringLiteral("주문접수점검안내사항");
    // Ten characters repeated ten times, plus one more, make 101 with no blank for a line to break
    // at.
    return ten.repeated(10) + QStringLiteral("끝");
}

// One run of letters with no blank; the notice cases double it to 120 letters.
const QString cLatinWord60 = QStringLiteral("SupercalifragilisticexpialidociousDeliveryNotificationNotice");

// The window that shows the text and the label that draws it.
struct TShown
{
    // Owns the shown widget, so the widget is deleted when the TShown goes out of scope; Label
    // points into it and owns nothing.
    std::unique_ptr<QWidget> Window;
    QLabel* Label = nullptr;
};

struct TWordCase
{
    const char* Name;
    std::function<QString()> Text;
    // Builds the widget as a child of AOwner, puts AText into it and shows it before returning.
    std::function<TShown(QWidget* AOwner, const QString& AText)> Show;
};

// Lets gtest print a failing case by its name instead of by its bytes.
void PrintTo(const TWordCase& ACase, std::ostream* AStream)
{
    *AStream << ACase.Name;
}

TShown fnOwnerNotification(QWidget* AOwner, const QString& AText)
{
    auto popup = std::make_unique<TfrmBossNotification>(AOwner);
    // The notification gets its text through setContents, while the message popup below sets
    // lblMsg directly.
    popup->setContents(AText);
    popup->show();
    QLabel* label = popup->lblMsg;
    return {std::move(popup), label};
}

TShown fnMessagePopUp(QWidget* AOwner, const QString& AText)
{
    auto popup = std::make_unique<TfrmMessagePopUp>(AOwner);
    popup->lblMsg->setText(AText);
    popup->show();
    QLabel* label = popup->lblMsg;
    return {std::move(popup), label};
}

// The notice detail's text column.
TShown fnNoticeText(QWidget* AOwner, const QString& AText)
{
    // The box gets 760 both as its constructor argument and as its width, with 400 of height for
    // the text to grow in.
    auto box = std::make_unique<TNoticeScrollBox>(AOwner, 760, QStringLiteral("test"));
    box->resize(760, 400);
    box->prSetText(AText);
    box->show();
    QLabel* label = box->St_Notice;
    return {std::move(box), label};
}

class WholeWordsTest : public ::testing::TestWithParam<TWordCase>
{
protected:
    void SetUp() override
    {
        // The owner is shown before any case builds its child widgets under it.
        FOwner.resize(1024, 768);
        FOwner.show();
    }

    // Lives as long as the fixture, so the local TShown is destroyed first; its unique_ptr deletes
    // the child, which then leaves the owner's children.
    QWidget FOwner;
};

QString fnWithoutBlanks(QString AText)
{
    // Drops every whitespace character, so breaks and blanks added or dropped by wrapping don't
    // count: "a b\nc" becomes "abc".
    return AText.remove(QRegularExpression(QStringLiteral("\\s")));
}

TEST_P(WholeWordsTest, EveryCharacterIsDrawnInsideTheLabel)
{
    const TWordCase& row = GetParam();
    const QString text = row.Text();
    const TShown shown = row.Show(&FOwner, text);
    // The screenshot is written before any check, so a failing case still leaves an image behind.
    ASSERT_TRUE(fnSaveScreenshot(shown.Window.get(), QStringLiteral("whole_words_%1").arg(QLatin1String(row.Name))));
    QLabel* label = shown.Label;
    ASSERT_TRUE(label->wordWrap()) << "the case's premise: the text wraps";
    std::vector<TDrawnText> runs = fnDrawnTexts(label);
    // Sorts into reading order: line by line by baseline, then left to right. Baselines are
    // compared rounded, so runs at 14.2 and 14.4 count as one line and are ordered by their left
    // edge.
    std::sort(runs.begin(), runs.end(), [](const TDrawnText& ALeft, const TDrawnText& ARight) {
        if (std::lround(ALeft.Baseline) != std::lround(ARight.Baseline))
            return ALeft.Baseline < ARight.Baseline;
        return ALeft.Box.left() < ARight.Box.left();
    });
    QString drawn;
    for (const TDrawnText& run : runs)
        drawn += run.Text;
    // The comparison uses std::string so that gtest prints both texts when they differ.
    EXPECT_EQ(fnWithoutBlanks(drawn).toStdString(), fnWithoutBlanks(text).toStdString());
    // Give or take the pixel of a run's rounding.
    const QRectF inside = QRectF(label->contentsRect()).adjusted(-1, -1, 1, 1);
    // Each run is checked on its own, so the message names the run that falls out and the label's
    // size.
    for (const TDrawnText& run : runs)
        EXPECT_TRUE(inside.contains(run.Box))
            << "\"" << run.Text.toStdString() << "\" runs out of the label: run (" << run.Box.left() << ", "
            << run.Box.top() << ")-(" << run.Box.right() << ", " << run.Box.bottom() << "), label "
            << label->width() << " x " << label->height();
}

// Every show function gets the 101-syllable word; the notification and the notice also get a Latin
// word, which is doubled for the wider notice column.
const TWordCase cWordCases[] = {
    {"OwnerNotificationSyllables101", [] { return fnWithLongWord(fnSyllables101()); }, fnOwnerNotification},
    {"OwnerNotificationLatinWord60", [] { return fnWithLongWord(cLatinWord60); }, fnOwnerNotification},
    {"MessagePopUpSyllables101", [] { return fnWithLongWord(fnSyllables101()); }, fnMessagePopUp},
    {"NoticeTextSyllables101", [] { return fnWithLongWord(fnSyllables101()); }, fnNoticeText},
    {"NoticeTextLatinWord60", [] { return fnWithLongWord(cLatinWord60.repeated(2)); }, fnNoticeText},
};
// gtest accepts only letters, digits and underscores in these names, so each Name must keep to
// them.
INSTANTIATE_TEST_SUITE_P(PopUpsAndNotices, WholeWordsTest, ::testing::ValuesIn(cWordCases),
                         [](const ::testing::TestParamInfo<TWordCase>& AInfo) {
                             return std::string(AInfo.param.Name);
                         });

} // namespace
