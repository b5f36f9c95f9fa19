/*
 * Builds the in-progress button area as a stack of four pages, each a left-packed row of picture
 * buttons, with fixed-size preparation-time panels added to the two before-acceptance pages. Every
 * button, label and panel is registered by object name in FControls, and FPages maps each page
 * kind to its page; all later lookups go through these two tables. The constructor ends with the
 * area hidden. prApply then shows one page and applies the looks it is given by control name, and
 * prDrawPrepareTimes rewrites the time buttons' tags, pictures and minute labels.
 */
#include "uOnProgressButtons.h"

#include <QHBoxLayout>
#include <QLabel>

#include "Agent/Common/uWindowLayout.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uQXImage.h"

namespace {

// Height of the whole button area; the time panels inside it are 72 pixels tall.
constexpr int cAreaHeight = 84;

// Rest pictures of the buttons; the pressed picture is the same name with
// "_ON".
const std::pair<const char*, const char*> cButtonPictures[] = {
    {"btnAccept", "IMG_ORDER_ACCEPT"},
    {"btnAcceptPack", "IMG_ORDER_ACCEPT_PACK"},
    {"btnAcceptShop", "IMG_ORDER_ACCEPT_SHOP"},
    {"btnAcceptReserve", "IMG_ORDER_ACCEPT_RESERVE"},
    {"btnAcceptDelivery", "IMG_ORDER_ACCEPT_DELIVERY"},
    {"btnOrderCancel", "IMG_ORDER_CANCEL"},
    {"btnPrintCust", "IMG_PRINT_CUST"},
    {"btnPrintShop", "IMG_PRINT_SHOP"},
    {"btnCookStart", "IMG_COOK_START"},
    {"btnCookFin", "IMG_ORDER_COOKING_COMPLETION"},
    {"btnDelivery", "IMG_DELIVERY"},
    {"btnDeliveryCallCancel", "IMG_DELIVERY_CALL_CANCEL"},
    {"btnDeliveryCallRobotCancel", "IMG_DELIVERY_CALL_ROBOT_CANCEL"},
    {"btnFinish", "IMG_DELIVERY_COMPLETION"},
    {"btnPickUp", "IMG_ORDER_ACCEPT_PICKUP"},
    {"btnShopFinish", "IMG_SHOP_FINISH"},
    {"btnOrderCancelAfter", "IMG_ORDER_CANCEL126"},
    {"btnOdAccept", "IMG_ORDER_ACCEPT_OWNER_DELIVERY"},
    {"btnOdOrderCancel", "IMG_ORDER_CANCEL"},
    {"btnOdPrintCust", "IMG_PRINT_CUST"},
    {"btnOdPrintShop", "IMG_PRINT_SHOP"},
    {"btnOdAddCookTime", "IMG_ORDER_ADD_COOKTIME_OWNER_DELIVERY"},
    {"btnOdCookFin", "IMG_ORDER_COOKING_COMPLETION_OD"},
    {"btnOdOrderCancelAfter", "IMG_ORDER_CANCEL126"},
};

// Object names here are plain ASCII, so Latin-1 conversion keeps them unchanged.
QString fnLatin(const char* AText)
{
    return QString::fromLatin1(AText);
}

} // namespace

TOnProgressButtons::TOnProgressButtons(QWidget* parent)
    : QStackedWidget(parent)
{
    prInitFormImages();
    setObjectName(QStringLiteral("pgButtons"));
    setFixedHeight(cAreaHeight);
    // Pages must be created in this order, because the FPages entries below take them by stack
    // index 0 to 3.
    QWidget* before = fnNewPage("tsBeforeAccept", {"btnAccept", "btnAcceptPack", "btnAcceptShop", "btnAcceptReserve",
                                                "btnAcceptDelivery", "btnOrderCancel"});
    // Each label list is detail line, minutes, unit, in that order, matched by position to the
    // places and sizes in fnTimePanel.
    fnTimePanel(before, "pnlCookDelvTimeLine", "btnCookDelvTimeLine", "COOK_DELV",
                {{"Lb_CookDelvTime_Detail", ""}, {"Lb_CookDelvTime", ""}, {"Lb_CookDelvTime_Min", "분"}});
    fnTimePanel(before, "pnlCookTimeLine", "btnCookTimeLine", "COOK",
                {{"Lb_CookTime_Detail", "조리시간"}, {"Lb_CookTime", ""}, {"Lb_CookTime_Min", "분"}});
    // A null kind selects the auto-switch pictures, and the null first pair leaves the panel
    // without a detail label.
    fnTimePanel(before, "pnlAutoSwitchTime", "btnAutoSwitchTime", nullptr,
                {{nullptr, nullptr}, {"Lb_AutoSwitchTime", ""}, {"Lb_AutoSwitchTimeMin", "분"}});
    fnNewPage("tsAfterAccept", {"btnPrintCust", "btnPrintShop", "btnCookStart", "btnCookFin", "btnDelivery",
                                "btnDeliveryCallCancel", "btnDeliveryCallRobotCancel", "btnDeliveryAlloc", "btnFinish",
                                "btnPickUp", "btnShopFinish", "btnOrderCancelAfter"});
    QWidget* ownBefore = fnNewPage("tsOdBeforeAccept", {"btnOdAccept", "btnOdOrderCancel"});
    fnTimePanel(ownBefore, "pnlOdCookTimeLine", "btnOdCookTimeLine", "OD_COOK",
                {{"Lb_ODCookTime_Detail", "조리시간"}, {"Lb_OdCookTime", ""}, {"Lb_OdCookTime_Min", "분"}});
    fnNewPage("tsOdAfterAccept", {"btnOdPrintCust", "btnOdPrintShop", "btnOdAddCookTime", "btnOdCookWait",
                                  "btnOdCookFin", "btnOdDeliveryStatus", "btnOdOrderCancelAfter"});
    // The indices follow the order of the addWidget calls in fnNewPage; inserting a page earlier
    // would shift every mapping after it.
    FPages.insert(bpBeforeAccept, widget(0));
    FPages.insert(bpAfterAccept, widget(1));
    FPages.insert(bpOdBeforeAccept, widget(2));
    FPages.insert(bpOdAfterAccept, widget(3));
    // Buttons and panels from the left, the rest of the row empty.
    for (QWidget* page : FPages)
        static_cast<QBoxLayout*>(page->layout())->addStretch(1);
    // Runs only after every page exists, because prLoadButtonImages looks each button up in
    // FControls and uses it without a null check.
    prLoadButtonImages();
    // The area starts hidden, so fnPage answers bpNone until the first prApply.
    prHidePages();
}

QWidget* TOnProgressButtons::fnNewPage(const char* AName, std::initializer_list<const char*> AButtons)
{
    auto* page = new QWidget(this);
    page->setObjectName(fnLatin(AName));
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Buttons start without a picture; prLoadButtonImages gives them their rest and pressed
    // pictures afterwards.
    for (const char* name : AButtons)
        fnAddButton(page, name, QString());
    // Appending to the stack fixes the page's index, which the FPages inserts in the constructor
    // depend on.
    addWidget(page);
    return page;
}

TImage* TOnProgressButtons::fnAddButton(QWidget* APage, const char* AName, const QString& APicture)
{
    // The parent may be a time panel; panels have no layout, so the layout check below skips them
    // and the caller places the button by geometry.
    auto* button = new TImage(APage);
    button->setObjectName(fnLatin(AName));
    button->setCursor(Qt::PointingHandCursor);
    if (!APicture.isEmpty())
        button->setResName(APicture);
    if (auto* layout = static_cast<QBoxLayout*>(APage->layout()))
        layout->addWidget(button);
    // Keyed by object name; a repeated name would replace the earlier control in the table.
    FControls.insert(button->objectName(), button);
    return button;
}

QWidget* TOnProgressButtons::fnTimePanel(QWidget* APage, const char* APanel, const char* AButton, const char* AKind,
                                         std::initializer_list<std::pair<const char*, const char*>> ALabels)
{
    auto* panel = new QWidget(APage);
    panel->setObjectName(fnLatin(APanel));
    // The panel's button below is given the same 220 by 72 rectangle, so it covers the whole
    // panel.
    panel->setFixedSize(220, 72);
    // Time-line buttons start on their tag-0 rest picture; the auto-switch button gets its own off
    // picture.
    TImage* button = fnAddButton(panel, AButton,
                                 AKind ? fnTimeLinePicture(AKind, 0, false) : QStringLiteral("IMG_AUTO_SWITCH_TIME_OFF"));
    button->setGeometry(0, 0, 220, 72);
    // Only the auto-switch button gets a pressed picture here; time-line buttons get theirs from
    // prSetTimeLine.
    if (!AKind)
        button->setResDownName(QStringLiteral("IMG_AUTO_SWITCH_TIME_ON"));
    // The tag starts at 0 and is rewritten with each prSetTimeLine call.
    button->setProperty("tag", 0);
    // The detail line on top, the minutes large below it, their unit after them.
    const QRect places[] = {QRect(16, 8, 190, 18), QRect(16, 28, 60, 36), QRect(78, 40, 30, 20)};
    const int sizes[] = {13, 28, 15};
    // The index also advances over a skipped entry so positions stay aligned; on the auto-switch
    // panel, Lb_AutoSwitchTime takes place 1 at size 28 and the unit takes place 2.
    int index = 0;
    for (const auto& [name, text] : ALabels) {
        // The auto-switch panel has no detail line.
        if (!name) {
            ++index;
            continue;
        }
        auto* label = new QLabel(QString::fromUtf8(text), panel);
        label->setObjectName(fnLatin(name));
        label->setTextFormat(Qt::PlainText);
        // A press on a text of the panel is a press on its button.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont font(fnBuiltInFontName(QStringLiteral("Noto Sans KR Medium")));
        font.setPixelSize(sizes[index]);
        label->setFont(font);
        label->setGeometry(places[index]);
        // The minutes box ends at x 76 and is right-aligned, so the digits sit next to the unit,
        // which starts at x 78.
        label->setAlignment(index == 1 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        FControls.insert(label->objectName(), label);
        ++index;
    }
    // The panel joins the page's row after all of that page's buttons.
    static_cast<QBoxLayout*>(APage->layout())->addWidget(panel);
    FControls.insert(panel->objectName(), panel);
    return panel;
}

void TOnProgressButtons::prLoadButtonImages()
{
    // Each name in the table must be a button created by the constructor, since fnButton's result
    // is used unchecked.
    for (const auto& [name, picture] : cButtonPictures) {
        TImage* button = fnButton(fnLatin(name));
        button->setResName(fnLatin(picture) + QStringLiteral("_OFF"));
        button->setResDownName(fnLatin(picture) + QStringLiteral("_ON"));
    }
    // These three buttons get only a rest picture and no pressed picture.
    fnButton(QStringLiteral("btnDeliveryAlloc"))->setResName(QStringLiteral("IMG_DELIVERY_ALLOC_DISABLE"));
    fnButton(QStringLiteral("btnOdCookWait"))->setResName(QStringLiteral("IMG_COOK_WAIT_OWNER_DELIVERY"));
    fnButton(QStringLiteral("btnOdDeliveryStatus"))->setResName(QStringLiteral("IMG_PICKUP_WAIT_OWNER_DELIVERY"));
}

TImage* TOnProgressButtons::fnButton(const QString& AName) const
{
    // Answers null for labels, panels and unknown names.
    return qobject_cast<TImage*>(FControls.value(AName));
}

void TOnProgressButtons::prHidePages()
{
    // Hiding the stack also hides whichever page is current.
    hide();
}

TButtonPage TOnProgressButtons::fnPage() const
{
    if (isHidden())
        return bpNone;
    // A current page that is missing from FPages also answers bpNone.
    return FPages.key(currentWidget(), bpNone);
}

void TOnProgressButtons::prApply(const TActionButtons& AButtons)
{
    // A page kind with no entry, bpNone for example, yields null here and hides the area.
    QWidget* page = FPages.value(AButtons.Page);
    if (!page) {
        prHidePages();
        return;
    }
    setCurrentWidget(page);
    // Looks that name a control missing from FControls are skipped.
    for (const auto& [name, look] : AButtons.Looks) {
        QWidget* control = FControls.value(name);
        if (!control)
            continue;
        if (auto* image = qobject_cast<TImage*>(control)) {
            // The enabled state is set first so the picture choice below sees the new state; for
            // example, Enabled false with Picture "X" sets "X" as the disabled picture and leaves
            // the rest picture as it was.
            if (look.Enabled)
                image->setEnabled(*look.Enabled);
            // A disabled button shows its disabled picture.
            if (!look.Picture.isEmpty() && image->isEnabled())
                image->setResName(look.Picture);
            else if (!look.Picture.isEmpty())
                image->setResDisableName(look.Picture);
        }
        // An absent Visible leaves the control's visibility as it was.
        if (look.Visible)
            control->setVisible(*look.Visible);
    }
    // Shown last, so an area hidden earlier reappears with the chosen page already current.
    show();
}

void TOnProgressButtons::prSetTimeLine(const char* AButton, const char* AKind, int32_t ATag)
{
    // Used without a null check; AButton must name a created button.
    TImage* button = fnButton(fnLatin(AButton));
    button->setProperty("tag", ATag);
    button->setResName(fnTimeLinePicture(AKind, ATag, false));
    button->setResDownName(fnTimeLinePicture(AKind, ATag, true));
}

void TOnProgressButtons::prSetLabel(const char* AName, const QString& AText)
{
    if (auto* label = qobject_cast<QLabel*>(FControls.value(fnLatin(AName))))
        label->setText(AText);
}

void TOnProgressButtons::prDrawPrepareTimes(const TPrepareTimeButtons& ATimes)
{
    prSetTimeLine("btnCookDelvTimeLine", "COOK_DELV", ATimes.CookDelvTag);
    prSetLabel("Lb_CookDelvTime", QString::number(ATimes.CookDelvMinutes));
    prSetLabel("Lb_CookDelvTime_Detail", ATimes.CookDelvDetail);
    prSetTimeLine("btnCookTimeLine", "COOK", ATimes.CookTag);
    prSetLabel("Lb_CookTime", QString::number(ATimes.CookMinutes));
    // The own-fleet panel takes the same tag and minutes as the cook panel; the detail lines of
    // both keep their construction text.
    prSetTimeLine("btnOdCookTimeLine", "OD_COOK", ATimes.CookTag);
    prSetLabel("Lb_OdCookTime", QString::number(ATimes.CookMinutes));
    // Only the auto-switch minutes change; the auto-switch button's pictures are left as they
    // were.
    prSetLabel("Lb_AutoSwitchTime", QString::number(ATimes.AutoSwitchMinutes));
}
