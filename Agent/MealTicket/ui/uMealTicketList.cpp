/*
 * Builds the column of tickets used today. TfrmMealTicketList reloads today's uses, creates one
 * TMealTicketPanel for each entry until the count fnPanelsPerPage gives for its height is reached,
 * sorts the kept panels by key in descending order and stacks them from the top with no gap. Each
 * panel keeps its own copy of the ticket, paints a grey rounded card and fills five plain-text
 * labels from that copy. When a panel is wider than its design width, its right-hand labels move
 * with the right edge. The panels live in the list of key/panel pairs and are deleted before each
 * rebuild.
 */
#include "uMealTicketList.h"

#include <algorithm>

#include <QLabel>
#include <QPainter>

#include "Agent/Common/uWindowLayout.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uRedrawLock.h"
#include "Agent/MealTicket/uMealTicketPageReply.h"
#include "Agent/MealTicket/uMealTicketTabRules.h"

namespace {

// Only this many trailing characters of the ticket number are shown; QString::right returns the
// whole string when it is shorter.
constexpr int32_t cTicketSuffixLength = 4;

// The background is transparent so the card painted in paintEvent shows through. Vertical centring
// is always added to the given horizontal alignment, and plain text keeps menu names from being
// read as rich text.
QLabel* fnPanelLabel(QWidget* AParent, const QString& AName, const QRect& APlace, const QString& AFamily,
    int32_t APixelSize, const QColor& AColor, Qt::Alignment AAlignment)
{
    auto* label = new QLabel(AParent);
    label->setObjectName(AName);
    label->setGeometry(APlace);
    QFont font(fnBuiltInFontName(AFamily));
    font.setPixelSize(APixelSize);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AColor.name()));
    label->setAlignment(AAlignment | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TMealTicketPanel::TMealTicketPanel(QWidget* AParent, const TMealTicket& AMealTicket)
    : QWidget(AParent)
    , FMealTicket(AMealTicket)
{
    // The margins make contentsRect the inset card that paintEvent fills, leaving a white band of
    // 12 and 6 pixels that separates stacked panels.
    resize(cWidth, cMealTicketPanelHeight);
    setContentsMargins(12, 6, 12, 6);
    const QColor grey(125, 125, 125);
    const QColor dark(18, 18, 18);
    const QString noto = QStringLiteral("Noto Sans KR");
    const QString roboto = QStringLiteral("Roboto");
    FMenuNmLabel = fnPanelLabel(this, QStringLiteral("FMenuNmLabel"), QRect(24, 20, 184, 24), noto, 16, grey, Qt::AlignLeft);
    FMenuAmtLabel = fnPanelLabel(this, QStringLiteral("FMenuAmtLabel"), QRect(214, 24, 61, 19), roboto, 16, grey, Qt::AlignRight);
    FCurrencyTitle = fnPanelLabel(this, QStringLiteral("FCurrencyTitle"), QRect(275, 20, 15, 24), noto, 16, grey, Qt::AlignLeft);
    FTcktNoLabel = fnPanelLabel(this, QStringLiteral("FTcktNoLabel"), QRect(24, 50, 184, 24),
        QStringLiteral("Roboto Medium"), 20, dark, Qt::AlignLeft);
    FUseTimeLabel = fnPanelLabel(this, QStringLiteral("FUseTimeLabel"), QRect(214, 50, 76, 24), roboto, 20, dark, Qt::AlignRight);
}

void TMealTicketPanel::DisplayMealTicketPanelState()
{
    FMenuNmLabel->setText(FMealTicket.MenuNm());
    prEllipsisLabel(FMenuNmLabel);
    FMenuAmtLabel->setText(fnGroupedNumber(FMealTicket.MenuAmt()));
    FCurrencyTitle->setText(QStringLiteral("원"));
    // For example, a ticket number "A1234567" is shown as "4567".
    FTcktNoLabel->setText(FMealTicket.MealTcktNo().right(cTicketSuffixLength));
    FUseTimeLabel->setText(FMealTicket.UseTm());
}

void TMealTicketPanel::paintEvent(QPaintEvent* AEvent)
{
    Q_UNUSED(AEvent);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The whole widget is painted white first and the antialiased card is drawn over it, so the
    // area outside the rounded corners stays white.
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(242, 242, 242));
    painter.drawRoundedRect(contentsRect(), 12, 12);
}

void TMealTicketPanel::resizeEvent(QResizeEvent* AEvent)
{
    // The base handler runs first, then the right-hand labels are moved by the width difference
    // from cWidth.
    QWidget::resizeEvent(AEvent);
    // The amount and the time keep their distance from the right edge.
    const int32_t shift = width() - cWidth;
    // For example, a panel 400 wide gives a shift of 86, which puts the amount at x 300 and the
    // currency at x 361.
    FMenuAmtLabel->move(214 + shift, FMenuAmtLabel->y());
    FCurrencyTitle->move(275 + shift, FCurrencyTitle->y());
    FUseTimeLabel->move(214 + shift, FUseTimeLabel->y());
}

TfrmMealTicketList::TfrmMealTicketList(QWidget* AParent)
    : QWidget(AParent)
{
    setObjectName(QStringLiteral("frmMealTicketList"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TfrmMealTicketList { background: white; }"));
}

void TfrmMealTicketList::prFreePanels()
{
    // The panels are deleted explicitly, and the list is cleared so it never holds freed pointers.
    for (const auto& entry : std::as_const(FMealTicketPanelList))
        delete entry.second;
    FMealTicketPanelList.clear();
}

void TfrmMealTicketList::RefreshMealTicket()
{
    // The column may be hidden, and a hidden widget hears of its resize
    // only when shown: the height is read here.
    FPanelPerPage = fnPanelsPerPage(height());
    FMealTicketList.clear();
    GetTodayUseMealTicketList(FMealTicketList);
    // The lock lives until the method returns and covers the deletion, the rebuild and the layout.
    TRedrawLock lock(this);
    prFreePanels();
    for (const auto& entry : std::as_const(FMealTicketList)) {
        // The cap follows the list's own order and is applied before sorting, so the sort orders
        // only the panels that were kept.
        if (FMealTicketPanelList.size() >= FPanelPerPage)
            break;
        auto* panel = new TMealTicketPanel(this, entry.second);
        // Each panel stays hidden until it has a place in the stack.
        panel->hide();
        FMealTicketPanelList.append({ entry.first, panel });
    }
    // Keys are QStrings, so they compare character by character, and the greatest key comes first
    // at the top.
    std::sort(FMealTicketPanelList.begin(), FMealTicketPanelList.end(),
        [](const auto& first, const auto& second) { return first.first > second.first; });
    int32_t top = 0;
    for (const auto& entry : std::as_const(FMealTicketPanelList)) {
        TMealTicketPanel* panel = entry.second;
        // Each panel takes the full width, so its resizeEvent places the right-hand labels, and
        // each top is one panel height below the previous one.
        panel->setGeometry(0, top, width(), cMealTicketPanelHeight);
        top += cMealTicketPanelHeight;
        panel->show();
        panel->DisplayMealTicketPanelState();
        panel->raise();
    }
}

// The pointers come back in stack order, from top to bottom.
QList<TMealTicketPanel*> TfrmMealTicketList::fnPanels() const
{
    QList<TMealTicketPanel*> panels;
    for (const auto& entry : FMealTicketPanelList)
        panels.append(entry.second);
    return panels;
}
