#include "uDeliAgencyLogisAll.h"

#include <array>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>

#include "Agent/Common/uGlobal.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Shop/uDeliAgencyLogisRules.h"

namespace {

constexpr int cWidth = 440;
constexpr int cGrownHeight = 403;
constexpr int cNormalHeight = 303;
constexpr int cShopRows = 5;
enum TShopColumn { scCheck, scShop, scAuthCode, scTelNo, scBizRegNo, scCount };
const QString cEditStyle = QStringLiteral("QLineEdit { border: 1px solid #C8C8C8; padding: 0 8px; font-size: 17px; }"
                                          "QLineEdit:focus { border: 2px solid #FB521C; background: #FFF6F2; }"
                                          "QLineEdit:disabled { background: #F2F2F2; color: #808080; }");

QPixmap fnShopCheckPicture(bool AChecked)
{
    prInitFormImages();
    return QPixmap(AChecked ? QStringLiteral(":/images/IMG_LOGISALL_SHOP_CHECK_ON")
                            : QStringLiteral(":/images/IMG_LOGISALL_SHOP_CHECK_OFF"));
}

void prScrollGrid(QTableWidget* AGrid, int ARows, int AStep)
{
    const int top = AGrid->rowAt(0);
    if (AStep > 0 && top >= AGrid->rowCount() - ARows)
        return;
    AGrid->verticalScrollBar()->setValue(AGrid->verticalScrollBar()->value() + AStep);
}

// QLineEdit's own default: no limit.
constexpr int cNoTypingLimit = 32767;

} // namespace

TAuthCodeEdit::TAuthCodeEdit(QWidget* AParent)
    : QLineEdit(AParent)
{
}

void TAuthCodeEdit::prPasteFiltered(const QString& AText)
{
    const QString code = fnPastedAuthCode(AText, maxLength());
    if (code.isEmpty())
        return;
    setText(code);
    end(false);
}

void TAuthCodeEdit::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->matches(QKeySequence::Paste)) {
        prPasteFiltered(QApplication::clipboard()->text());
        return;
    }
    QLineEdit::keyPressEvent(AEvent);
}

void TAuthCodeEdit::contextMenuEvent(QContextMenuEvent* AEvent)
{
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's own paste would take the clipboard as it stands.
    if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        paste->disconnect();
        connect(paste, &QAction::triggered, this, [this] { prPasteFiltered(QApplication::clipboard()->text()); });
    }
    menu->popup(AEvent->globalPos());
}

TfrmDeliAgencyLogisAll::TfrmDeliAgencyLogisAll(QWidget* AParent)
    : QWidget(AParent)
    , FSend([](const QString& url, const QString& request, QString& reply) { return fnSendJSonObject(url, request, reply); })
{
    setObjectName(QStringLiteral("frmDeliAgencyLogisAll"));
    FPages = new QStackedWidget(this);
    FPages->setGeometry(0, 0, cWidth, cGrownHeight);

    Pan_DeliAgencyLogisAll1 = fnWhitePanel(FPages);
    Pan_DeliAgencyLogisAll1->setObjectName(QStringLiteral("Pan_DeliAgencyLogisAll1"));
    fnTextLabel(Pan_DeliAgencyLogisAll1, QStringLiteral("사업자번호"), QRect(0, 10, 120, 40), 16);
    Edt_BizRegNo = new QLineEdit(Pan_DeliAgencyLogisAll1);
    Edt_BizRegNo->setObjectName(QStringLiteral("Edt_BizRegNo"));
    Edt_BizRegNo->setGeometry(120, 10, 300, 44);
    Edt_BizRegNo->setEnabled(false);
    Edt_BizRegNo->setStyleSheet(cEditStyle);
    fnTextLabel(Pan_DeliAgencyLogisAll1, QStringLiteral("인증코드"), QRect(0, 70, 120, 40), 16);
    Edt_AuthCode = new TAuthCodeEdit(Pan_DeliAgencyLogisAll1);
    Edt_AuthCode->setObjectName(QStringLiteral("Edt_AuthCode"));
    Edt_AuthCode->setGeometry(120, 70, 300, 44);
    Edt_AuthCode->setStyleSheet(cEditStyle);
    connect(Edt_AuthCode, &QLineEdit::textEdited, this, [this](const QString& AText) {
        // The box keeps its letters upper case as they are typed.
        if (AText != AText.toUpper()) {
            const int caret = Edt_AuthCode->cursorPosition();
            Edt_AuthCode->setText(AText.toUpper());
            Edt_AuthCode->setCursorPosition(caret);
        }
    });
    connect(Edt_AuthCode, &QLineEdit::textChanged, this, [this] { prSetSearchEnabled(); });
    Img_Paste = fnStemImage(Pan_DeliAgencyLogisAll1, QStringLiteral("Img_Paste"), QStringLiteral("IMG_LOGISALL_PASTE"),
                            QRect(120, 126, 145, 48));
    Img_LogisAllSearch = fnStemImage(Pan_DeliAgencyLogisAll1, QStringLiteral("Img_LogisAllSearch"),
                                     QStringLiteral("IMG_LOGISALL_SEARCH"), QRect(275, 126, 145, 48), true);
    QLabel* hint = fnTextLabel(Pan_DeliAgencyLogisAll1,
                               QStringLiteral("· 배달대행사 프로그램에서 인증코드 복사 후 붙여넣기 버튼을 눌러주세요."),
                               QRect(0, 190, cWidth, 44), 13);
    hint->setWordWrap(true);
    connect(Img_Paste, &TImage::Click, this, &TfrmDeliAgencyLogisAll::Img_PasteClick);
    connect(Img_LogisAllSearch, &TImage::Click, this, &TfrmDeliAgencyLogisAll::Img_LogisAllSearchClick);

    Pan_DeliAgencyLogisAll2 = fnWhitePanel(FPages);
    Pan_DeliAgencyLogisAll2->setObjectName(QStringLiteral("Pan_DeliAgencyLogisAll2"));
    fnTextLabel(Pan_DeliAgencyLogisAll2, QStringLiteral("연동 가게정보 선택"), QRect(0, 4, 300, 36), 18);
    grdShopList = new QTableWidget(0, scCount, Pan_DeliAgencyLogisAll2);
    grdShopList->setObjectName(QStringLiteral("grdShopList"));
    grdShopList->setGeometry(0, 44, cWidth - 50, 5 * 60);
    grdShopList->horizontalHeader()->hide();
    grdShopList->verticalHeader()->hide();
    grdShopList->verticalHeader()->setDefaultSectionSize(60);
    grdShopList->setColumnWidth(scCheck, 44);
    grdShopList->setIconSize(QSize(24, 24));
    grdShopList->horizontalHeader()->setStretchLastSection(false);
    grdShopList->setColumnWidth(scShop, cWidth - 50 - 46);
    for (int column : {scAuthCode, scTelNo, scBizRegNo})
        grdShopList->setColumnHidden(column, true);
    grdShopList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdShopList->setSelectionMode(QAbstractItemView::NoSelection);
    grdShopList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdShopList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdShopList->setWordWrap(true);
    connect(grdShopList, &QTableWidget::cellClicked, this, [this](int ARow, int) { grdShopListClick(ARow); });
    Img_ShopUp = fnStemImage(Pan_DeliAgencyLogisAll2, QStringLiteral("Img_ShopUp"), QStringLiteral("IMG_SMALL_SCROLL_UP"),
                             QRect(cWidth - 44, 44, 44, 44), true);
    Img_ShopDown = fnStemImage(Pan_DeliAgencyLogisAll2, QStringLiteral("Img_ShopDown"),
                               QStringLiteral("IMG_SMALL_SCROLL_DOWN"), QRect(cWidth - 44, 300, 44, 44), true);
    connect(Img_ShopUp, &TImage::Click, this, [this] { prScrollGrid(grdShopList, cShopRows, -1); });
    connect(Img_ShopDown, &TImage::Click, this, [this] { prScrollGrid(grdShopList, cShopRows, 1); });
    Img_Backward = fnStemImage(Pan_DeliAgencyLogisAll2, QStringLiteral("Img_Backward"),
                               QStringLiteral("IMG_LOGISALL_BACKWARD"), QRect(cWidth - 100, 0, 100, 40));
    connect(Img_Backward, &TImage::Click, this, &TfrmDeliAgencyLogisAll::Img_BackwardClick);

    FPages->addWidget(Pan_DeliAgencyLogisAll1);
    FPages->addWidget(Pan_DeliAgencyLogisAll2);
    resize(cWidth, cGrownHeight);
}

void TfrmDeliAgencyLogisAll::prApplyMaxLength()
{
    // The limit is for typing and searching: a stored code is shown whole,
    // and the box cuts its text to any limit it is given.
    if (FStep == 3)
        Edt_AuthCode->setMaxLength(cNoTypingLimit);
    else if (SelectDeliAgent)
        Edt_AuthCode->setMaxLength(fnAuthCodeMaxLength(SelectDeliAgent->DeliveryCode));
}

void TfrmDeliAgencyLogisAll::InitForm()
{
    FPages->setCurrentWidget(Pan_DeliAgencyLogisAll1);
    FStep = 1;
    Edt_BizRegNo->setText(fnBizRegNoShown(gBizRegNo.fnGet()));
    FMappingShopList.clear();
    grdShopList->setRowCount(0);
    prApplyMaxLength();
    Edt_AuthCode->clear();
}

void TfrmDeliAgencyLogisAll::showEvent(QShowEvent* AEvent)
{
    prApplyMaxLength();
    QWidget::showEvent(AEvent);
}

void TfrmDeliAgencyLogisAll::SetStep(int32_t AValue)
{
    FStep = AValue;
    prApplyMaxLength();
    const bool readOnly = AValue == 3;
    Edt_AuthCode->setEnabled(!readOnly);
    Img_Paste->setVisible(!readOnly);
    prSetSearchEnabled();
}

void TfrmDeliAgencyLogisAll::prSetSearchEnabled()
{
    Img_LogisAllSearch->setEnabled(FStep != 3 && !Edt_AuthCode->text().trimmed().isEmpty());
}

void TfrmDeliAgencyLogisAll::Img_PasteClick()
{
    const QString text = QApplication::clipboard()->text().trimmed();
    if (text.isEmpty())
        return;
    Edt_AuthCode->setText(fnPastedAuthCode(text, Edt_AuthCode->maxLength()));
    Edt_AuthCode->setFocus();
    Edt_AuthCode->end(false);
}

void TfrmDeliAgencyLogisAll::prMessage(QWidget* ASender, const QString& AMessage)
{
    if (MessageProc)
        MessageProc(ASender, AMessage);
}

void TfrmDeliAgencyLogisAll::prSetParentHeight(int32_t AHeight)
{
    if (QWidget* panel = parentWidget(); panel && !panel->isWindow()) {
        panel->resize(panel->width(), AHeight);
        resize(width(), AHeight);
    }
}

void TfrmDeliAgencyLogisAll::Img_LogisAllSearchClick()
{
    switch (fnCheckAuthSearch(Edt_BizRegNo->text(), Edt_AuthCode->text(), Edt_AuthCode->maxLength())) {
    case ascBizRegNo: prMessage(Edt_BizRegNo, cLogisBizRegNoCheckText); return;
    case ascAuthCode: prMessage(Edt_AuthCode, cLogisAuthCodeCheckText); return;
    case ascOk: break;
    }
    if (!RequestDeliAgentShopList(FSend, SelectDeliAgent.get(), Edt_AuthCode->text().trimmed(), FMappingShopList)) {
        prMessage(nullptr, cLogisNoShopText);
        return;
    }
    prSetParentHeight(cGrownHeight);
    prShowShops();
    grdShopListClick(0);
    FPages->setCurrentWidget(Pan_DeliAgencyLogisAll2);
    FStep = 2;
    if (EnableUnlinkLinkButtonProc)
        EnableUnlinkLinkButtonProc();
}

void TfrmDeliAgencyLogisAll::prShowShops()
{
    grdShopList->setRowCount(static_cast<int>(FMappingShopList.size()));
    for (int row = 0; row < grdShopList->rowCount(); ++row) {
        const TMappingShop& shop = FMappingShopList[row];
        const std::array<QString, scCount> cells{QString(), fnMappingShopText(shop), shop.AutoCode, shop.TelNo,
                                                 shop.BizRegNo};
        for (int column = 0; column < scCount; ++column)
            grdShopList->setItem(row, column, new QTableWidgetItem(cells[static_cast<size_t>(column)]));
    }
    grdShopList->resizeRowsToContents();
}

void TfrmDeliAgencyLogisAll::prCheckRow(int32_t ARow)
{
    for (int row = 0; row < grdShopList->rowCount(); ++row) {
        QTableWidgetItem* check = grdShopList->item(row, scCheck);
        const bool checked = row == ARow;
        check->setData(Qt::DecorationRole, fnShopCheckPicture(checked));
    }
}

void TfrmDeliAgencyLogisAll::grdShopListClick(int32_t ARow)
{
    if (ARow < 0 || ARow >= grdShopList->rowCount())
        return;
    prCheckRow(ARow);
    if (SelectDeliAgent)
        SelectDeliAgent->AuthCode = grdShopList->item(ARow, scAuthCode)->text();
}

void TfrmDeliAgencyLogisAll::Img_BackwardClick()
{
    prSetParentHeight(cNormalHeight);
    FPages->setCurrentWidget(Pan_DeliAgencyLogisAll1);
    FStep = 1;
    if (EnableUnlinkLinkButtonProc)
        EnableUnlinkLinkButtonProc();
}
