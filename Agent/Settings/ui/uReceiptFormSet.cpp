/*
 * Builds the receipt-form editor: order-kind and receipt-kind buttons on top, a scrollable column
 * of preview pictures on the left, a paged, scrollable settings box on the right, and
 * Reset/Save/Cancel below. Its state is kept in FEditor. A button press calls an FEditor method,
 * then prShowEditorState redraws latches, enabled states and the current page from it, and
 * BuildPreview rebuilds the preview from fnPreview. Both boxes hide their scroll bars and scroll
 * only through arrow buttons and the mouse wheel, which eventFilter catches on their viewports.
 */
#include "uReceiptFormSet.h"

#include <algorithm>

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QWheelEvent>

#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uQXImage.h"

// Outside any namespace, as the resource system requires.
static void prInitReceiptFormImages()
{
    // The static local runs the resource registration once, however many dialogs are opened.
    static const bool registered = [] {
        Q_INIT_RESOURCE(uReceiptFormImages);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

constexpr int cFormWidth = 951;
constexpr int cFormHeight = 649;
// One page of the settings box, and the height of both boxes.
constexpr int cSettingsPage = 413;
// The preview moves 64 px per step, while the settings box moves a whole 413 px page.
constexpr int cPreviewStep = 64;
constexpr int cPreviewStripLeft = 13;
constexpr int cRowHeight = 40;
constexpr int cPageWidth = 470;
// Latching groups among the controls of one parent.
constexpr int32_t cFirstGroup = 1;
constexpr int32_t cSecondGroup = 2;

const QColor cTitleBack(0x3A, 0x2F, 0x2D);

const char* const cSizeNames[] { "BTN_SIZE_LARGE", "BTN_SIZE_MEDIUM", "BTN_SIZE_SMALL" };
const char* const cWeightNames[] { "BTN_FONT_NORMAL", "BTN_FONT_BOLD" };
const char* const cUnitNames[] { "BTN_PRINT_UNIT_ORDER", "BTN_PRINT_UNIT_MENUGROUP", "BTN_PRINT_UNIT_MENU" };

QLabel* fnLabel(QWidget* parent, const QString& text, int pixelSize, bool bold, QRect at)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setGeometry(at);
    return label;
}

// A button whose pictures are "<name>_OFF" and, latched or pressed,
// "<name>_ON"; group 0 for a plain push button.
TImage* fnButton(QWidget* parent, const QString& name, int32_t group, QPoint at)
{
    auto* button = new TImage(parent);
    button->setResName(name + QStringLiteral("_OFF"));
    button->setResDownName(name + QStringLiteral("_ON"));
    if (group != 0) {
        // The editor decides what is latched; a press on a latched button
        // may release it until the editor's state is shown again.
        button->setAllowAllUp(true);
        button->setGroupIndex(group);
    }
    button->move(at);
    // Each button takes its picture's size hint, so positions computed from widths below depend on
    // the pictures.
    button->resize(button->sizeHint());
    return button;
}

QString fnUtf8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TfrmReceiptFormSet::TfrmReceiptFormSet(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    // The images are registered before any control loads a picture.
    prInitReceiptFormImages();
    setWindowTitle(QStringLiteral("주문전표 설정"));
    setFixedSize(cFormWidth, cFormHeight);
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, Qt::white);
    setPalette(back);

    auto* title = fnLabel(this, windowTitle(), 18, true, QRect(0, 0, cFormWidth, 48));
    title->setAlignment(Qt::AlignCenter);
    title->setAutoFillBackground(true);
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::Window, cTitleBack);
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(titlePalette);

    // The controls must exist before InitButtonImages, prShowEditorState and BuildPreview touch
    // them.
    prBuildTopBar();
    prBuildPreviewBox();
    prBuildSettingsBox();
    prBuildBottomBar();
    prSetFormStyle(this);
    InitButtonImages();
    prShowEditorState();
    BuildPreview();
}

TfrmReceiptFormSet::~TfrmReceiptFormSet()
{
    ClearPreviewImages();
}

void TfrmReceiptFormSet::prBuildTopBar()
{
    fnLabel(this, QStringLiteral("주문전표 미리보기"), 14, true, QRect(20, 54, 300, 22));
    fnLabel(this, QStringLiteral("주문전표 설정하기"), 14, true, QRect(400, 54, 300, 22));
    auto* orderKinds = new QWidget(this);
    orderKinds->setGeometry(20, 78, 310, 42);
    Img_Delivery = fnButton(orderKinds, QStringLiteral("BTN_ORD_DELIVERY"), cFirstGroup, QPoint(0, 0));
    Img_Package = fnButton(orderKinds, QStringLiteral("BTN_ORD_PACK"), cFirstGroup, QPoint(102, 0));
    Img_ShopMeal = fnButton(orderKinds, QStringLiteral("BTN_ORD_SHOPMEAL"), cFirstGroup, QPoint(204, 0));
    auto* receiptKinds = new QWidget(this);
    receiptKinds->setGeometry(400, 78, 420, 42);
    Img_Receipt_Cust = fnButton(receiptKinds, QStringLiteral("BTN_RECEIPT_CUSTOMER"), cFirstGroup, QPoint(0, 0));
    Img_Receipt_Shop = fnButton(receiptKinds, QStringLiteral("BTN_RECEIPT_SHOP"), cFirstGroup, QPoint(102, 0));
    Img_Kitchen_Order = fnButton(receiptKinds, QStringLiteral("BTN_RECEIPT_KITCHEN"), cFirstGroup, QPoint(204, 0));
    Img_Exchange_Voucher = fnButton(receiptKinds, QStringLiteral("BTN_RECEIPT_EXCHANGE"), cFirstGroup, QPoint(306, 0));

    const std::pair<TImage*, TReceiptOrderKind> orderButtons[] { { Img_Delivery, okDelivery },
        { Img_Package, okPackaging }, { Img_ShopMeal, okShopMeal } };
    // The init-capture copies the structured binding's value into the lambda.
    for (const auto& [button, kind] : orderButtons)
        connect(button, &TImage::MouseDown, this, [this, kind = kind] { prOrderKindDown(kind); });
    const std::pair<TImage*, TReceiptKind> receiptButtons[] { { Img_Receipt_Cust, rkCustomer },
        { Img_Receipt_Shop, rkShop }, { Img_Kitchen_Order, rkKitchen }, { Img_Exchange_Voucher, rkExchange } };
    for (const auto& [button, kind] : receiptButtons)
        connect(button, &TImage::MouseDown, this, [this, kind = kind] { prReceiptKindDown(kind); });
}

void TfrmReceiptFormSet::prBuildPreviewBox()
{
    Sb_ReceiptFormPreview = new QScrollArea(this);
    Sb_ReceiptFormPreview->setGeometry(20, 130, 330, cSettingsPage);
    Sb_ReceiptFormPreview->setFrameShape(QFrame::NoFrame);
    Sb_ReceiptFormPreview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Sb_ReceiptFormPreview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Pnl_Preview = new QWidget;
    Pnl_Preview->setAutoFillBackground(true);
    QPalette grey = Pnl_Preview->palette();
    grey.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE));
    Pnl_Preview->setPalette(grey);
    // Starts at cPreviewMinHeight; BuildPreview resizes it to the stack's height.
    Pnl_Preview->resize(330, cPreviewMinHeight);
    Shp_PreviewBack = new QFrame(Pnl_Preview);
    Shp_PreviewBack->setFrameShape(QFrame::Box);
    Shp_PreviewBack->setStyleSheet(QStringLiteral("QFrame { background: white; border: 1px solid #cccccc; }"));
    Sb_ReceiptFormPreview->setWidget(Pnl_Preview);
    // Wheel events on the viewport go to eventFilter, which scrolls by this screen's steps instead
    // of the scroll area's own.
    Sb_ReceiptFormPreview->viewport()->installEventFilter(this);

    Img_Preview_Scroll_Up = fnButton(this, QStringLiteral("IMG_SCROLL_UP"), 0, QPoint(354, 130));
    Img_Preview_Scroll_Down = fnButton(this, QStringLiteral("IMG_SCROLL_DOWN"), 0, QPoint(354, 130 + cSettingsPage - 30));
    connect(Img_Preview_Scroll_Up, &TImage::MouseDown, this, [this] { prScrollPreview(false); });
    connect(Img_Preview_Scroll_Down, &TImage::MouseDown, this, [this] { prScrollPreview(true); });
    // The arrows' enabled states are updated on release, after the press has scrolled.
    connect(Img_Preview_Scroll_Up, &TImage::MouseUp, this, &TfrmReceiptFormSet::SetPreviewScrollButtons);
    connect(Img_Preview_Scroll_Down, &TImage::MouseUp, this, &TfrmReceiptFormSet::SetPreviewScrollButtons);
}

void TfrmReceiptFormSet::prBuildSettingsBox()
{
    Sb_ReceiptFormSet = new QScrollArea(this);
    Sb_ReceiptFormSet->setGeometry(410, 130, cPageWidth, cSettingsPage);
    Sb_ReceiptFormSet->setFrameShape(QFrame::NoFrame);
    Sb_ReceiptFormSet->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Sb_ReceiptFormSet->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Pc_ReceiptFormSet = new QStackedWidget;
    int height = 0;
    // Pages are added in TReceiptKind order, so a stack index equals the receipt kind passed to
    // setCurrentIndex.
    for (int page = rkCustomer; page <= rkExchange; ++page) {
        QWidget* widget = fnBuildPage(TReceiptKind(page));
        height = std::max(height, widget->height());
        Pc_ReceiptFormSet->addWidget(widget);
    }
    // Every page shares the tallest page's height; with a tallest page of 500 px, the box scrolls
    // from 0 to 87 px.
    Pc_ReceiptFormSet->setFixedSize(cPageWidth, height);
    Sb_ReceiptFormSet->setWidget(Pc_ReceiptFormSet);
    Sb_ReceiptFormSet->viewport()->installEventFilter(this);

    Img_Settings_Scroll_Up = fnButton(this, QStringLiteral("IMG_SCROLL_UP"), 0, QPoint(890, 130));
    Img_Settings_Scroll_Down = fnButton(this, QStringLiteral("IMG_SCROLL_DOWN"), 0, QPoint(890, 130 + cSettingsPage - 30));
    connect(Img_Settings_Scroll_Up, &TImage::MouseDown, this, [this] { prScrollSettings(false); });
    connect(Img_Settings_Scroll_Down, &TImage::MouseDown, this, [this] { prScrollSettings(true); });
    connect(Img_Settings_Scroll_Up, &TImage::MouseUp, this, &TfrmReceiptFormSet::SetSettingScrollButtons);
    connect(Img_Settings_Scroll_Down, &TImage::MouseUp, this, &TfrmReceiptFormSet::SetSettingScrollButtons);
}

QWidget* TfrmReceiptFormSet::fnBuildPage(TReceiptKind APage)
{
    auto* page = new QWidget;
    int top = 0;
    // section places a heading at the current top and moves top down one row.
    const auto section = [page, &top](const QString& text) {
        fnLabel(page, text, 15, true, QRect(0, top + 8, cPageWidth, 24));
        top += cRowHeight;
    };
    // Only the exchange page starts with the print-unit row.
    if (APage == rkExchange) {
        section(QStringLiteral("메뉴 교환권 출력 단위"));
        auto* row = new QWidget(page);
        row->setGeometry(0, top, cPageWidth, cRowHeight);
        fnLabel(row, QStringLiteral("출력 단위 설정"), 13, false, QRect(10, 8, 110, 24));
        int left = 120;
        for (std::size_t unit = 0; unit < FUnitButtons.size(); ++unit) {
            FUnitButtons[unit] = fnButton(row, fnUtf8(cUnitNames[unit]), cFirstGroup, QPoint(left, 4));
            // Buttons are packed left to right by each picture's width, with a 6 px gap.
            left += FUnitButtons[unit]->width() + 6;
            connect(FUnitButtons[unit], &TImage::MouseDown, this, [this, unit] {
                // The button index is cast to TPrintOutUnit, so cUnitNames must list the units in
                // that enum's order.
                FEditor.prClickUnit(TPrintOutUnit(unit));
                prPageClicked();
            });
        }
        top += cRowHeight;
    }
    section(QStringLiteral("주문전표 글자 크기 및 굵기 설정"));
    for (std::size_t index = 0; index < cFormatRows.size(); ++index) {
        // FRowControls is indexed by the row's place in cFormatRows across all pages, so it uses
        // the same numbers as FEditor's rows.
        if (cFormatRows[index].FPage != APage)
            continue;
        TRowControls& row = FRowControls[index];
        row.FPanel = new QWidget(page);
        row.FPanel->setGeometry(0, top, cPageWidth, cRowHeight);
        row.FLabel = fnLabel(row.FPanel, fnUtf8(cFormatRows[index].FLabel), 13, false, QRect(10, 8, 110, 24));
        for (std::size_t size = 0; size < row.FSize.size(); ++size) {
            // Size buttons sit 56 px apart from x=130 in the first group and weight buttons in the
            // second, so a size and a weight can each stay latched in the same panel.
            row.FSize[size] = fnButton(row.FPanel, fnUtf8(cSizeNames[size]), cFirstGroup, QPoint(130 + 56 * int(size), 5));
            connect(row.FSize[size], &TImage::MouseDown, this, [this, index, size] {
                FEditor.prClickSize(index, TSizeButton(size));
                prPageClicked();
            });
        }
        for (std::size_t weight = 0; weight < row.FWeight.size(); ++weight) {
            row.FWeight[weight]
                = fnButton(row.FPanel, fnUtf8(cWeightNames[weight]), cSecondGroup, QPoint(310 + 56 * int(weight), 5));
            connect(row.FWeight[weight], &TImage::MouseDown, this, [this, index, weight] {
                FEditor.prClickWeight(index, TWeightButton(weight));
                prPageClicked();
            });
        }
        top += cRowHeight;
    }
    section(QStringLiteral("항목 노출 여부 설정"));
    for (std::size_t index = 0; index < cFormatSwitches.size(); ++index) {
        if (cFormatSwitches[index].FPage != APage)
            continue;
        TSwitchControls& item = FSwitchControls[index];
        auto* base = new QLabel(page);
        // The switch pictures are the printer screens' ones, drawn larger:
        // the track and its halves keep this screen's size.
        base->setPixmap(QPixmap(QStringLiteral(":/images/IMG_ON_OFF_BASE")));
        base->setScaledContents(true);
        base->setGeometry(10, top + 5, 84, 30);
        // The off button sits on the left half and the on button on the right, each resized to
        // 40×26 inside the 84×30 track.
        item.FOff = fnButton(base, QStringLiteral("IMG_OFF"), cFirstGroup, QPoint(2, 2));
        item.FOn = fnButton(base, QStringLiteral("IMG_ON"), cFirstGroup, QPoint(42, 2));
        item.FOff->resize(40, 26);
        item.FOn->resize(40, 26);
        // These disabled-and-down pictures show which side of a locked switch is latched.
        item.FOff->setResDisDownName(QStringLiteral("IMG_OFF_DISABLE"));
        item.FOn->setResDisDownName(QStringLiteral("IMG_ON_DISABLE"));
        item.FLabel = fnLabel(page, fnUtf8(cFormatSwitches[index].FLabel), 13, false, QRect(105, top + 8, 360, 24));
        for (const bool on : { false, true }) {
            connect(on ? item.FOn : item.FOff, &TImage::MouseDown, this, [this, index, on] {
                FEditor.prClickSwitch(index, on);
                prPageClicked();
            });
        }
        top += cRowHeight;
    }
    // The page ends 10 px below its last row, and this height feeds the stack's common height.
    page->resize(cPageWidth, top + 10);
    return page;
}

void TfrmReceiptFormSet::prBuildBottomBar()
{
    Img_Init = fnButton(this, QStringLiteral("BTN_INITIAL"), 0, QPoint(20, 583));
    Img_Save = fnButton(this, QStringLiteral("BTN_SAVE"), 0, QPoint(625, 583));
    Img_Cancel = fnButton(this, QStringLiteral("BTN_CANCEL"), 0, QPoint(781, 583));
    connect(Img_Init, &TImage::Click, this, [this] {
        FEditor.ResetForms();
        prPageClicked();
    });
    // The dialog closes right after SaveReceiptForms; no result of the save is checked here.
    connect(Img_Save, &TImage::Click, this, [this] {
        FEditor.SaveReceiptForms();
        accept();
    });
    connect(Img_Cancel, &TImage::Click, this, &QDialog::reject);
}

void TfrmReceiptFormSet::InitButtonImages()
{
    // Both boxes start at the top, so both up arrows start disabled.
    for (TImage* button : { Img_Preview_Scroll_Up, Img_Settings_Scroll_Up }) {
        button->setResDisableName(QStringLiteral("IMG_SCROLL_UP_DISABLE"));
        button->setEnabled(false);
    }
    for (TImage* button : { Img_Preview_Scroll_Down, Img_Settings_Scroll_Down })
        button->setResDisableName(QStringLiteral("IMG_SCROLL_DOWN_DISABLE"));
    // Stays hidden until prShowEditorState shows it according to ExchangeVisible.
    Img_Exchange_Voucher->hide();
}

void TfrmReceiptFormSet::prShowEditorState()
{
    // One change on the screen: the rows are redrawn together.
    setUpdatesEnabled(false);
    // setDown draws each latch from FEditor rather than from the press, which undoes any release
    // that AllowAllUp let through.
    Img_Delivery->setDown(FEditor.OrderKind() == okDelivery);
    Img_Package->setDown(FEditor.OrderKind() == okPackaging);
    Img_ShopMeal->setDown(FEditor.OrderKind() == okShopMeal);
    Img_Receipt_Cust->setDown(FEditor.ReceiptKind() == rkCustomer);
    Img_Receipt_Shop->setDown(FEditor.ReceiptKind() == rkShop);
    Img_Kitchen_Order->setDown(FEditor.ReceiptKind() == rkKitchen);
    Img_Exchange_Voucher->setDown(FEditor.ReceiptKind() == rkExchange);
    Img_Exchange_Voucher->setVisible(FEditor.ExchangeVisible());
    // The page index is the receipt kind, because the pages were added in kind order.
    Pc_ReceiptFormSet->setCurrentIndex(FEditor.ReceiptKind());
    for (std::size_t index = 0; index < FRowControls.size(); ++index) {
        const TRowState& state = FEditor.fnRow(index);
        TRowControls& row = FRowControls[index];
        for (std::size_t size = 0; size < row.FSize.size(); ++size)
            row.FSize[size]->setDown(state.FSize == TSizeButton(size));
        for (std::size_t weight = 0; weight < row.FWeight.size(); ++weight)
            row.FWeight[weight]->setDown(state.FWeight == TWeightButton(weight));
        // Disabling the panel also disables its label and all of its buttons.
        row.FPanel->setEnabled(state.FEnabled);
    }
    for (std::size_t index = 0; index < FSwitchControls.size(); ++index) {
        const TSwitchView& view = FEditor.fnSwitch(index);
        TSwitchControls& item = FSwitchControls[index];
        item.FOff->setDown(view.FState == swOff);
        item.FOn->setDown(view.FState == swOn);
        // A locked switch disables both halves and its label, and its latched side still shows
        // through the disabled-down pictures.
        for (QWidget* control : { static_cast<QWidget*>(item.FOff), static_cast<QWidget*>(item.FOn),
                 static_cast<QWidget*>(item.FLabel) })
            control->setEnabled(!view.FLocked);
    }
    for (std::size_t unit = 0; unit < FUnitButtons.size(); ++unit)
        FUnitButtons[unit]->setDown(FEditor.fnUnit() == TPrintOutUnit(unit));
    setUpdatesEnabled(true);
}

void TfrmReceiptFormSet::prOrderKindDown(TReceiptOrderKind AOrderKind)
{
    // prSelectOrderKind reports whether the preview has to be rebuilt; the buttons are redrawn
    // either way.
    if (FEditor.prSelectOrderKind(AOrderKind))
        BuildPreview();
    prShowEditorState();
}

void TfrmReceiptFormSet::prReceiptKindDown(TReceiptKind AReceiptKind)
{
    FEditor.SelectReceiptKind(AReceiptKind);
    prShowEditorState();
    BuildPreview();
}

void TfrmReceiptFormSet::prPageClicked()
{
    prShowEditorState();
    BuildPreview();
}

void TfrmReceiptFormSet::BuildPreview()
{
    const TPreviewStack stack = FEditor.fnPreview();
    setUpdatesEnabled(false);
    ClearPreviewImages();
    // Pictures are stacked downward from cPreviewFirstTop at their own heights, so top ends just
    // below the last one.
    int32_t top = cPreviewFirstTop;
    for (const QString& name : stack.FNames)
        AddPreviewImage(top, name);
    // The panel's height comes from the stack, not from where the pictures ended.
    Pnl_Preview->resize(Pnl_Preview->width(), stack.FHeight);
    // The back frame reaches 3 px past the strip on each side, and its height of top - 5 from y=2
    // puts its bottom 3 px above the last picture's lower edge.
    Shp_PreviewBack->setGeometry(cPreviewStripLeft - 3, 2, cPreviewStripWidth + 6, top - 5);
    setUpdatesEnabled(true);
    // The arrows are updated after the resize, since the new height decides whether the preview
    // can still scroll down.
    SetPreviewScrollButtons();
}

QLabel* TfrmReceiptFormSet::AddPreviewImage(int32_t& ATop, const QString& AName)
{
    auto* image = new QLabel(Pnl_Preview);
    image->setGeometry(cPreviewStripLeft, ATop, cPreviewStripWidth, 32);
    const QPixmap picture(QStringLiteral(":/images/") + AName);
    image->setPixmap(picture);
    // A picture that fails to load keeps the 32 px height set above, so the stack still moves
    // down.
    if (!picture.isNull())
        image->resize(picture.deviceIndependentSize().toSize());
    image->show();
    ATop += image->height();
    // Each label is kept so it can be deleted on the next rebuild and in the destructor.
    FPreviewImageList.append({ AName, image });
    return image;
}

void TfrmReceiptFormSet::ClearPreviewImages()
{
    // Labels are deleted one at a time from the end, which also removes them from the panel.
    while (!FPreviewImageList.isEmpty())
        delete FPreviewImageList.takeLast().second;
}

void TfrmReceiptFormSet::SetSettingScrollButtons()
{
    const int position = Sb_ReceiptFormSet->verticalScrollBar()->value();
    Img_Settings_Scroll_Up->setEnabled(position != 0);
    // Down stays enabled while the position is short of the last full page; with 500 px pages, it
    // is enabled at 0 and disabled at 87.
    Img_Settings_Scroll_Down->setEnabled(position < Pc_ReceiptFormSet->height() - cSettingsPage);
}

void TfrmReceiptFormSet::SetPreviewScrollButtons()
{
    const int position = Sb_ReceiptFormPreview->verticalScrollBar()->value();
    Img_Preview_Scroll_Up->setEnabled(position != 0);
    // Down stays enabled while the visible part ends above the panel's bottom.
    Img_Preview_Scroll_Down->setEnabled(position + Sb_ReceiptFormPreview->height() < Pnl_Preview->height());
}

void TfrmReceiptFormSet::prScrollSettings(bool ADown)
{
    QScrollBar* bar = Sb_ReceiptFormSet->verticalScrollBar();
    Sb_ReceiptFormSet->setUpdatesEnabled(false);
    // Up moves a whole page and stops at 0; down moves a page only while not at the end, and the
    // scroll bar clamps the value to its maximum.
    if (!ADown)
        bar->setValue(std::max(0, bar->value() - cSettingsPage));
    else if (bar->value() < Pc_ReceiptFormSet->height() - cSettingsPage)
        bar->setValue(bar->value() + cSettingsPage);
    Sb_ReceiptFormSet->setUpdatesEnabled(true);
}

void TfrmReceiptFormSet::prScrollPreview(bool ADown)
{
    QScrollBar* bar = Sb_ReceiptFormPreview->verticalScrollBar();
    const int position = bar->value();
    const int range = Pnl_Preview->height();
    // Within one step of either end the preview jumps to that end (from 40, up goes to 0), and a
    // down step that would reach the bottom goes straight to the maximum.
    if (!ADown)
        bar->setValue(position <= cPreviewStep ? 0 : position - cPreviewStep);
    else if (position + Sb_ReceiptFormPreview->height() + cPreviewStep >= range)
        bar->setValue(bar->maximum());
    else
        bar->setValue(position + cPreviewStep);
}

bool TfrmReceiptFormSet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return QDialog::eventFilter(watched, event);
    // Only the wheel's direction counts, so any downward turn scrolls one page or step, however
    // large the turn.
    const bool down = static_cast<QWheelEvent*>(event)->angleDelta().y() < 0;
    if (watched == Sb_ReceiptFormSet->viewport()) {
        prScrollSettings(down);
        SetSettingScrollButtons();
    } else if (watched == Sb_ReceiptFormPreview->viewport()) {
        prScrollPreview(down);
        SetPreviewScrollButtons();
    } else {
        return QDialog::eventFilter(watched, event);
    }
    // Returning true consumes the wheel event, so the scroll area does not scroll it a second
    // time.
    return true;
}
