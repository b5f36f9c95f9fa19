#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Agent/Widgets/uScreenStyle.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// The families that may stand for the asked ones, as the machine has them.
const QStringList cKoreanFamilies{QStringLiteral("Noto Sans CJK KR"), QStringLiteral("NanumBarunGothic"),
                                  QStringLiteral("NanumGothic")};

QLabel* fnLabel(QWidget* AParent, const QString& AFamily)
{
    auto* label = new QLabel(QStringLiteral("%1: 배달 12:30 주문 B0QX-24071 Pokani").arg(AFamily), AParent);
    QFont font(AFamily);
    font.setPixelSize(19);
    label->setFont(font);
    AParent->layout()->addWidget(label);
    return label;
}

// Hangul, digits and Latin of both asked families in one installed family;
// the medium one heavier.
TEST(ScreenStyle, AskedFamiliesAreDrawnInOneInstalledFamily)
{
    QWidget window;
    window.setAutoFillBackground(true);
    new QVBoxLayout(&window);
    QLabel* regular = fnLabel(&window, QStringLiteral("Noto Sans KR"));
    QLabel* medium = fnLabel(&window, QStringLiteral("Noto Sans KR Medium"));
    auto* plain = new QLabel(QStringLiteral("(기본) 배달 12:30 주문 B0QX-24071 Pokani"), &window);
    window.layout()->addWidget(plain);
    window.show();
    const QFontInfo regularInfo(regular->font());
    const QFontInfo mediumInfo(medium->font());
    EXPECT_TRUE(cKoreanFamilies.contains(regularInfo.family())) << regularInfo.family().toStdString();
    EXPECT_EQ(mediumInfo.family(), regularInfo.family());
    EXPECT_GT(mediumInfo.weight(), regularInfo.weight());
    // A control that names no family uses the same one.
    EXPECT_EQ(QFontInfo(plain->font()).family(), regularInfo.family());
    EXPECT_TRUE(fnSaveScreenshot(&window, QStringLiteral("screen_fonts")));
}

// A medium font that no widget carries takes the weight when asked.
TEST(ScreenStyle, MediumWeightForFontsOutsideWidgets)
{
    QFont font(QStringLiteral("Noto Sans KR Medium"));
    prApplyScreenFontWeight(font);
    EXPECT_GE(font.weight(), QFont::Medium);
    QFont regular(QStringLiteral("Noto Sans KR"));
    prApplyScreenFontWeight(regular);
    EXPECT_EQ(regular.weight(), QFont::Normal);
}

// A selected grid row and a progress bar in the program's accent, not the
// platform's blue.
TEST(ScreenStyle, SelectionsAndProgressTakeTheAccent)
{
    QWidget window;
    window.resize(320, 200);
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new QTableWidget(3, 2, &window);
    for (int row = 0; row < 3; ++row) {
        grid->setItem(row, 0, new QTableWidgetItem(QStringLiteral("정식 %1").arg(row + 1)));
        grid->setItem(row, 1, new QTableWidgetItem(QStringLiteral("%1개").arg(row + 2)));
    }
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->selectRow(1);
    auto* bar = new QProgressBar(&window);
    bar->setValue(40);
    layout->addWidget(grid);
    layout->addWidget(bar);
    window.show();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        EXPECT_EQ(grid->palette().color(group, QPalette::Highlight), cScreenAccent);
        EXPECT_EQ(bar->palette().color(group, QPalette::Highlight), cScreenAccent);
    }
    EXPECT_TRUE(fnSaveScreenshot(&window, QStringLiteral("screen_selection_and_progress")));
}

} // namespace
