#include "uFormHelper.h"

#include <algorithm>
#include <array>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QUrl>

#include "Platform/Process.h"
#include "Agent/Common/uBrowser.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uWebLink.h"
#include "Agent/Common/uWindowLayout.h"
#include "Agent/Widgets/uWrappedText.h"

// The pictures of the windows are compiled into this static library; registering them
// explicitly keeps the linker from dropping them.
void prInitFormImages()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(uFormImages);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

const QString cTag = QStringLiteral("uFormHelper");
const QString cBuiltInFontPrefix = QStringLiteral("pokani ");
const QString cBuiltInFontFolder = QStringLiteral("fonts");
const QString cBuiltInFontType = QStringLiteral("ttf");
// A panel with this tag is switched as a whole; its children keep their state.
constexpr int32_t cKeepChildrenTag = 99;

struct TBuiltInFont
{
    const char* FResourceName;
    const char* FLoadedText;
};
const std::array<TBuiltInFont, 4> cBuiltInFonts{{
    {"NOTO_SANS_KR_REGULAR", "Noto Sans KR Regular Font has been loaded."},
    {"NOTO_SANS_KR_MEDIUM", "Noto Sans KR Medium Font has been loaded."},
    {"ROBOTO_REGULAR", "Roboto Regular Font has been loaded."},
    {"ROBOTO_MEDIUM", "Roboto Medium Font has been loaded."},
}};

int32_t fnTextWidth(const QFontMetrics& metrics, const QString& text)
{
    return metrics.horizontalAdvance(text);
}

// Prefixes the widget's font once: children inherit their parent's font, so
// a panel's switched family reaches its labels before they are visited.
void prApplyBuiltInFontOnce(QWidget* widget)
{
    QFont font = widget->font();
    if (font.family().startsWith(cBuiltInFontPrefix))
        return;
    prApplyBuiltInFont(font);
    widget->setFont(font);
}

bool fnIsPanel(const QWidget* widget)
{
    const QMetaObject* kind = widget->metaObject();
    return qobject_cast<const QGroupBox*>(widget) || kind == &QFrame::staticMetaObject ||
           kind == &QWidget::staticMetaObject;
}

bool fnIsTabPage(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    return parent && qobject_cast<const QStackedWidget*>(parent) &&
           qobject_cast<const QTabWidget*>(parent->parentWidget());
}

// Counted as the windows wrap an order's texts: a word that alone is wider
// than the label breaks where the line ends.
int32_t fnWrappedTextHeight(const QLabel* label, const QString& text)
{
    return TWrappedText(text, label->font(), label->contentsRect().width()).fnHeight();
}

void prFitHeight(QLabel* label, int32_t textHeight)
{
    label->setFixedHeight(textHeight + label->height() - label->contentsRect().height());
}

// The first row shown whole: at the end of the list the view aligns the last
// row with its bottom edge, so the row at the top may be cut.
int32_t fnFirstWholeRow(const QTableView* grid)
{
    const int32_t row = grid->rowAt(0);
    if (row < 0)
        return 0;
    return grid->rowViewportPosition(row) < 0 ? row + 1 : row;
}

void prShowScrollButtons(const TScrollButtonsState& state, QAbstractButton* upImage, QAbstractButton* downImage)
{
    prInitFormImages();
    upImage->setIcon(QIcon(state.FUpEnabled ? QStringLiteral(":/images/IMG_SCROLL_UP_OFF")
                                            : QStringLiteral(":/images/IMG_SCROLL_UP_DISABLE")));
    upImage->setEnabled(state.FUpEnabled);
    downImage->setIcon(QIcon(state.FDownEnabled ? QStringLiteral(":/images/IMG_SCROLL_DOWN_OFF")
                                                : QStringLiteral(":/images/IMG_SCROLL_DOWN_DISABLE")));
    downImage->setEnabled(state.FDownEnabled);
}

}  // namespace

bool fnLoadBuiltInFonts()
{
    const QDir module(gAppDir.fnGet() + cBuiltInFontFolder);
    if (!module.exists())
        return false;
    for (const auto& font : cBuiltInFonts) {
        if (!fnAddFontFromResource(module, QString::fromLatin1(font.FResourceName), cBuiltInFontType))
            return false;
        prWriteLog(llSuccess, fnLogText(cTag + QStringLiteral(".fnLoadBuiltInFonts"),
                                        QString::fromLatin1(font.FLoadedText)));
    }
    return true;
}

bool fnAddFontFromResource(const QDir& module, const QString& resourceName, const QString& resourceType)
{
    QFile file(module.filePath(resourceName + QLatin1Char('.') + resourceType));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return QFontDatabase::addApplicationFontFromData(file.readAll()) >= 0;
}

void prApplyBuiltInFont(QFont& font)
{
    font.setFamily(cBuiltInFontPrefix + font.family());
}

void prApplyBuiltInFonts(QWidget* form)
{
    if (!gBuiltInFontLoaded)
        return;
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        if (auto* grid = qobject_cast<QTableView*>(widget)) {
            prApplyBuiltInFontOnce(grid);
            prApplyBuiltInFontOnce(grid->horizontalHeader());
            prApplyBuiltInFontOnce(grid->verticalHeader());
        } else if (qobject_cast<QLabel*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                   qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
                   qobject_cast<QCalendarWidget*>(widget) || fnIsPanel(widget)) {
            prApplyBuiltInFontOnce(widget);
        }
    }
}

void prSetFormStyle(QWidget* form)
{
    prApplyBuiltInFonts(form);
}

int32_t fnGetFontPixelsPerInch(const QString& familyName)
{
    // A 72-point font is exactly one inch high, so its pixel size is the
    // pixels-per-inch the font is drawn with.
    QFont font(familyName);
    font.setPointSizeF(72.0);
    return QFontInfo(font).pixelSize();
}

void prSetChildEnabled(QWidget* control, bool enabled)
{
    control->setEnabled(enabled);
    for (QWidget* child : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const bool keepsChildren = fnIsPanel(child) && child->property("tag").toInt() == cKeepChildrenTag;
        if (!keepsChildren && (child->isWindow() || fnIsTabPage(child) || fnIsPanel(child)))
            prSetChildEnabled(child, enabled);
        else
            child->setEnabled(enabled);
    }
}

void prRestoreFormPosition(QWidget* form)
{
    const QString tag = cTag + QStringLiteral(".prRestoreFormPosition");
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() > 1)
        prWriteLog(llNone, fnLogText(tag, QStringLiteral("Number of monitors : %1").arg(screens.size())));
    if (!gSettings)
        return;
    const TJSONNode screenNode = gSettings->AddChildNode(gSettings->rootJSON(), QStringLiteral("Screen"));
    const QPoint saved(gSettings->ReadInteger(screenNode, QStringLiteral("X"), 0),
                       gSettings->ReadInteger(screenNode, QStringLiteral("Y"), 0));
    QList<QRect> monitors;
    for (const QScreen* screen : screens)
        monitors << screen->geometry();
    const int32_t monitor = fnMonitorIndexAt(saved, monitors);
    if (monitor < 0)
        return;
    const QRect rect = fnCenteredFormRect(screens.at(monitor)->availableGeometry());
    form->resize(rect.size());
    form->move(rect.topLeft());
    prSaveFormPosition(form);
}

void prSaveFormPosition(const QWidget* form)
{
    if (!gSettings)
        return;
    const TJSONNode screenNode = gSettings->AddChildNode(gSettings->rootJSON(), QStringLiteral("Screen"));
    gSettings->AddKeyValue(screenNode, QStringLiteral("X"), int32_t(form->x()));
    gSettings->AddKeyValue(screenNode, QStringLiteral("Y"), int32_t(form->y()));
    if (!gSettings->SaveToFile())
        prWriteLog(llError, fnLogText(cTag + QStringLiteral(".prSaveFormPosition"),
                                      QStringLiteral("settings.json could not be saved.")));
}

void prSetScrollBoxButtons(QScrollArea* box, QAbstractButton* upImage, QAbstractButton* downImage)
{
    if (!box || !upImage || !downImage)
        return;
    const int32_t range = box->widget() ? box->widget()->height() : 0;
    prShowScrollButtons(
        fnScrollBoxButtons(box->viewport()->height(), range, box->verticalScrollBar()->value()), upImage, downImage);
}

void prSetGridScrollButtons(QTableView* grid, QAbstractButton* upImage, QAbstractButton* downImage)
{
    if (!grid || !upImage || !downImage)
        return;
    prShowScrollButtons(fnGridScrollState(grid), upImage, downImage);
}

TScrollButtonsState fnGridScrollState(const QTableView* grid)
{
    const int32_t rowCount = grid->model() ? grid->model()->rowCount() : 0;
    QList<int32_t> rowHeights;
    rowHeights.reserve(rowCount);
    for (int32_t row = 0; row < rowCount; ++row)
        rowHeights << grid->rowHeight(row);
    return fnGridScrollButtons(grid->viewport()->height(), rowHeights, fnFirstWholeRow(grid));
}

void prFollowGridScroll(QTableView* grid, const std::function<void()>& follow)
{
    // Connected after the view's own handling of the bar, so the view has
    // placed its rows when the buttons look at them.
    QScrollBar* bar = grid->verticalScrollBar();
    QObject::connect(bar, &QScrollBar::valueChanged, grid, follow);
    QObject::connect(bar, &QScrollBar::rangeChanged, grid, follow);
}

int32_t fnTextFitsStaticText(const QLabel* staticText)
{
    const QString text = staticText->text().isEmpty() ? QStringLiteral(" ") : staticText->text();
    return fnWrappedTextHeight(staticText, text);
}

int32_t fnStaticTextLinesHeight(const QLabel* staticText, int32_t lineCount)
{
    // Lines start on whole pixels, so each but the last takes its rounded
    // height; the last needs only the font's own.
    const QStringList lines(std::max(lineCount, 1), QStringLiteral(" "));
    return fnWrappedTextHeight(staticText, lines.join(QLatin1Char('\n'))) -
           fnWrappedTextHeight(staticText, QStringLiteral(" ")) + QFontMetrics(staticText->font()).height();
}

void prAutoHeightLabel(QLabel* label)
{
    prFitHeight(label, fnWrappedTextHeight(label, label->text()));
}

void prAutoHeightStaticText(QLabel* staticText)
{
    prFitHeight(staticText, fnTextFitsStaticText(staticText));
}

void prEllipsisLabel(QLabel* label)
{
    const QFontMetrics metrics(label->font());
    const auto widthOf = [&](const QString& text) { return fnTextWidth(metrics, text); };
    label->setText(fnEllipsisText(label->text(), label->contentsRect().width(), 1, widthOf));
}

void prEllipsisStaticText(QLabel* label)
{
    const QFontMetrics metrics(label->font());
    const auto widthOf = [&](const QString& text) { return fnTextWidth(metrics, text); };
    const int32_t lineCount = label->contentsRect().height() / std::max(1, metrics.height());
    // The lines the label draws, each as high as one line alone.
    const int32_t oneLine = std::max(1, fnWrappedTextHeight(label, QStringLiteral(" ")));
    const auto fits = [&](const QString& text) {
        return (fnWrappedTextHeight(label, text) + oneLine / 2) / oneLine <= std::max(lineCount, 1);
    };
    label->setText(
        fnEllipsisWrappedText(label->text(), label->contentsRect().width(), lineCount, widthOf, fits));
}

bool fnOpenUrl(const QString& url)
{
    // Owner-site and notice addresses come from the service: checked here,
    // where every caller passes, so none can hand a file, share or script
    // address to the desktop's handler. Only the scheme is logged, since
    // the owner site's address carries the access token.
    if (!fnIsWebLink(url)) {
        prWriteLog(llError, fnLogText(cTag + QStringLiteral(".fnOpenUrl"),
                                      QStringLiteral("웹 주소가 아닌 주소는 열지 않습니다. (%1)")
                                          .arg(QUrl(url.trimmed()).scheme())));
        return false;
    }
    // Started as every other program of the agent: the desktop's own way
    // would hand the browser every descriptor the agent holds open.
    const TStartResult started = fnStartUrlOpener(url.trimmed());
    if (started.fnStarted())
        return true;
    prWriteLog(llWarning, fnLogText(cTag + QStringLiteral(".fnOpenUrl"),
                                    QStringLiteral("지원되는 브라우저가 없습니다.\r\n크롬(Chrome) 또는 엣지(Edge) "
                                                   "설치후 재시도 해주세요.")));
    return false;
}
