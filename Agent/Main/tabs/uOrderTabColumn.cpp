/*
 * Builds the left column of an order tab, top to bottom: a fixed-height row of three check
 * pictures with captions, the order list taking all remaining height, and a fixed-height pager.
 * Each box keeps its checked state in a "tag" property (1 checked, 0 not). A click on a box, or a
 * mouse release on its caption, flips that tag, rebuilds the three list types from all tags,
 * passes them to the list and emits FilterChanged. The page buttons move the list first and then
 * reread its page numbers into the labels.
 */
#include "uOrderTabColumn.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Agent/Common/uWindowLayout.h"
#include "Agent/Main/tabs/uOrderList.h"
#include "Agent/Main/tabs/uOrderPanelState.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uQXImage.h"

namespace {

// Only the filter row and the pager have fixed heights; the list is added with stretch 1, so it
// takes whatever height is left.
constexpr int cFilterHeight = 52;
constexpr int cPagerHeight = 64;
// Index order matches the names, the captions and FOrderTypes, so slot 0 is delivery, 1 pack and 2
// shop; an unchecked slot becomes otNone instead.
const std::array<TOrderType, 3> cFilterTypes{otDelv, otPack, otShop};

// Plain text format keeps a caption from being read as rich text; the text is white over the
// column's rest colour.
QLabel* fnLabel(QWidget* AParent, const QString& AName, const QString& AText, int APixelSize)
{
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(AName);
    label->setTextFormat(Qt::PlainText);
    QFont font(fnBuiltInFontName(QStringLiteral("Noto Sans KR Medium")));
    font.setPixelSize(APixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

// The pointing-hand cursor marks the picture as clickable; the caller sets its picture and click
// handling.
TImage* fnImage(QWidget* AParent, const QString& AName, const QString& APicture)
{
    auto* image = new TImage(AParent);
    image->setObjectName(AName);
    image->setResName(APicture);
    image->setCursor(Qt::PointingHandCursor);
    return image;
}

} // namespace

// prBuildFilters and prBuildPager reach this QVBoxLayout through layout(), so it must exist before
// them; calling them before and after adding the list puts the filters above it and the pager
// below it.
TOrderTabColumn::TOrderTabColumn(QWidget* AParent, TOrderTabServices AServices, const TOrderTabColumnNames& ANames)
    : QWidget(AParent)
{
    setObjectName(QStringLiteral("pnlLeft"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    // The column is filled with the same colour as a card at rest.
    palette.setColor(QPalette::Window, fnCardColor(ccRest));
    setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    prBuildFilters();
    FFrmOrderList = new TfrmOrderList(this, std::move(AServices));
    layout->addWidget(FFrmOrderList, 1);
    prBuildPager(ANames);
}

void TOrderTabColumn::prBuildFilters()
{
    auto* filters = new QWidget(this);
    filters->setFixedHeight(cFilterHeight);
    auto* filterLayout = new QHBoxLayout(filters);
    filterLayout->setContentsMargins(14, 0, 14, 0);
    const std::array<std::pair<const char*, const char*>, 3> names{
        {{"imgDelivery", "lblDelivery"}, {"imgPack", "lblPack"}, {"imgShop", "lblShop"}}};
    const std::array<QString, 3> captions{QStringLiteral("배달"), QStringLiteral("포장"), QStringLiteral("매장")};
    for (size_t index = 0; index < names.size(); ++index) {
        // Each box starts checked, with the ON picture and tag 1, which matches FOrderTypes
        // holding all three types by default.
        TImage* image = fnImage(filters, QString::fromLatin1(names[index].first), QStringLiteral("IMG_CHECKBOX_ON"));
        image->setProperty("tag", 1);
        // The lambda captures its own picture, so one handler serves all three boxes.
        connect(image, &TImage::Click, this, [this, image] { imgDeliveryClick(image); });
        QLabel* label = fnLabel(filters, QString::fromLatin1(names[index].second), captions[index], 16);
        label->setCursor(Qt::PointingHandCursor);
        // Caption clicks are routed through eventFilter to the same toggle as the box.
        label->installEventFilter(this);
        filterLayout->addWidget(image);
        filterLayout->addWidget(label);
        filterLayout->addSpacing(12);
        FFilters[index] = image;
        FFilterLabels[index] = label;
    }
    filterLayout->addStretch(1);
    // This cast relies on the constructor having installed a QVBoxLayout.
    static_cast<QBoxLayout*>(layout())->addWidget(filters);
}

void TOrderTabColumn::prBuildPager(const TOrderTabColumnNames& ANames)
{
    auto* pager = new QWidget(this);
    pager->setFixedHeight(cPagerHeight);
    auto* pagerLayout = new QHBoxLayout(pager);
    pagerLayout->setContentsMargins(14, 0, 14, 0);
    // "1" and "/ 1" stay shown until the first prShowPage call.
    lblPage = fnLabel(pager, ANames.Page, QStringLiteral("1"), 18);
    lblTotalPage = fnLabel(pager, ANames.TotalPage, QStringLiteral("/ 1"), 18);
    TImage* pageUp = fnImage(pager, ANames.PageUp, QStringLiteral("IMG_PAGE_UP_OFF"));
    // The ON picture is shown while the button is held down.
    pageUp->setResDownName(QStringLiteral("IMG_PAGE_UP_ON"));
    TImage* pageDown = fnImage(pager, ANames.PageDown, QStringLiteral("IMG_PAGE_DOWN_OFF"));
    pageDown->setResDownName(QStringLiteral("IMG_PAGE_DOWN_ON"));
    connect(pageUp, &TImage::Click, this, [this] {
        FFrmOrderList->PageUp();
        prShowPage();
    });
    connect(pageDown, &TImage::Click, this, [this] {
        FFrmOrderList->PageDown();
        prShowPage();
    });
    pagerLayout->addWidget(lblPage);
    pagerLayout->addWidget(lblTotalPage);
    pagerLayout->addStretch(1);
    pagerLayout->addWidget(pageUp);
    pagerLayout->addWidget(pageDown);
    static_cast<QBoxLayout*>(layout())->addWidget(pager);
}

// Only a mouse release on one of the three captions is handled here; returning true stops the
// caption from processing it further, and every other event goes to the base class.
bool TOrderTabColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (size_t index = 0; index < FFilterLabels.size(); ++index) {
            if (watched == FFilterLabels[index]) {
                imgDeliveryClick(FFilters[index]);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TOrderTabColumn::imgDeliveryClick(TImage* ASender)
{
    // The tag is read before it is flipped: a checked box (1) becomes 0 and shows the OFF picture,
    // and the reverse.
    const bool on = ASender->property("tag").toInt() == 1;
    ASender->setProperty("tag", on ? 0 : 1);
    ASender->setResName(on ? QStringLiteral("IMG_CHECKBOX_OFF") : QStringLiteral("IMG_CHECKBOX_ON"));
    // Every slot is rebuilt from the tags, not only the one clicked; for example, unchecking pack
    // gives {otDelv, otNone, otShop}.
    for (size_t index = 0; index < FFilters.size(); ++index)
        FOrderTypes[index] = FFilters[index]->property("tag").toInt() == 1 ? cFilterTypes[index] : otNone;
    // All three setters run on every click, so the list always holds the full current set.
    FFrmOrderList->SetOrderType1(FOrderTypes[0]);
    FFrmOrderList->SetOrderType2(FOrderTypes[1]);
    FFrmOrderList->SetOrderType3(FOrderTypes[2]);
    // The signal fires only after the list already holds the new types.
    Q_EMIT FilterChanged();
}

void TOrderTabColumn::prShowPage()
{
    lblTotalPage->setText(QStringLiteral("/ %1").arg(FFrmOrderList->TotalPage()));
    lblPage->setText(QString::number(FFrmOrderList->Page()));
}

QString TOrderTabColumn::fnPageText() const
{
    // Joins the two labels, e.g. "3" and "/ 7" give "3 / 7".
    return lblPage->text() + QLatin1Char(' ') + lblTotalPage->text();
}
