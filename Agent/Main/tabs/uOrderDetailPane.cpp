/*
 * Builds and fills the right-hand pane that shows one order: a title strip placed by hand, a menu
 * grid with two scroll picture buttons and amount rows, and a scrolling information column of
 * request rows and information rows. The constructor builds every widget, gathers the labels to
 * blank and ends in ClearOrderDetail, which resets the pane to an empty order. prFill then writes
 * a TOrderDetailView into it, picks and orders the shown rows through prStackRows, sizes the
 * address, fills the grid through prFillMenu and settles the column's layouts. FRows maps each
 * row's panel name to its widget, while FRowLayout holds only the rows now shown. FFillingMenu
 * keeps the scroll buttons from being updated until every menu row is in.
 */
#include "uOrderDetailPane.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <QClipboard>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Agent/Common/uWindowLayout.h"
#include "Agent/Main/tabs/uOrderTabServices.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uOneLineItemDelegate.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenStyle.h"
#include "Agent/Widgets/uWholeRowGrid.h"
#include "Agent/Widgets/uWrappedItemDelegate.h"
#include "Agent/Widgets/uWrappedLabel.h"
#include "Agent/Widgets/uWrappedText.h"

namespace {

// The unit of every menu row: prFillMenu sets a row to this times the lines its text takes, so a
// name on two lines gets a 60-pixel row.
constexpr int cMenuRowHeight = 30;
// Serves as the gap in every value line, the padding on each side of the regular-customer reason,
// the member badge's distance from the shown right edge, and the room between the packing caption
// and its pictures.
constexpr int cBadgeMargin = 6;
// The address is 215 pixels wide beside its copy button and 267 without
// it (own fleet); every value line of the information rows gets that room
// below its caption, so the copy buttons stay inside the pane.
constexpr int cAddressWidth = 215;
// Used by prPlaceAddress for the road address and as the lower bound of the information column's
// minimum width.
constexpr int cOwnFleetAddressWidth = 267;
// The tallest the road address may grow when no line count is configured for it.
constexpr int cAddressHeight = 86;
// The packing row keeps its caption at the left, its pictures from 84 on.
constexpr int cBowlLeft = 84;
// The packing row has no layout; its caption sits 3 pixels down and 6 pixels shorter than this.
constexpr int cBowlRowHeight = 30;
// Prefix for the pictures shown in plain labels; TImage buttons take bare resource names instead.
const QString cImagePrefix = QStringLiteral(":/images/");

// The rows of the information panel: name, caption and the value label.
struct TInfoRowLayout
{
    // Object name of the row widget and its key in FRows.
    const char* Panel;
    // UTF-8 caption text, decoded with fnText.
    const char* Caption;
    // Object name of the value label, which prFill finds by the row's panel to write the view's
    // value into.
    const char* Value;
};
// Table order is only the build order; the shown order comes from the view's rows. FRows holds
// only these panels, so the lookup in prFill finds an entry for every row it reaches.
const TInfoRowLayout cInfoRowLayouts[] = {
    {"pnlMinorCheck", "확인 사항", "lblMinorCheck"},
    {"pnlDelvAddressRoad", "도로명", "lblAddr_Road"},
    {"pnlDelvAddressNum", "지번", "lblAddr_Num"},
    {"pnlDelvRobotPOI", "도착지", "lblRobot_POI"},
    {"pnlCustTel", "연락처", "lblCustTel"},
    {"pnlTicketNo", "번호표", "lblTicketNo"},
    {"pnlDelvRobotNm", "배달로봇", "lblRobotNm"},
    {"pnlTableNo", "테이블 번호", "lblTableNo"},
    {"pnlVisitorNo", "매장 방문 인원", "lblVisitorNo"},
    {"pnlDelvAgentNm", "배달대행업체", "lblDelvAgentNm"},
    {"pnlPickUpFinTm", "픽업 완료 시간", "lblPickUpFinTm"},
    {"pnlFreqGroup", "단골", "lblFreqReason"},
    {"pnlCookTm", "조리 시간", "lblCookTm"},
    {"pnlPickUpExptTm", "픽업 예상 시간", "lbllPickUpExptTm"},
    {"pnlDelvCmptExptTm", "도착 예상 시간", "lblDelvCmptExptTm"},
};

// Captions are written as UTF-8 literals and must be decoded as such, not as Latin-1.
QString fnText(const char* AUtf8)
{
    return QString::fromUtf8(AUtf8);
}

// Bold takes the Medium face rather than a bolded regular one; fnGetTextLineCount measures in this
// same font, so its counts match what the labels draw.
QFont fnPaneFont(bool ABold, int APixelSize)
{
    QFont font(fnBuiltInFontName(ABold ? QStringLiteral("Noto Sans KR Medium") : QStringLiteral("Noto Sans KR")));
    font.setPixelSize(APixelSize);
    // Measured in the face it is drawn with.
    prApplyScreenFontWeight(font);
    return font;
}

// Texts of orders are plain text: a customer's request is never markup.
template <class TLabel = QLabel>
TLabel* fnLabel(QWidget* AParent, const QString& AName, const QString& AText = QString(), bool ABold = false,
                int APixelSize = 15)
{
    // TLabel must offer the (text, parent) constructor; fnInfoRow uses it with TWrappedLabel.
    auto* label = new TLabel(AText, AParent);
    label->setObjectName(AName);
    label->setTextFormat(Qt::PlainText);
    label->setFont(fnPaneFont(ABold, APixelSize));
    return label;
}

// Without a picture name the label stays blank until prSetPicture gives it one.
QLabel* fnPicture(QWidget* AParent, const QString& AName, const QString& APicture = QString())
{
    auto* picture = new QLabel(AParent);
    picture->setObjectName(AName);
    if (!APicture.isEmpty())
        picture->setPixmap(QPixmap(cImagePrefix + APicture));
    return picture;
}

// An empty name clears the picture; adjustSize then shrinks the label to the pixmap, which prFill
// relies on when it puts the spoon picture after the bowl picture's right edge.
void prSetPicture(QLabel* APicture, const QString& AName)
{
    if (AName.isEmpty())
        APicture->clear();
    else
        APicture->setPixmap(QPixmap(cImagePrefix + AName));
    APicture->adjustSize();
}

// The button swaps between two resources by suffix: "IMG_COPY" gives "IMG_COPY_OFF" at rest and
// "IMG_COPY_ON" when pressed.
TImage* fnImage(QWidget* AParent, const QString& AName, const QString& APicture)
{
    auto* image = new TImage(AParent);
    image->setObjectName(AName);
    image->setResName(APicture + QStringLiteral("_OFF"));
    image->setResDownName(APicture + QStringLiteral("_ON"));
    image->setCursor(Qt::PointingHandCursor);
    return image;
}

} // namespace

// Counts 24-pixel lines, rounding up and never fewer than one: a 50-pixel text gives (50 + 23) /
// 24 = 3, a 10-pixel one is raised to 24 and gives 1. A negative font height is taken by its
// magnitude.
int32_t fnGetTextLineCount(int32_t AWidth, const QString& AText, int32_t AFontHeight, bool ABold)
{
    const int32_t height =
        std::max(24, TWrappedText(AText, fnPaneFont(ABold, std::abs(AFontHeight)), AWidth).fnHeight());
    return (height + 23) / 24;
}

// Title first, then body, so the button area that prSetButtonArea adds later falls between them at
// index 1.
TOrderDetailPane::TOrderDetailPane(QWidget* parent, const TOrderDetailOptions& AOptions)
    : QWidget(parent)
    , FOptions(AOptions)
{
    prInitFormImages();
    setObjectName(QStringLiteral("pnlOrderRight"));
    // The white window colour only shows because the background is auto-filled.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    FMainLayout = new QVBoxLayout(this);
    FMainLayout->setContentsMargins(10, 10, 10, 10);
    FMainLayout->setSpacing(8);
    prBuildTitle(FMainLayout);
    prBuildBody(FMainLayout);
    // Looked up by name once everything is built, so labels anywhere under the pane are found; a
    // name with no label yields null, removed below. Labels not listed, such as the minor-check
    // text and the pay result, keep their text through ClearOrderDetail.
    for (const char* name : {"lblShopName", "lblOrderNo", "lblOrderDateTime", "lblCancelReason", "lblOrdTime",
                             "lblOrdCmplTime", "lblReq_shop",
                             "lblReq_deli", "lblFreqReason", "lblFreqString", "lblAddr_Road", "lblAddr_Num",
                             "lblCustTel", "lblOrderAmt", "lblOrderDeliAmt", "lblTotalAmt", "lblDelvPickupExptTm",
                             "lblTicketNo", "lblTableNo", "lblVisitorNo", "lblDelvAgentNm", "lbllPickUpExptTm",
                             "lbllPickUpTimeOut", "lblPickUpFinTm", "lblCookTm", "lblDelvCmptExptTm", "lblRobot_POI",
                             "lblRobotNm"})
        FClearLabels.append(findChild<QLabel*>(QString::fromLatin1(name)));
    FClearLabels.removeAll(nullptr);
    // Runs last because it touches widgets from every part built above.
    ClearOrderDetail();
}

void TOrderDetailPane::prSetButtonArea(QWidget* AButtons)
{
    // Index 0 is the title and index 1 the body, so the buttons go between them.
    FMainLayout->insertWidget(1, AButtons);
}

void TOrderDetailPane::prBuildTitle(QBoxLayout* ALayout)
{
    // The title strip has no layout: prLayoutTitle places its widgets, the first line at y 8 and
    // the second at y 40, inside this fixed 64-pixel height.
    pnlTopTitle = new QWidget(this);
    pnlTopTitle->setObjectName(QStringLiteral("pnlTopTitle"));
    pnlTopTitle->setFixedHeight(64);
    imgOrdTpCd = fnPicture(pnlTopTitle, QStringLiteral("imgOrdTpCd"));
    imgFreqReserve1 = fnPicture(pnlTopTitle, QStringLiteral("imgFreqReserve1"), QStringLiteral("IMG_TOP_FREQ"));
    lblOrderNo = fnLabel(pnlTopTitle, QStringLiteral("lblOrderNo"), QString(), true, 20);
    ShpDateTime = new QFrame(pnlTopTitle);
    ShpDateTime->setObjectName(QStringLiteral("ShpDateTime"));
    ShpDateTime->setFrameShape(QFrame::VLine);
    ShpDateTime->setFixedSize(1, 16);
    lblDateTimeTitle = fnLabel(pnlTopTitle, QStringLiteral("lblDateTimeTitle"));
    lblOrderDateTime = fnLabel(pnlTopTitle, QStringLiteral("lblOrderDateTime"), QString(), true);
    lblShopName = fnLabel(pnlTopTitle, QStringLiteral("lblShopName"), QString(), false, 14);
    // The shop name starts the second line; the order and completion times are chained after its
    // right edge.
    lblShopName->move(0, 40);
    // Starts with a default text that prFill replaces only when the view brings a non-empty one.
    lblPayResult = fnLabel(pnlTopTitle, QStringLiteral("lblPayResult"), fnText("결제 완료"), true);
    lblCancelReason = fnLabel(pnlTopTitle, QStringLiteral("lblCancelReason"));
    lblOrdTime = fnLabel(pnlTopTitle, QStringLiteral("lblOrdTime"), QString(), false, 14);
    lblOrdCmplTime = fnLabel(pnlTopTitle, QStringLiteral("lblOrdCmplTime"), QString(), false, 14);
    ALayout->addWidget(pnlTopTitle);
}

void TOrderDetailPane::prBuildBody(QBoxLayout* ALayout)
{
    // The menu column keeps its fixed width; the information column, with stretch 1, takes the
    // rest.
    auto* body = new QHBoxLayout();
    body->setSpacing(8);
    body->addWidget(fnBuildMenuColumn());
    body->addWidget(fnBuildInfoColumn(), 1);
    ALayout->addLayout(body, 1);
}

QWidget* TOrderDetailPane::fnBuildMenuColumn()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* gridRow = new QHBoxLayout();
    gridRow->setSpacing(0);
    // With both scroll bars off and scrolling per item, the grid moves only through the picture
    // buttons and prShowFrom.
    grdMenuList = new TWholeRowGrid(column);
    grdMenuList->setObjectName(QStringLiteral("grdMenuList"));
    grdMenuList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMenuList->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grdMenuList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdMenuList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdMenuList->verticalHeader()->hide();
    // This default section height is the unit prFillMenu multiplies by each row's line count.
    grdMenuList->verticalHeader()->setDefaultSectionSize(cMenuRowHeight);
    grdMenuList->setShowGrid(false);
    grdMenuList->setWordWrap(true);
    // Names and options whole on the lines their rows are counted for;
    // quantities and amounts on their one line, cut visibly when too wide.
    FMenuTexts = new TWrappedItemDelegate(grdMenuList);
    grdMenuList->setItemDelegate(FMenuTexts);
    auto* numbers = new TOneLineItemDelegate(grdMenuList);
    // Columns 1 and 2 hold quantity and amount; column 0 keeps the wrapping delegate, whose text
    // boxes prFillMenu measures.
    grdMenuList->setItemDelegateForColumn(1, numbers);
    grdMenuList->setItemDelegateForColumn(2, numbers);
    // The grid only shows the order: no focus frame marks a cell as chosen.
    grdMenuList->setFocusPolicy(Qt::NoFocus);
    // The three columns whole, inside the grid's frame.
    const std::array<int32_t, 3>& widths = FOptions.MenuColumnWidths;
    // With widths of 150, 40 and 70 the grid is 264 pixels wide.
    grdMenuList->setFixedWidth(widths[0] + widths[1] + widths[2] + 4);
    // A changed selection or a scroll can change which ends are reachable, so both re-evaluate the
    // buttons.
    connect(grdMenuList, &QTableWidget::itemSelectionChanged, this, &TOrderDetailPane::prSetScrollImages);
    prFollowGridScroll(grdMenuList, [this] { prSetScrollImages(); });
    // The scroll pictures follow the rows the grid shows once it is laid
    // out, also for an order without menu lines.
    grdMenuList->viewport()->installEventFilter(this);
    gridRow->addWidget(grdMenuList, 1);
    auto* panScroll = new QWidget(column);
    panScroll->setObjectName(QStringLiteral("Pan_Scroll"));
    auto* scrollLayout = new QVBoxLayout(panScroll);
    scrollLayout->setContentsMargins(0, 0, 0, 0);
    scrollLayout->setSpacing(3);
    btnMenuUp = fnImage(panScroll, QStringLiteral("btnMenuUp"), QStringLiteral("IMG_SCROLL_UP"));
    btnMenuUp->setResDisableName(QStringLiteral("IMG_SCROLL_UP_DISABLE"));
    btnMenuDown = fnImage(panScroll, QStringLiteral("btnMenuDown"), QStringLiteral("IMG_SCROLL_DOWN"));
    btnMenuDown->setResDisableName(QStringLiteral("IMG_SCROLL_DOWN_DISABLE"));
    // Both start disabled until prSetScrollImages has a pager to ask; a press moves one step, down
    // for btnMenuDown and up otherwise, and a release re-evaluates both.
    for (TImage* button : {btnMenuUp, btnMenuDown}) {
        button->setEnabled(false);
        // Each takes half the column less the gap, whatever its height.
        scrollLayout->addWidget(button, 1);
        connect(button, &TImage::MouseDown, this, [this, button] { prScrollMenu(button == btnMenuDown); });
        connect(button, &TImage::MouseUp, this, &TOrderDetailPane::prSetScrollImages);
    }
    // The pictures keep their width when the columns beside them want room.
    panScroll->setFixedWidth(btnMenuUp->sizeHint().width());
    gridRow->addWidget(panScroll);
    layout->addLayout(gridRow, 1);
    layout->addWidget(fnAmountRow(QStringLiteral("pnlOrderAmt"), fnText("주문금액"), QStringLiteral("lblOrderAmt")));
    // Kept as a member so prFill and ClearOrderDetail can hide or show the delivery fee row.
    pnlOrderDeliAmt = fnAmountRow(QStringLiteral("pnlOrderDeliAmt"), fnText("배달비"), QStringLiteral("lblOrderDeliAmt"));
    layout->addWidget(pnlOrderDeliAmt);
    QWidget* total = fnAmountRow(QStringLiteral("pnlTotalAmt"), fnText("총 결제금액"), QStringLiteral("lblTotalAmt"));
    // Index 1 sits after the caption and before the stretch, so the expected pickup time follows
    // the caption.
    lblDelvPickupExptTm = fnLabel(total, QStringLiteral("lblDelvPickupExptTm"), QString(), false, 13);
    static_cast<QBoxLayout*>(total->layout())->insertWidget(1, lblDelvPickupExptTm);
    layout->addWidget(total);
    // The amount rows were created under the pane but reparented to the column when added to its
    // layout, so their value labels are found under the column.
    lblOrderAmt = column->findChild<QLabel*>(QStringLiteral("lblOrderAmt"));
    lblOrderDeliAmt = column->findChild<QLabel*>(QStringLiteral("lblOrderDeliAmt"));
    lblTotalAmt = column->findChild<QLabel*>(QStringLiteral("lblTotalAmt"));
    return column;
}

QWidget* TOrderDetailPane::fnAmountRow(const QString& APanel, const QString& ACaption, const QString& AValue)
{
    // Caption at the left, then a stretch, then the value right-aligned in bold and the currency
    // unit, so amounts line up on the right.
    auto* row = new QWidget(this);
    row->setObjectName(APanel);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(fnLabel(row, APanel + QStringLiteral("Caption"), ACaption));
    layout->addStretch(1);
    auto* value = fnLabel(row, AValue, QString(), true, 17);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(value);
    layout->addWidget(fnLabel(row, APanel + QStringLiteral("Unit"), fnText("원")));
    return row;
}

QWidget* TOrderDetailPane::fnBuildInfoColumn()
{
    // Requests and rows take the height their texts need; the column
    // scrolls when they need more than the pane has.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sbOrderInfo"));
    scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget follows the viewport's width, which is what lets the wrapped labels
    // inside break at the shown width.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* column = new QWidget(scroll);
    column->setObjectName(QStringLiteral("pnlInfoColumn"));
    column->setAutoFillBackground(true);
    // Shares the pane's white palette so the scrolled column shows no other background.
    column->setPalette(palette());
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pnlRequest = new QWidget(column);
    pnlRequest->setObjectName(QStringLiteral("pnlRequest"));
    auto* requestLayout = new QVBoxLayout(pnlRequest);
    requestLayout->setContentsMargins(0, 0, 0, 0);
    requestLayout->addWidget(fnLabel(pnlRequest, QStringLiteral("lblRequestTitle"), fnText("요청 사항"), true, 17));
    // An empty value name builds a packing row with no value label; any other builds an
    // information row. Rows start under the pane and are moved under pnlRequest here.
    const auto requestRow = [&](const QString& APanel, const QString& ACaption, const QString& AValue) {
        QWidget* row = AValue.isEmpty() ? fnBowlRow(APanel, ACaption) : fnInfoRow(APanel, ACaption, AValue);
        row->setParent(pnlRequest);
        requestLayout->addWidget(row);
        return row;
    };
    requestRow(QStringLiteral("pnlRequestShop"), fnText("가게"), QStringLiteral("lblReq_shop"));
    pnlRequestDeli = requestRow(QStringLiteral("pnlRequestDeli"), fnText("배달"), QStringLiteral("lblReq_deli"));
    pnlRequestUseBowl = requestRow(QStringLiteral("pnlRequestUseBowl"), fnText("포장 방식"), QString());
    // Parented straight to the packing row, which has no layout; prFill moves them into place.
    imgUseBowlDiv = fnPicture(pnlRequestUseBowl, QStringLiteral("imgUseBowlDiv"));
    imgSpoonPoke = fnPicture(pnlRequestUseBowl, QStringLiteral("imgSpoonPoke"));
    // Found only now, after requestRow has created them under pnlRequest.
    lblReq_shop = pnlRequest->findChild<QLabel*>(QStringLiteral("lblReq_shop"));
    lblReq_deli = pnlRequest->findChild<QLabel*>(QStringLiteral("lblReq_deli"));
    layout->addWidget(pnlRequest);

    auto* pnlOrderInfo = new QWidget(column);
    pnlOrderInfo->setObjectName(QStringLiteral("pnlOrderInfo"));
    auto* infoLayout = new QVBoxLayout(pnlOrderInfo);
    infoLayout->setContentsMargins(0, 8, 0, 0);
    pnlOrderInfoTitle = new QWidget(pnlOrderInfo);
    pnlOrderInfoTitle->setObjectName(QStringLiteral("pnlOrderInfoTitle"));
    // The title label sits at y 4; the badge shape and the member count over it are placed by
    // prPlaceMemberBadge.
    pnlOrderInfoTitle->setFixedHeight(32);
    fnLabel(pnlOrderInfoTitle, QStringLiteral("lblOrderInfoTitle"), fnText("주문 정보"), true, 17)->move(0, 4);
    shpMemberOrderCnt = new QFrame(pnlOrderInfoTitle);
    shpMemberOrderCnt->setObjectName(QStringLiteral("shpMemberOrderCnt"));
    shpMemberOrderCnt->setStyleSheet(QStringLiteral("background:#FFF2E9; border-radius:4px;"));
    lblMemberOrderCnt = fnLabel(pnlOrderInfoTitle, QStringLiteral("lblMemberOrderCnt"), QString(), true, 13);
    infoLayout->addWidget(pnlOrderInfoTitle);
    // Starts empty: rows are only made here, and prStackRows decides which of them enter it and in
    // what order.
    FRowLayout = new QVBoxLayout();
    FRowLayout->setSpacing(2);
    for (const TInfoRowLayout& info : cInfoRowLayouts) {
        QWidget* row = fnInfoRow(QString::fromLatin1(info.Panel), fnText(info.Caption), QString::fromLatin1(info.Value));
        row->setParent(pnlOrderInfo);
        // Keyed by object name, which is the table's Panel, so a view's row names find their
        // widgets.
        FRows.insert(row->objectName(), row);
    }
    infoLayout->addLayout(FRowLayout);
    infoLayout->addStretch(1);
    layout->addWidget(pnlOrderInfo, 1);

    // A fixed text outside FClearLabels, so it survives every clear.
    FRows.value(QStringLiteral("pnlMinorCheck"))->findChild<QLabel*>(QStringLiteral("lblMinorCheck"))
        ->setText(fnText("주류 주문 신분증 확인 필요"));
    QWidget* minor = FRows.value(QStringLiteral("pnlMinorCheck"));
    // Index 0 puts the adult badge before the text on the value line.
    fnValueLine(minor)->insertWidget(0, fnPicture(minor, QStringLiteral("imgMinorCheck"), QStringLiteral("IMG_BADGE_ADULT")));
    QWidget* road = FRows.value(QStringLiteral("pnlDelvAddressRoad"));
    // The caption is renamed lblAddr so its text can change with the order; ClearOrderDetail
    // restores "도로명" and prFill writes the view's caption.
    lblAddr = road->findChild<QLabel*>(QStringLiteral("pnlDelvAddressRoadCaption"));
    lblAddr->setObjectName(QStringLiteral("lblAddr"));
    lblAddr_Road = road->findChild<QLabel*>(QStringLiteral("lblAddr_Road"));
    lblAddr_Road->setWordWrap(true);
    lblAddr_Road->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Shown only for own-fleet orders; a click on it also copies the road address.
    ImgOwnerDelvComment = new TImage(road);
    ImgOwnerDelvComment->setObjectName(QStringLiteral("ImgOwnerDelvComment"));
    ImgOwnerDelvComment->setResName(QStringLiteral("IMG_OWNER_DELIVERY_COMMENT"));
    connect(ImgOwnerDelvComment, &TImage::Click, this,
            [this] { QGuiApplication::clipboard()->setText(lblAddr_Road->text()); });
    // The road address and the comment picture under it replace the plain label at index 0 of the
    // value line, so the copy button added next stands to their right.
    auto* roadColumn = new QVBoxLayout();
    roadColumn->setSpacing(0);
    fnValueLine(road)->removeWidget(lblAddr_Road);
    roadColumn->addWidget(lblAddr_Road);
    roadColumn->addSpacing(4);
    roadColumn->addWidget(ImgOwnerDelvComment, 0, Qt::AlignLeft);
    fnValueLine(road)->insertLayout(0, roadColumn);
    // lblAddr_Road is already assigned, so fnCopyButton leaves its width alone and prPlaceAddress
    // sets it per order instead.
    btnCopyAddrRoad = fnCopyButton(road, QStringLiteral("btnCopyAddrRoad"), lblAddr_Road);
    QWidget* lotNumber = FRows.value(QStringLiteral("pnlDelvAddressNum"));
    // The lot-number and phone buttons are not kept: they stay shown and need no later change.
    fnCopyButton(lotNumber, QStringLiteral("btnCopyAddrNum"), lotNumber->findChild<QLabel*>(QStringLiteral("lblAddr_Num")));
    QWidget* phone = FRows.value(QStringLiteral("pnlCustTel"));
    fnCopyButton(phone, QStringLiteral("btnCustTel"), phone->findChild<QLabel*>(QStringLiteral("lblCustTel")));
    QWidget* frequent = FRows.value(QStringLiteral("pnlFreqGroup"));
    lblFreqReason = frequent->findChild<QLabel*>(QStringLiteral("lblFreqReason"));
    // The group on its shape, as wide as its text and 6 pixels each side;
    // the service text on the line below, each on one line at its width.
    lblFreqReason->setWordWrap(false);
    // Its text starts at the padding, with no indent of its own.
    lblFreqReason->setIndent(0);
    lblFreqReason->setStyleSheet(QStringLiteral("background:#FFF2E9; padding:0 6px;"));
    // Taken out and added again without the stretch factor it had, then followed by a stretch, so
    // the reason stays at its own width at the left.
    QBoxLayout* reasonLine = fnValueLine(frequent);
    reasonLine->removeWidget(lblFreqReason);
    reasonLine->addWidget(lblFreqReason);
    reasonLine->addStretch(1);
    lblFreqString = fnLabel(frequent, QStringLiteral("lblFreqString"));
    // Added to the row's own vertical layout, below the value line; the value line stays at index
    // 1, as fnValueLine expects.
    static_cast<QBoxLayout*>(frequent->layout())->addWidget(lblFreqString, 0, Qt::AlignLeft);
    QWidget* pickup = FRows.value(QStringLiteral("pnlPickUpExptTm"));
    // The time-out mark is bold and drawn in orange-red.
    lbllPickUpTimeOut = fnLabel(pickup, QStringLiteral("lbllPickUpTimeOut"), QString(), true);
    QPalette overdue = lbllPickUpTimeOut->palette();
    overdue.setColor(QPalette::WindowText, QColor(0xFB, 0x52, 0x1C));
    lbllPickUpTimeOut->setPalette(overdue);
    // The mark 4 pixels after the time, both as wide as their texts.
    auto* pickupTime = pickup->findChild<QLabel*>(QStringLiteral("lbllPickUpExptTm"));
    pickupTime->setWordWrap(false);
    QBoxLayout* pickupLine = fnValueLine(pickup);
    pickupLine->setSpacing(4);
    // The time loses its stretch; the mark goes right after it and the trailing stretch takes the
    // free room.
    pickupLine->setStretch(0, 0);
    pickupLine->insertWidget(1, lbllPickUpTimeOut);
    pickupLine->addStretch(1);
    for (QLabel* label : {pickupTime, lbllPickUpTimeOut})
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    scroll->setWidget(column);
    FInfoScroll = scroll;
    // Innermost first, the order prSettleInfoColumn activates them in.
    FInfoPanels = {pnlRequest, pnlOrderInfo, column};
    // The badge follows the column's shown width: the title's own width
    // lags behind while the column settles, and the scroll bar takes room
    // when it comes.
    pnlOrderInfoTitle->installEventFilter(this);
    scroll->viewport()->installEventFilter(this);
    // The own fleet's address line and the widest regular-customer text
    // whole, with room for the scroll bar.
    scroll->setMinimumWidth(std::max(cOwnFleetAddressWidth, FOptions.FreqTextWidth) +
                            scroll->verticalScrollBar()->sizeHint().width());
    return scroll;
}

// A row of the information panel: its caption above a value line that holds
// the value (wrapped, as high as its text) and any copy button.
QWidget* TOrderDetailPane::fnInfoRow(const QString& APanel, const QString& ACaption, const QString& AValue)
{
    // Created under the pane; each caller moves the row under its own panel.
    auto* row = new QWidget(this);
    row->setObjectName(APanel);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 3, 0, 3);
    layout->setSpacing(2);
    auto* caption = fnLabel(row, APanel + QStringLiteral("Caption"), ACaption);
    caption->setWordWrap(true);
    layout->addWidget(caption);
    auto* valueLine = new QHBoxLayout();
    // The same gap separates the value from any badge or copy button on its line.
    valueLine->setSpacing(cBadgeMargin);
    // A value written without spaces breaks where its line ends.
    auto* value = fnLabel<TWrappedLabel>(row, AValue, QString(), true);
    value->setWordWrap(true);
    value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    valueLine->addWidget(value, 1);
    layout->addLayout(valueLine);
    return row;
}

// The packing row: caption at the left, its pictures placed from 84 on.
QWidget* TOrderDetailPane::fnBowlRow(const QString& APanel, const QString& ACaption)
{
    // No layout: the caption has a fixed geometry and the pictures are moved by hand, so
    // fnValueLine must never be given this row.
    auto* row = new QWidget(this);
    row->setObjectName(APanel);
    row->setFixedHeight(cBowlRowHeight);
    auto* caption = fnLabel(row, APanel + QStringLiteral("Caption"), ACaption);
    // The caption ends 6 pixels before the pictures' start at 84.
    caption->setGeometry(0, 3, cBowlLeft - cBadgeMargin, cBowlRowHeight - 6);
    return row;
}

// Valid only for rows from fnInfoRow: item 0 of the row's layout is the caption and item 1 the
// value line.
QBoxLayout* TOrderDetailPane::fnValueLine(QWidget* ARow)
{
    return static_cast<QBoxLayout*>(ARow->layout()->itemAt(1)->layout());
}

TImage* TOrderDetailPane::fnCopyButton(QWidget* AParent, const QString& AName, QLabel* ASource)
{
    // The lambda keeps the label, so each click copies the text it shows at that moment.
    TImage* button = fnImage(AParent, AName, QStringLiteral("IMG_COPY"));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(button, &TImage::Click, this, [ASource] { QGuiApplication::clipboard()->setText(ASource->text()); });
    // The copied values in the address's width, their buttons one below
    // the other.
    if (ASource != lblAddr_Road)
        ASource->setFixedWidth(cAddressWidth);
    QBoxLayout* valueLine = fnValueLine(AParent);
    // Top-aligned so the button stays level with the first line of a wrapped value; the stretch
    // after keeps both at the left.
    valueLine->addWidget(button, 0, Qt::AlignTop);
    valueLine->addStretch(1);
    return button;
}

// Resets the grid to one empty row, which prFillMenu fills with its first line before inserting
// more.
void TOrderDetailPane::InitMenuGrid()
{
    grdMenuList->clear();
    grdMenuList->clearSpans();
    grdMenuList->setColumnCount(4);
    grdMenuList->setRowCount(1);
    grdMenuList->setHorizontalHeaderLabels({fnText("메뉴명"), fnText("수량"), fnText("금액"), QString()});
    // The hidden fourth column carries each line's menu id, kept with the row but never drawn.
    for (int column = 0; column < 3; ++column)
        grdMenuList->setColumnWidth(column, FOptions.MenuColumnWidths[static_cast<size_t>(column)]);
    grdMenuList->setColumnHidden(3, true);
    // An empty top returns the grid to its first row.
    grdMenuList->prShowFrom({});
}

// Resets the pane to no order; the road address, lot number and phone rows stay shown as the
// default stack.
void TOrderDetailPane::ClearOrderDetail()
{
    for (QLabel* label : FClearLabels)
        label->clear();
    FCancelReason.clear();
    imgOrdTpCd->hide();
    imgFreqReserve1->hide();
    lblAddr->setText(fnText("도로명"));
    prSetPicture(imgUseBowlDiv, QString());
    // Shown even without a picture; prFill decides its visibility from the view.
    imgUseBowlDiv->show();
    prSetPicture(imgSpoonPoke, QString());
    ImgOwnerDelvComment->hide();
    btnCopyAddrRoad->show();
    lbllPickUpTimeOut->clear();
    pnlRequestDeli->show();
    pnlRequestUseBowl->hide();
    pnlOrderDeliAmt->show();
    const QStringList rows{QStringLiteral("pnlDelvAddressRoad"), QStringLiteral("pnlDelvAddressNum"),
                           QStringLiteral("pnlCustTel")};
    prStackRows(rows);
    lblMemberOrderCnt->clear();
    lblMemberOrderCnt->hide();
    shpMemberOrderCnt->hide();
    // The shape's default size, placed now so the badge is ready before any count is shown.
    shpMemberOrderCnt->resize(115, 24);
    prPlaceMemberBadge();
    // The grid is reset before the buttons are evaluated, so both reflect an empty menu.
    InitMenuGrid();
    prSetScrollImages();
}

// Every row is taken out and hidden, then only the named ones are added back in the order given;
// names with no row are skipped.
void TOrderDetailPane::prStackRows(const QStringList& APanels)
{
    for (QWidget* row : FRows) {
        FRowLayout->removeWidget(row);
        row->hide();
    }
    for (const QString& panel : APanels) {
        if (QWidget* row = FRows.value(panel)) {
            FRowLayout->addWidget(row);
            row->show();
        }
    }
}

// Reads the rows in the order they stand; isHidden checks the row's own hide flag, so the answer
// does not depend on whether the pane itself is on screen.
QStringList TOrderDetailPane::fnShownRows() const
{
    QStringList shown;
    for (int index = 0; index < FRowLayout->count(); ++index) {
        QWidget* row = FRowLayout->itemAt(index)->widget();
        if (row && !row->isHidden())
            shown.append(row->objectName());
    }
    return shown;
}

// The title texts are all written before prLayoutTitle, which sizes and chains each label to its
// text.
void TOrderDetailPane::prFill(const TOrderDetailView& AView)
{
    lblShopName->setText(AView.ShopName);
    lblShopName->adjustSize();
    prSetPicture(imgOrdTpCd, AView.TypeBadge);
    imgOrdTpCd->show();
    imgFreqReserve1->setVisible(AView.FreqMark);
    lblOrderNo->setText(AView.OrdId);
    lblDateTimeTitle->setText(AView.DateTitle);
    lblOrderDateTime->setText(AView.DateTime);
    // Kept because prLayoutTitle re-runs on every resize and needs the whole reason each time.
    FCancelReason = AView.CancelReason;
    lblOrdTime->setText(AView.OrdTime);
    lblOrdCmplTime->setText(AView.CmplTime);
    if (!AView.PayResult.isEmpty())
        lblPayResult->setText(AView.PayResult);
    prLayoutTitle();

    lblReq_shop->setText(AView.ReqShop);
    lblReq_deli->setText(AView.ReqDeli);
    pnlRequestDeli->setVisible(AView.ReqDeliVisible);
    pnlRequestUseBowl->setVisible(AView.UseBowlRow);
    // The spoon picture follows the bowl picture with a 6-pixel gap, or takes its place at 84 when
    // there is no bowl picture: a 40-wide bowl at 84 ends at 123, so the spoon goes to 130.
    // isVisibleTo asks relative to the row, which may not be on screen yet.
    if (AView.UseBowlRow) {
        prSetPicture(imgUseBowlDiv, AView.BowlPicture);
        imgUseBowlDiv->setVisible(!AView.BowlPicture.isEmpty());
        prSetPicture(imgSpoonPoke, AView.SpoonPicture);
        imgUseBowlDiv->move(cBowlLeft, 3);
        imgSpoonPoke->move(imgUseBowlDiv->isVisibleTo(pnlRequestUseBowl) ? imgUseBowlDiv->geometry().right() + 1 + 6
                                                                          : cBowlLeft,
                           3);
    }
    // The shape is 12 pixels wider than the count, 6 each side, matching the 6-pixel offset
    // prPlaceMemberBadge gives the label.
    if (!AView.MemberBadge.isEmpty()) {
        lblMemberOrderCnt->setText(AView.MemberBadge);
        lblMemberOrderCnt->adjustSize();
        shpMemberOrderCnt->resize(lblMemberOrderCnt->width() + 12, 24);
        lblMemberOrderCnt->show();
        shpMemberOrderCnt->show();
        prPlaceMemberBadge();
    }
    // Each sized to its text, a wider one cut at the widest.
    const auto fnFreqWidth = [this](QLabel* ALabel, const QString& AText) {
        ALabel->setText(AText);
        const auto width = static_cast<int>(std::ceil(QFontMetricsF(ALabel->font()).horizontalAdvance(AText)));
        return std::min(width, FOptions.FreqTextWidth);
    };
    lblFreqReason->setFixedWidth(fnFreqWidth(lblFreqReason, AView.FreqReason) + 2 * cBadgeMargin);
    lblFreqString->setFixedWidth(fnFreqWidth(lblFreqString, AView.FreqString));

    // Panels are stacked in the view's order; a value is written only when non-empty, so an empty
    // one leaves the label as it was.
    QStringList panels;
    for (const TDetailRow& row : AView.Rows) {
        panels.append(row.Panel);
        if (QWidget* widget = FRows.value(row.Panel)) {
            const QString valueName = QString::fromLatin1(
                std::find_if(std::begin(cInfoRowLayouts), std::end(cInfoRowLayouts),
                             [&row](const TInfoRowLayout& info) { return row.Panel == QLatin1String(info.Panel); })
                    ->Value);
            if (auto* value = widget->findChild<QLabel*>(valueName); value && !row.Value.isEmpty())
                value->setText(row.Value);
        }
    }
    prStackRows(panels);
    lblAddr->setText(AView.AddrCaption);
    btnCopyAddrRoad->setVisible(AView.AddrCopyVisible);
    ImgOwnerDelvComment->setVisible(AView.OwnerDelvComment);
    // Runs after the address text is written, since prPlaceAddress measures that text at the width
    // it chooses.
    prPlaceAddress(AView.OwnerDelvComment);
    lbllPickUpTimeOut->setText(AView.PickUpTimeOut);

    lblOrderAmt->setText(AView.OrderAmt);
    lblOrderDeliAmt->setText(AView.DeliAmt);
    lblTotalAmt->setText(AView.TotalAmt);
    pnlOrderDeliAmt->setVisible(AView.DeliAmtVisible);
    lblDelvPickupExptTm->setText(AView.DelvPickupExptTm);
    prFillMenu(AView.Menu);
    // Last, so every text that decides a height is already in place.
    prSettleInfoColumn();
}

// Request rows first: the packing row has no layout and is skipped. Then every information row,
// then the panels from inner to outer, and finally a layout request to the scroll area so it takes
// the column's new size at once.
void TOrderDetailPane::prSettleInfoColumn()
{
    // A wrapped text's height depends on its width, which each level of the
    // column learns only from the level above; laid out here innermost
    // first, the next paint shows every request and row at its height
    // instead of a strip that grows over several passes.
    for (QWidget* row : pnlRequestDeli->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (row->layout())
            row->layout()->activate();
    for (QWidget* row : FRows)
        row->layout()->activate();
    for (QWidget* panel : FInfoPanels)
        panel->layout()->activate();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(FInfoScroll, &request);
}

// Height limits are lifted first so the width change and the measurements below start from no
// earlier bound.
void TOrderDetailPane::prPlaceAddress(bool AOwnFleet)
{
    lblAddr_Road->setMinimumHeight(0);
    lblAddr_Road->setMaximumHeight(QWIDGETSIZE_MAX);
    lblAddr_Road->setFixedWidth(AOwnFleet ? cOwnFleetAddressWidth : cAddressWidth);
    const int32_t lines = AOwnFleet ? FOptions.OwnFleetAddressLines : FOptions.AddressLines;
    // With no line count configured the address wraps freely up to 86 pixels.
    if (lines <= 0) {
        lblAddr_Road->setMaximumHeight(cAddressHeight);
        return;
    }
    // An address that needs more lines shows what they hold and ends in
    // "...".
    const int32_t height = fnStaticTextLinesHeight(lblAddr_Road, lines);
    // The height the whole text needs is compared with the height of the allowed lines; only a
    // longer text is fixed to that height and ended in "...".
    if (fnTextFitsStaticText(lblAddr_Road) > height) {
        lblAddr_Road->setFixedHeight(height);
        prEllipsisStaticText(lblAddr_Road);
    } else {
        lblAddr_Road->setMaximumHeight(height);
    }
}

// The first line chains picture, optional frequent mark, order number, divider, date title and
// date from x 0 at y 8, each after the previous one's right edge plus its gap.
void TOrderDetailPane::prLayoutTitle()
{
    imgOrdTpCd->move(0, 8);
    int right = imgOrdTpCd->geometry().right() + 1;
    if (imgFreqReserve1->isVisibleTo(pnlTopTitle)) {
        imgFreqReserve1->adjustSize();
        imgFreqReserve1->move(right + 6, 8);
        right = imgFreqReserve1->geometry().right() + 1;
    }
    const auto chain = [&right](QWidget* AWidget, int AGap) {
        AWidget->adjustSize();
        AWidget->move(right + AGap, 8);
        right = AWidget->geometry().right() + 1;
    };
    chain(lblOrderNo, 10);
    chain(ShpDateTime, 6);
    // The 16-pixel divider is dropped to y 16 after chaining.
    ShpDateTime->move(ShpDateTime->x(), 16);
    chain(lblDateTimeTitle, 6);
    chain(lblOrderDateTime, 4);
    lblOrdTime->adjustSize();
    lblOrdTime->move(lblShopName->geometry().right() + 1 + 12, 40);
    lblOrdCmplTime->adjustSize();
    lblOrdCmplTime->move(lblOrdTime->geometry().right() + 1 + 8, 40);
    lblPayResult->adjustSize();
    // The pay result is right-aligned to the title's current width, which is why resizeEvent
    // re-runs this method.
    lblPayResult->move(pnlTopTitle->width() - lblPayResult->width(), 40);
    // The reason stands right-aligned before "취소" in what the times leave
    // free, shortened with "..." when it needs more: the cancel time stays
    // whole beside any reason.
    lblCancelReason->setText(FCancelReason);
    lblCancelReason->adjustSize();
    const int reasonRight = lblPayResult->x() - 6;
    // With the pay result at 500, reasonRight is 494; if the completion time ends at 300 the room
    // is 494 − 308 = 186, so a 220-pixel reason is cut to 186 at x 308. The room never drops below
    // zero.
    const int room = std::max(0, reasonRight - (lblOrdCmplTime->geometry().right() + 1 + 8));
    const bool cut = lblCancelReason->width() > room;
    const int width = std::min(lblCancelReason->width(), room);
    lblCancelReason->setGeometry(reasonRight - width, 40, width, lblCancelReason->height());
    if (cut)
        prEllipsisLabel(lblCancelReason);
}

// Before fnBuildInfoColumn sets FInfoScroll there is no viewport to place against.
void TOrderDetailPane::prPlaceMemberBadge()
{
    // Right-aligned in what the column shows of the title, never under the
    // scroll bar or past the pane's edge.
    if (!FInfoScroll)
        return;
    // The title's left edge in viewport coordinates; the shown right edge is the narrower of the
    // title and what the viewport leaves after that left edge.
    const int titleLeft = pnlOrderInfoTitle->mapTo(FInfoScroll->viewport(), QPoint(0, 0)).x();
    const int shownRight = std::min(pnlOrderInfoTitle->width(), FInfoScroll->viewport()->width() - titleLeft);
    // With 280 pixels shown and the default 115-pixel shape, the shape goes to x 159 and the count
    // to 165, 7.
    shpMemberOrderCnt->move(shownRight - shpMemberOrderCnt->width() - cBadgeMargin, 4);
    lblMemberOrderCnt->move(shpMemberOrderCnt->x() + 6, shpMemberOrderCnt->y() + 3);
    lblMemberOrderCnt->raise();
}

// Appends the lines starting at the grid's last row, which after InitMenuGrid is its single empty
// row, so the first line fills that row and each further line and option inserts a new one.
void TOrderDetailPane::prFillMenu(const std::vector<TMenuGridLine>& ALines)
{
    const int defaultHeight = grdMenuList->verticalHeader()->defaultSectionSize();
    QFont cellFont(fnBuiltInFontName(QStringLiteral("Noto Sans KR Medium")));
    prApplyScreenFontWeight(cellFont);
    const int32_t ppi = fnGetFontPixelsPerInch(cellFont.family());
    // 1152 / ppi points is 16 pixels whatever the resolution: at 96 ppi it is 12 points. max
    // guards against a zero resolution.
    cellFont.setPointSize(static_cast<int>(std::lround(1152.0 / std::max(1, ppi))));
    const auto cell = [this, &cellFont](int ARow, int AColumn, const QString& AText, Qt::Alignment AAlignment) {
        auto* item = new QTableWidgetItem(AText);
        item->setFont(cellFont);
        item->setTextAlignment(AAlignment | Qt::AlignVCenter);
        grdMenuList->setItem(ARow, AColumn, item);
    };
    // As many default rows as the lines the cell draws its text on, laid
    // out as the cell lays it out. Every name has the name column's box and
    // every option the three columns' (the columns' widths are fixed, and a
    // cell's box does not depend on its text): each is taken once, at the
    // first row of its kind.
    const std::array<int32_t, 3>& widths = FOptions.MenuColumnWidths;
    std::optional<TCellTextBox> nameBox;
    std::optional<TCellTextBox> optionBox;
    // The text box is taken once per kind, at the first row of that kind, then reused: a text that
    // breaks into 3 lines gives a 90-pixel row.
    const auto fitRow = [this, defaultHeight](int ARow, std::optional<TCellTextBox>& ABox, int32_t ACellWidth) {
        if (!ABox)
            ABox = FMenuTexts->fnTextBox(grdMenuList, grdMenuList->model()->index(ARow, 0), ACellWidth);
        const TWrappedText drawn(grdMenuList->item(ARow, 0)->text(), ABox->Font, ABox->Width);
        grdMenuList->setRowHeight(ARow, defaultHeight * drawn.fnLineCount());
    };
    // The buttons look at every row's height: set once the rows are in.
    FFillingMenu = true;
    int row = grdMenuList->rowCount() - 1;
    bool first = true;
    for (const TMenuGridLine& line : ALines) {
        // The lock lasts for one menu line, covering its row and all its option rows.
        TUpdateLock lock(grdMenuList);
        if (!first)
            grdMenuList->insertRow(++row);
        first = false;
        cell(row, 0, line.Name, Qt::AlignLeft);
        cell(row, 1, line.Qty, Qt::AlignHCenter);
        cell(row, 2, line.Amt, Qt::AlignRight);
        // The menu id goes into the hidden fourth column.
        cell(row, 3, line.MenuId, Qt::AlignLeft);
        // Counted in the face the cell draws, which stands in for the
        // medium one, at the width the cell wraps the name at.
        fitRow(row, nameBox, widths[0]);
        for (const QString& option : line.Options) {
            grdMenuList->insertRow(++row);
            // Options get no font of their own, so they draw in the grid's font, which optionBox
            // measures.
            auto* item = new QTableWidgetItem(option);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            grdMenuList->setItem(row, 0, item);
            // The span lets an option wrap across all three visible columns.
            grdMenuList->setSpan(row, 0, 1, 3);
            // In the grid's own font across the three columns, as drawn.
            fitRow(row, optionBox, widths[0] + widths[1] + widths[2]);
        }
    }
    FFillingMenu = false;
    prSetScrollImages();
}

QTableWidget* TOrderDetailPane::fnMenuGrid() const
{
    return grdMenuList;
}

void TOrderDetailPane::prScrollMenu(bool ADown)
{
    // The pager is asked for the next or previous top from the current one, moving ScrollStep at a
    // time.
    const TGridPager pager = grdMenuList->fnPager(FOptions.ScrollStep);
    const TGridTop top = grdMenuList->fnTop();
    grdMenuList->prShowFrom(ADown ? pager.fnDown(top) : pager.fnUp(top));
    // A move inside a high row leaves the scroll bar where it was.
    prSetScrollImages();
}

void TOrderDetailPane::prSetScrollImages()
{
    if (FFillingMenu)
        return;
    // Each button is enabled only when the pager finds more rows in its direction.
    const TScrollButtonsState state = grdMenuList->fnPager(FOptions.ScrollStep).fnButtons(grdMenuList->fnTop());
    btnMenuUp->setEnabled(state.FUpEnabled);
    btnMenuDown->setEnabled(state.FDownEnabled);
}

bool TOrderDetailPane::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Only resizes matter: a grid viewport resize re-evaluates the buttons; a resize of the title
    // or of the scroll viewport moves the member badge.
    if (AEvent->type() == QEvent::Resize) {
        if (AWatched == grdMenuList->viewport())
            prSetScrollImages();
        else if (AWatched == pnlOrderInfoTitle || (FInfoScroll && AWatched == FInfoScroll->viewport()))
            prPlaceMemberBadge();
    }
    // Never consumes the event; every event goes on to its widget.
    return QWidget::eventFilter(AWatched, AEvent);
}

void TOrderDetailPane::resizeEvent(QResizeEvent* event)
{
    // Both placements read current widths, so they run after the base class has applied the new
    // size.
    QWidget::resizeEvent(event);
    prPlaceMemberBadge();
    prLayoutTitle();
}
