/*
 * Holds the temporary sold-out screen and its confirmation popup. TfrmMenuTempStop draws what
 * TMenuTempStopRules holds. Choosing a shop or a tab starts that tab's single-shot timer, which
 * posts the tab's two list requests behind the spinner: a group-list reply rebuilds the group box,
 * and an item-list reply redraws the grid and closes the spinner. Pressing an item's picture asks
 * through FConfirm, which runs TfrmMenuTempStopConfirm modally, then sends the change through the
 * rules and flips that row's mark in place. FRows mirrors the grid row for row and is what click
 * handling checks.
 */
#include "uMenuTempStop.h"

#include <algorithm>

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTableWidget>
#include <QTimer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Widgets/uDropDownPicker.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Widgets/uShopBox.h"

// Set only while the modal popup runs (see FConfirm); a QPointer becomes null on its own once its
// object is destroyed.
QPointer<TfrmMenuTempStopConfirm> gfrmMenuTempStopConfirm;
QPointer<TfrmMenuTempStop> gfrmMenuTempStop;

namespace {

constexpr int32_t cWidth = 900;
constexpr int32_t cHeight = 680;
constexpr int32_t cItemRowHeight = 48;
// Nine rows of 48 px make the grid 432 px tall, so the down button's top is 204 + 432 - 32 = 604.
constexpr int32_t cItemRows = 9;
constexpr int32_t cGroupRowHeight = 36;
constexpr int32_t cScrollWidth = 32;
// Columns of the item grid: group, name, picture, tick, then the data.
constexpr int32_t cPictureColumn = 2;
constexpr int32_t cTickColumn = 3;
// Column contents: group text, name text, picture, tick, id, group name, name, an empty column,
// and group id.
constexpr int32_t cColumns = 9;
const QString cShopListTag = QStringLiteral("uMenuTempStop.WMResponsePatStoList");

void prSetPicture(TImage* image, const QString& picture)
{
    image->setResName(picture);
    image->setResDownName(picture);
}

QLabel* fnConfirmLine(QWidget* panel, const QString& text, int32_t pixelSize)
{
    QLabel* label = fnPlainLabel(panel, pixelSize);
    label->setText(text);
    return label;
}

} // namespace

TfrmMenuTempStopConfirm::TfrmMenuTempStopConfirm(QWidget* owner)
    : TfrmPopUpBase(owner)
{
    setObjectName(QStringLiteral("frmMenuTempStopConfirm"));
    // The popup is 60 px taller than the base popup, and the base OK panel is hidden.
    setFixedSize(width(), height() + 60);
    pnlOK->hide();
    Pan_SoldOut = new QWidget(pnlClient);
    Pan_SoldOut->setObjectName(QStringLiteral("Pan_SoldOut"));
    Lb_SoldOut_Menu = fnConfirmLine(Pan_SoldOut, QString(), 19);
    Lb_SoldOut_Menu->setObjectName(QStringLiteral("Lb_SoldOut_Menu"));
    Pan_SoldOutCancel = new QWidget(pnlClient);
    Pan_SoldOutCancel->setObjectName(QStringLiteral("Pan_SoldOutCancel"));
    Lb_SoldOutCancel_Menu = fnConfirmLine(Pan_SoldOutCancel, QString(), 19);
    Lb_SoldOutCancel_Menu->setObjectName(QStringLiteral("Lb_SoldOutCancel_Menu"));
}

// Both panels share one area and only one shows. With soldOutNow true the popup asks to lift the
// sold-out state; otherwise it asks to set it and adds the notes on automatic release. The
// question and note lines are new labels on each call; FConfirm builds a fresh popup for every
// question.
void TfrmMenuTempStopConfirm::prShow(const QString& name, bool soldOutNow)
{
    // The panels leave 82 px at the bottom and 2 px at the right of the popup.
    const QRect area(0, 0, width() - 2, height() - 82);
    Pan_SoldOut->setGeometry(area);
    Pan_SoldOutCancel->setGeometry(area);
    Pan_SoldOut->setVisible(!soldOutNow);
    Pan_SoldOutCancel->setVisible(soldOutNow);
    if (soldOutNow) {
        Lb_SoldOutCancel_Menu->setText(name);
        prCentreLabels(Pan_SoldOutCancel, {Lb_SoldOutCancel_Menu, fnConfirmLine(Pan_SoldOutCancel, QStringLiteral("품절해제 하시겠습니까?"), 19)});
        return;
    }
    Lb_SoldOut_Menu->setText(name);
    prCentreLabels(Pan_SoldOut, {Lb_SoldOut_Menu, fnConfirmLine(Pan_SoldOut, QStringLiteral("품절 설정 하시겠습니까?"), 19),
        fnConfirmLine(Pan_SoldOut, QStringLiteral("해당 설정은 임시품절설정으로 익일 영업 시작 시간에"), 14),
        fnConfirmLine(Pan_SoldOut, QStringLiteral("자동품절 해제됩니다."), 14),
        fnConfirmLine(Pan_SoldOut, QStringLiteral("장기간 품절은 사장님 사이트에서 메뉴 숨김으로 설정해 주세요."), 14),
        fnConfirmLine(Pan_SoldOut, QStringLiteral("※ 단, 영업시간이 24시간인 경우 익일 오전 7시에 자동 품절 해제 됩니다."), 12)});
}

TfrmMenuTempStop::TfrmMenuTempStop(QWidget* owner)
    : TShopScreenBase(owner, QStringLiteral("frmMenuTempStop"), QStringLiteral("메뉴임시품절"), QSize(cWidth, cHeight))
{
    // The popup lives on the stack for the length of the modal call only, and the global points at
    // it just for that time. Only QDialog::Accepted counts as a yes.
    FConfirm = [this](const QString& name, bool soldOutNow) {
        TfrmMenuTempStopConfirm confirm(this);
        confirm.prShow(name, soldOutNow);
        gfrmMenuTempStopConfirm = &confirm;
        const int result = fnShowPopUpModal(&confirm, this, true);
        gfrmMenuTempStopConfirm = nullptr;
        return result == QDialog::Accepted;
    };
    Img_Close = fnFixedImage(this, QStringLiteral("Img_Close"), QStringLiteral("IMG_X_CLOSE_ON"), QRect(cWidth - 56, 16, 36, 36));
    connect(Img_Close, &TImage::Click, this, &TfrmMenuTempStop::Img_CloseClick);

    Img_Menu = fnFixedImage(this, QStringLiteral("Img_Menu"), QStringLiteral("IMG_SOLDOUT_MENU_ON"), QRect(30, 76, 160, 52));
    Img_Option = fnFixedImage(this, QStringLiteral("Img_Option"), QStringLiteral("IMG_SOLDOUT_OPTION_OFF"), QRect(190, 76, 160, 52));
    connect(Img_Menu, &TImage::MouseDown, this, [this] { Img_MenuMouseDown(motMenu); });
    connect(Img_Option, &TImage::MouseDown, this, [this] { Img_MenuMouseDown(motOption); });

    auto* groupFrame = new QWidget(this);
    groupFrame->setObjectName(QStringLiteral("Sh_Group"));
    groupFrame->setAttribute(Qt::WA_StyledBackground);
    groupFrame->setStyleSheet(QStringLiteral("#Sh_Group { border: 1px solid #dddddd; background: white; }"));
    groupFrame->setGeometry(30, 144, 610, 44);
    Lb_Group = fnTextLabel(this, TMenuTempStopRules::cAllGroupsText, QRect(42, 145, 550, 42), 16);
    Lb_Group->setObjectName(QStringLiteral("Lb_Group"));
    Lb_Group->setCursor(Qt::PointingHandCursor);
    Lb_Group->installEventFilter(this);
    Img_DownCombo = fnFixedImage(this, QStringLiteral("Img_DownCombo"), QStringLiteral("IMG_SOLDOUT_DOWNCOMBO_OFF"), QRect(604, 151, 30, 30));
    // The tag is 0 while the list is closed and 1 while it is open (see prSetArrow).
    prSetImageTag(Img_DownCombo, 0);
    connect(Img_DownCombo, &TImage::MouseDown, this, &TfrmMenuTempStop::Img_DownComboMouseDown);
    Chk_SoldoutView = new QCheckBox(QStringLiteral("품절 메뉴만 보기"), this);
    Chk_SoldoutView->setObjectName(QStringLiteral("Chk_SoldoutView"));
    Chk_SoldoutView->setGeometry(664, 144, 210, 44);
    connect(Chk_SoldoutView, &QCheckBox::clicked, this, &TfrmMenuTempStop::Chk_SoldoutViewClick);

    grdSoldoutList = fnScreenGrid(this, QStringLiteral("grdSoldoutList"), cColumns, cItemRowHeight);
    // The grid is 900 - 60 - 36 = 804 px wide; after 200 + 380 + 130 = 710 px, the tick column
    // gets 94 px.
    grdSoldoutList->setGeometry(30, 204, cWidth - 60 - cScrollWidth - 4, cItemRows * cItemRowHeight);
    grdSoldoutList->setColumnWidth(0, 200);
    grdSoldoutList->setColumnWidth(1, 380);
    grdSoldoutList->setColumnWidth(cPictureColumn, 130);
    grdSoldoutList->setColumnWidth(cTickColumn, grdSoldoutList->width() - 710);
    for (int32_t column = cTickColumn + 1; column < cColumns; ++column)
        grdSoldoutList->setColumnHidden(column, true);
    grdSoldoutList->setMouseTracking(true);
    grdSoldoutList->viewport()->installEventFilter(this);
    connect(grdSoldoutList, &QTableWidget::cellClicked, this, &TfrmMenuTempStop::grdSoldoutListClickCell);
    // A change of selection re-checks the scroll buttons.
    connect(grdSoldoutList, &QTableWidget::itemSelectionChanged, this,
        [this] { prSetGridScrollImages(grdSoldoutList, cItemRows, Img_Scroll_Up, Img_Scroll_Down); });
    Img_Scroll_Up = fnStemImage(this, QStringLiteral("Img_Scroll_Up"), QStringLiteral("IMG_SCROLL_UP"),
        QRect(cWidth - 30 - cScrollWidth, 204, cScrollWidth, cScrollWidth), true);
    Img_Scroll_Down = fnStemImage(this, QStringLiteral("Img_Scroll_Down"), QStringLiteral("IMG_SCROLL_DOWN"),
        QRect(cWidth - 30 - cScrollWidth, 204 + cItemRows * cItemRowHeight - cScrollWidth, cScrollWidth, cScrollWidth), true);
    for (TImage* image : {Img_Scroll_Up, Img_Scroll_Down}) {
        image->setEnabled(false);
        connect(image, &TImage::MouseUp, this, [this] { prSetGridScrollImages(grdSoldoutList, cItemRows, Img_Scroll_Up, Img_Scroll_Down); });
    }
    connect(Img_Scroll_Up, &TImage::MouseDown, this, [this] { prScrollGrid(grdSoldoutList, cItemRows, -1); });
    connect(Img_Scroll_Down, &TImage::MouseDown, this, [this] { prScrollGrid(grdSoldoutList, cItemRows, 1); });
    // Stays hidden until prShowItems has rows to show.
    grdSoldoutList->hide();

    Pan_TempStopList = new TDropDownPicker(this);
    Pan_TempStopList->setObjectName(QStringLiteral("Pan_TempStopList"));
    Pan_TempStopList->prSetMetrics(cGroupRowHeight, 435);
    // The picker serves only the group list, so its list id is ignored.
    connect(Pan_TempStopList, &TDropDownPicker::RowChosen, this, [this](int32_t, int32_t row, const QString&) { grdTempStopClickCell(row); });
    connect(Pan_TempStopList, &TDropDownPicker::Closed, this, [this](int32_t) { prSetArrow(false); });

    // Each tab has its own timer, which captures the tab it loads.
    tmMenu = fnTabTimer(motMenu);
    tmOption = fnTabTimer(motOption);
    TShopBoxOptions box;
    box.FPlace = QRect(cWidth - 56 - 20 - 260, 16, 260, 40);
    box.FListHeight = 183;
    box.FScrollStem = QStringLiteral("IMG_SCROLL");
    box.FScrollDisabledAtStart = true;
    // Six pixels wider than fnShopNameWidth gives.
    box.FNameWidth = [](const QString& name) { return fnShopNameWidth(name) - 2 + 8; };
    box.FLoad = [this] { prLoadTab(); };
    // Another shop's lists are never shown, or changed, under this one's
    // number.
    box.FReset = [this] {
        Pan_TempStopList->prClose();
        FRules.prReset();
        FRows.clear();
        Lb_Group->setText(FRules.fnGroupText());
        // The grid is emptied and hidden along with FRows, so no stale row can be pressed.
        grdSoldoutList->clearContents();
        grdSoldoutList->hide();
    };
    prStartShops(std::move(box), cShopListTag, owner);
    fnCloseListsOnOutsidePress();
}

QTimer* TfrmMenuTempStop::fnTabTimer(TMenuOptionTap tab)
{
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(1);
    // The tab's two lists are posted in fnTabLists order through ShowProgress's two callbacks, the
    // same pattern as the holiday screen.
    connect(timer, &QTimer::timeout, this, [this, tab] {
        const std::array<TSoldOutList, 2> lists = TMenuTempStopRules::fnTabLists(tab);
        const auto post = [this](TSoldOutList list) {
            prPostRequest(TMenuTempStopRules::fnListRequest(list, PatStoNo()), TMenuTempStopRules::fnListUrl(list),
                TMenuTempStopRules::fnListMessage(list));
        };
        ShowProgress(true, [post, lists] { post(lists.at(0)); }, [post, lists] { post(lists.at(1)); });
    });
    return timer;
}

void TfrmMenuTempStop::prLoadTab()
{
    (FRules.Tab() == motMenu ? tmMenu : tmOption)->start();
}

bool TfrmMenuTempStop::eventFilter(QObject* watched, QEvent* event)
{
    // A left press on the group label works like a press on its arrow.
    if (watched == Lb_Group && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        Img_DownComboMouseDown();
    if (grdSoldoutList && watched == grdSoldoutList->viewport() && event->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // Shows the pointing hand only over the picture column, the one that takes presses.
        grdSoldoutList->viewport()->setCursor(grdSoldoutList->columnAt(at.x()) == cPictureColumn ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    return TShopScreenBase::eventFilter(watched, event);
}

bool TfrmMenuTempStop::fnResponse(int msg, const QString& reply)
{
    // Maps the message back to its list kind; a message of no list is left to the base.
    const std::optional<TSoldOutList> list = TMenuTempStopRules::fnListOfMessage(msg);
    if (!list)
        return false;
    const bool items = *list == slMenus || *list == slOptions;
    // Redraws only when the read replaced the list. A group reply redraws only when the groups
    // were rebuilt, and prShowGroups redraws the items too.
    if (FRules.fnReadList(*list, reply) == TMenuTempStopRules::roReplaced) {
        if (items)
            prShowItems();
        else if (FRules.fnRebuildGroups())
            prShowGroups();
    }
    // The items' reply is the last of a load.
    if (items)
        ShowProgress(false);
    return true;
}

void TfrmMenuTempStop::WMResponseError(int failedMsg)
{
    // A failed group list leaves the spinner to the item reply; a failed item list closes it.
    if (failedMsg == WM_RESPONSEMENULIST || failedMsg == WM_RESPONSEOPTIONLIST)
        ShowProgress(false);
}

void TfrmMenuTempStop::prShowTabs()
{
    const bool menus = FRules.Tab() == motMenu;
    prSetPicture(Img_Menu, menus ? QStringLiteral("IMG_SOLDOUT_MENU_ON") : QStringLiteral("IMG_SOLDOUT_MENU_OFF"));
    prSetPicture(Img_Option, menus ? QStringLiteral("IMG_SOLDOUT_OPTION_OFF") : QStringLiteral("IMG_SOLDOUT_OPTION_ON"));
}

void TfrmMenuTempStop::prShowGroups()
{
    Lb_Group->setText(FRules.fnGroupText());
    prShowItems();
}

// No rows (nullopt) empties and hides the grid and leaves FRows empty, so every click is rejected.
// Otherwise FRows takes the rows and the grid scrolls back to the top.
void TfrmMenuTempStop::prShowItems()
{
    const std::optional<std::vector<TSoldOutItemRow>> rows = FRules.fnItemRows();
    grdSoldoutList->clearContents();
    FRows.clear();
    if (!rows) {
        grdSoldoutList->setRowCount(0);
        grdSoldoutList->hide();
        return;
    }
    FRows = *rows;
    grdSoldoutList->setRowCount(std::max<int32_t>(1, static_cast<int32_t>(FRows.size())));
    grdSoldoutList->scrollToTop();
    for (size_t index = 0; index < FRows.size(); ++index) {
        const TSoldOutItemRow& row = FRows.at(index);
        const int32_t gridRow = static_cast<int32_t>(index);
        const QStringList texts{row.FGroupText, row.FNameText, QString(), QString(), row.FId, row.FGroupName, row.FName, QString(),
            row.FGroupId};
        for (int32_t column = 0; column < texts.size(); ++column) {
            auto* item = new QTableWidgetItem(texts.at(column));
            // The text columns get a tooltip: the cell's own full name in bold, then "(group)
            // name". For example, group "Drinks" and name "Cola" in column 1 give
            // "<b>Cola</b><br>(Drinks) Cola". The names are HTML-escaped, so & or < shows as text.
            if (column < cPictureColumn)
                item->setToolTip(QStringLiteral("<b>%1</b><br>(%2) %3")
                                     .arg((column == 0 ? row.FGroupName : row.FName).toHtmlEscaped(), row.FGroupName.toHtmlEscaped(),
                                         row.FName.toHtmlEscaped()));
            grdSoldoutList->setItem(gridRow, column, item);
        }
        prShowMark(gridRow, row.FMark);
    }
    grdSoldoutList->show();
    prSetGridScrollImages(grdSoldoutList, cItemRows, Img_Scroll_Up, Img_Scroll_Down);
}

// smNone clears the picture and the tick, leaving a row that cannot be toggled. smSoldOut shows
// the cancel picture with a checked tick; any other mark shows the sold-out picture, unchecked.
// The tick is what the click handler reads to pick the direction.
void TfrmMenuTempStop::prShowMark(int32_t row, TSoldOutMark mark)
{
    QTableWidgetItem* picture = grdSoldoutList->item(row, cPictureColumn);
    QTableWidgetItem* tick = grdSoldoutList->item(row, cTickColumn);
    if (mark == smNone) {
        picture->setData(Qt::DecorationRole, QVariant());
        tick->setData(Qt::CheckStateRole, QVariant());
        return;
    }
    const bool soldOut = mark == smSoldOut;
    picture->setData(Qt::DecorationRole,
        QPixmap(soldOut ? QStringLiteral(":/images/IMG_SOLDOUT_CANCEL") : QStringLiteral(":/images/IMG_SOLDOUT")));
    tick->setData(Qt::CheckStateRole, soldOut ? Qt::Checked : Qt::Unchecked);
}

void TfrmMenuTempStop::prSetArrow(bool open)
{
    prSetPicture(Img_DownCombo, open ? QStringLiteral("IMG_SOLDOUT_UPCOMBO_OFF") : QStringLiteral("IMG_SOLDOUT_DOWNCOMBO_OFF"));
    prSetImageTag(Img_DownCombo, open ? 1 : 0);
}

void TfrmMenuTempStop::Img_MenuMouseDown(TMenuOptionTap tab)
{
    // The former tab's rows go before the new loads: should those fail, a
    // press would send one tab's id as the other's kind.
    if (tab != FRules.Tab()) {
        FRules.prSwitchTab(tab);
        prShowItems();
    }
    prShowTabs();
    // Loads even when the tab is unchanged, which refreshes the current tab.
    prLoadTab();
}

void TfrmMenuTempStop::Img_DownComboMouseDown()
{
    // A press while the list is open only closes it; an empty group list opens nothing.
    if (Pan_TempStopList->Owner() != TDropDownPicker::cNoOwner) {
        Pan_TempStopList->prClose();
        return;
    }
    QStringList names;
    for (const TSoldOutGroupRow& group : FRules.GroupRows())
        names.append(group.FName);
    if (names.isEmpty())
        return;
    const QWidget* frame = findChild<QWidget*>(QStringLiteral("Sh_Group"));
    const int32_t selected = std::max<int32_t>(0, static_cast<int32_t>(names.indexOf(Lb_Group->text())));
    Pan_TempStopList->prOpen(0, names, selected, 0, frame->geometry(), false, {Lb_Group, Img_DownCombo});
    prSetArrow(true);
}

// The row indexes GroupRows in the order the list was filled.
void TfrmMenuTempStop::grdTempStopClickCell(int32_t row)
{
    FRules.prChooseGroup(row);
    Lb_Group->setText(FRules.fnGroupText());
    prShowItems();
}

void TfrmMenuTempStop::Chk_SoldoutViewClick()
{
    FRules.prSetSoldOutDiv(Chk_SoldoutView->isChecked());
    prShowItems();
}

void TfrmMenuTempStop::grdSoldoutListClickCell(int32_t row, int32_t column)
{
    // Only the picture column of a row that has a mark counts; the blank row of an empty list lies
    // beyond FRows.
    if (column != cPictureColumn || row < 0 || row >= static_cast<int32_t>(FRows.size()) || FRows.at(static_cast<size_t>(row)).FMark == smNone)
        return;
    const TSoldOutItemRow item = FRows.at(static_cast<size_t>(row));
    const bool soldOutNow = grdSoldoutList->item(row, cTickColumn)->checkState() == Qt::Checked;
    // Nothing changes when FConfirm is unset or the user declines.
    if (!FConfirm || !FConfirm(fnConfirmName(item.FName), soldOutNow))
        return;
    // The request asks for the opposite of the current state; when it fails, the row keeps its
    // mark.
    if (!FRules.SetSoldOutMenu(item, !soldOutNow, PatStoNo(), gBizRegNo.fnGet(), FSendRequest))
        return;
    // Flips the mark locally without reloading the list: a sold-out row becomes smOnSale, and an
    // on-sale row becomes smSoldOut.
    FRows.at(static_cast<size_t>(row)).FMark = soldOutNow ? smOnSale : smSoldOut;
    prShowMark(row, FRows.at(static_cast<size_t>(row)).FMark);
}

void TfrmMenuTempStop::Img_CloseClick()
{
    close();
}
