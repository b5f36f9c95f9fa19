#include "uScreenStyle.h"

#include <array>

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>
#include <QtGlobal>

namespace {

// The families the screens ask for and whether they ask for the medium
// face; each stands for one installed family.
struct TAskedFamily
{
    const char* FName;
    bool FMedium;
};
const std::array<TAskedFamily, 2> cAskedFamilies{{
    {"Noto Sans KR", false},
    {"Noto Sans KR Medium", true},
}};
// The installed families that stand for them, best first: one family for
// Hangul, digits and Latin alike.
const std::array<const char*, 3> cInstalledFamilies{{"Noto Sans CJK KR", "NanumBarunGothic", "NanumGothic"}};

const char* const cMediumFamily = "Noto Sans KR Medium";

// Set once at start, read on the GUI thread only.
int gMediumWeight = QFont::Medium;

int fnMediumWeight(const QString& AFamily)
{
    int lightest = 0;
    int heaviest = QFont::Normal;
    for (const QString& style : QFontDatabase::styles(AFamily)) {
        const int weight = QFontDatabase::weight(AFamily, style);
        heaviest = std::max(heaviest, weight);
        if (weight >= QFont::Medium && (lightest == 0 || weight < lightest))
            lightest = weight;
    }
    return lightest != 0 ? lightest : heaviest;
}

// Gives the medium weight to a widget whose font asks for the medium
// family, when it is set and when the widget is first polished.
class TMediumWeightKeeper final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if ((AEvent->type() == QEvent::FontChange || AEvent->type() == QEvent::Polish) && AWatched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(AWatched);
            QFont font = widget->font();
            if (font.family() == QLatin1String(cMediumFamily) && font.weight() < gMediumWeight) {
                prApplyScreenFontWeight(font);
                widget->setFont(font);
            }
        }
        return QObject::eventFilter(AWatched, AEvent);
    }
};

void prApplySelectionColours()
{
    QPalette palette = QApplication::palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, cScreenAccent);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    QApplication::setPalette(palette);
}

} // namespace

QString fnApplyScreenStyle()
{
    prApplySelectionColours();
    const QStringList installed = QFontDatabase::families();
    QString family;
    for (const char* candidate : cInstalledFamilies) {
        if (installed.contains(QLatin1String(candidate))) {
            family = QString::fromLatin1(candidate);
            break;
        }
    }
    if (family.isEmpty()) {
        qWarning("screen style: none of the fonts for Korean text is installed; the asked families stay");
        return family;
    }
    for (const TAskedFamily& asked : cAskedFamilies) {
        if (!installed.contains(QLatin1String(asked.FName)))
            QFont::insertSubstitution(QString::fromLatin1(asked.FName), family);
    }
    // Controls that name no family of their own take the regular one too.
    QFont standard = QApplication::font();
    standard.setFamily(QString::fromLatin1(cAskedFamilies[0].FName));
    QApplication::setFont(standard);
    gMediumWeight = fnMediumWeight(family);
    static TMediumWeightKeeper* keeper = nullptr;
    if (!keeper) {
        keeper = new TMediumWeightKeeper(qApp);
        qApp->installEventFilter(keeper);
    }
    return family;
}

void prApplyScreenFontWeight(QFont& AFont)
{
    if (AFont.family() == QLatin1String(cMediumFamily) && AFont.weight() < gMediumWeight)
        AFont.setWeight(static_cast<QFont::Weight>(gMediumWeight));
}
