/*
 * Builds the fixed 1024×768 frameless login dialog, whose widgets drive a TLoginSequence and are
 * driven back through the TLoginView methods at the end of the file. Input comes from two
 * digits-only fields, an on-screen keypad that edits whichever field has focus, and an event
 * filter that turns label clicks and Enter into the matching actions. btnLoginClick stops the
 * automatic login, marks the window busy and accepts the dialog only when LoginProcess succeeds;
 * while busy, closing and rejecting are refused. Three one-shot 1 ms timers defer a login, a
 * window restore and a display re-layout to the event loop. A copy-data server lets outside
 * processes restore the window, report a failed update or end the program.
 */
#include "uQXAgentLogin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QWindow>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uSystem.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Server/uAccessNumber.h"
#include "Agent/Server/uAutoLogin.h"
#include "Agent/Server/uLoginInput.h"
#include "Agent/Server/uUpdateHandOver.h"
#include "Agent/Server/ui/uLoginFail.h"
#include "Agent/Server/ui/uLoginFull.h"
#include "Agent/Server/ui/uLoginInternetFail.h"
#include "Agent/Server/ui/uRemotSupportPASS.h"
#include "Platform/CopyData.h"
#include "Platform/Network.h"

namespace {

const QString cTag = QStringLiteral("uQXAgentLogin");
// The downloader's failure text comes in a fixed buffer of 1024 UTF-16
// characters that ends with a NUL.
constexpr qsizetype cDownloaderTextChars = 1023;
// The downloader-failure popup closes itself after this many seconds, because prShowMessage turns
// a positive value into an auto close.
constexpr int32_t cDownloaderFailureCloseSeconds = 5;

// Layout in window pixels. Keys are 100×64 with a 6 px gap, so each keypad column starts 106 px
// after the one before it, and each row 70 px below the one above.
constexpr int cKeyWidth = 100;
constexpr int cKeyHeight = 64;
constexpr int cKeyGap = 6;
constexpr int cLeft = 120;
constexpr int cFieldWidth = 420;
constexpr int cKeypadLeft = 620;
constexpr int cKeypadTop = 200;

const QColor cFocusPen(0xFB, 0x52, 0x1C);
const QColor cFocusFill(0xFF, 0xF2, 0xE9);
const QColor cIdlePen(0xDD, 0xDD, 0xDD);

// Rectangle of the key at a zero-based row and column. E.g. row 3, column 2 (the back key) gives x
// = 620 + 2·106 = 832 and y = 200 + 3·70 = 410.
QRect fnKeyPlace(int row, int column)
{
    return {cKeypadLeft + column * (cKeyWidth + cKeyGap), cKeypadTop + row * (cKeyHeight + cKeyGap), cKeyWidth,
            cKeyHeight};
}

// Placeholder for the ID field. The sub-business form asks for 10 + 4 digits; any other form asks
// for 10.
QString fnBizNoHint(TBizNoForm form)
{
    return form == bfBizNoSub ? QStringLiteral(" 사업자등록번호 10자리 + 종사업자번호 4자리")
                              : QStringLiteral(" 사업자등록번호 10자리");
}

// The DEV and TST channels get their own prefix before the version; any other channel value gets
// plain "Ver ".
QString fnVersionText()
{
    const QString channel = gChannel.fnGet();
    const QString version = gProductVersion.fnGet();
    if (channel == QLatin1String("DEV"))
        return QStringLiteral("개발 Ver ") + version;
    if (channel == QLatin1String("TST"))
        return QStringLiteral("검증 Ver ") + version;
    return QStringLiteral("Ver ") + version;
}

// Snapshot of a line edit for the keypad and length helpers: text, caret, selection start and
// selection length. With nothing selected, the selection start is the caret.
TEditState fnEditState(const QLineEdit* edit)
{
    const int32_t selStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    return {edit->text(), edit->cursorPosition(), selStart, static_cast<int32_t>(edit->selectedText().length())};
}

// Writes back only the text and caret. setText clears any selection, and the state's selection
// fields are not restored.
void prApplyEditState(QLineEdit* edit, const TEditState& state)
{
    edit->setText(state.FText);
    edit->setCursorPosition(state.FCaret);
}

} // namespace

// The resolver is read from the FContext member, not from the moved-from argument; FContext is
// declared first, so it is already filled. With no resolver given, a TSystemHostResolver is made.
TfrmQXAgentLogin::TfrmQXAgentLogin(TLoginWindowContext context, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , FContext(std::move(context))
    , FResolver(FContext.FResolver ? FContext.FResolver : std::make_shared<TSystemHostResolver>())
    , FSequence(*this, FContext.FLogin)
{
    setObjectName(QStringLiteral("frmQXAgentLogin"));
    setFixedSize(1024, 768);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    prCreateControls();
    // Keeps the label's built-in wording so prSetLoginErrorText can fall back to it. This must
    // follow prCreateControls, which creates the label.
    FDefaultLoginError = lblLoginError->text();
    // Built only after the controls and FSequence exist, since it is handed the window and the
    // sequence.
    FAutoLogin = std::make_unique<TAutoLogin>(*this, FSequence, *FResolver, this);

    // Each timer fires once, 1 ms after start. Restarting a running timer only pushes it back, so
    // a burst of screen signals ends in one prDisplayChanged.
    for (QTimer* timer : {&tmLogin, &tmRestoreWindow, &tmDisplayChange}) {
        timer->setSingleShot(true);
        timer->setInterval(1);
    }
    connect(&tmLogin, &QTimer::timeout, this, &TfrmQXAgentLogin::btnLoginClick);
    connect(&tmRestoreWindow, &QTimer::timeout, this, &TfrmQXAgentLogin::prRestoreWindow);
    connect(&tmDisplayChange, &QTimer::timeout, this, &TfrmQXAgentLogin::prDisplayChanged);
    // Screens present now are watched here; screens added later are watched by the screenAdded
    // handler.
    for (QScreen* screen : QGuiApplication::screens())
        prWatchScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        prWatchScreen(screen);
        tmDisplayChange.start();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this] { tmDisplayChange.start(); });
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this] { tmDisplayChange.start(); });

    FCopyData = std::make_unique<TCopyDataServer>(
        [this](quint32 code, const QByteArray& payload) { return fnCopyData(code, payload); });
    // An empty link in the context means cLoginWindowLink, the same link TLoginUpdateHandOver
    // gives the updater.
    const QString link = FContext.FCopyDataLink.isEmpty() ? cLoginWindowLink : FContext.FCopyDataLink;
    // A failed listen is only logged, and construction goes on.
    if (QString error; !FCopyData->fnListen(link, &error))
        prWriteLog(llError, fnLogText(cTag, QStringLiteral("Copy-data link %1 not opened: %2").arg(link, error)));

    // The service-centre labels get text only when at least one of the two saved values is
    // non-empty.
    if (!gOpCenterTel.fnGet().isEmpty() || !gOpCenterTime.fnGet().isEmpty())
        prSetServiceCenter(gOpCenterTel.fnGet(), gOpCenterTime.fnGet());
    prSetFormStyle(this);
}

TfrmQXAgentLogin::~TfrmQXAgentLogin() = default;

// Creates every child at fixed coordinates. The form fills the left column from x 120, and the
// keypad and bottom buttons start at x 620.
void TfrmQXAgentLogin::prCreateControls()
{
    imgLogoPKD = fnImage(QStringLiteral("IMG_LOGO_PKD"), QString(), QRect(cLeft, 60, 220, 60));
    imgLogoPKD->setCursor(Qt::PointingHandCursor);
    // The logo opens the boss site without the empty-URL check that the popup button makes.
    connect(imgLogoPKD, &TImage::Click, this, [] { fnOpenUrl(gBossSiteUrl.fnGet()); });

    rdoBizNo = fnImage(QStringLiteral("IMG_RADIO_OFF"), QStringLiteral("IMG_RADIO_ON"), QRect(cLeft, 170, 24, 24));
    rdoBizNoSub =
        fnImage(QStringLiteral("IMG_RADIO_OFF"), QStringLiteral("IMG_RADIO_ON"), QRect(cLeft + 200, 170, 24, 24));
    for (TImage* radio : {rdoBizNo, rdoBizNoSub}) {
        radio->setGroupIndex(2);
        radio->setSkipDownStateClick(true);
    }
    // The plain business-number form starts pressed, matching FBizNoForm's initial bfBizNo.
    rdoBizNo->setDown(true);
    lblBizno = fnPlainLabel(this, 16);
    lblBizno->setText(QStringLiteral("사업자등록번호"));
    lblBizno->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    lblBizno->setGeometry(cLeft + 30, 170, 160, 24);
    lblBizNoSub = fnPlainLabel(this, 16);
    lblBizNoSub->setText(QStringLiteral("종사업장"));
    lblBizNoSub->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    lblBizNoSub->setGeometry(cLeft + 230, 170, 160, 24);
    connect(rdoBizNo, &TImage::Click, this, [this] { prBizNoFormClick(bfBizNo); });
    connect(rdoBizNoSub, &TImage::Click, this, [this] { prBizNoFormClick(bfBizNoSub); });
    // Clicks on these labels reach eventFilter, which selects the matching form.
    for (QLabel* label : {lblBizno, lblBizNoSub})
        label->installEventFilter(this);

    shpID = new QFrame(this);
    shpID->setGeometry(cLeft, 210, cFieldWidth, 56);
    edtID = fnEdit(shpID, fnBizNoHint(bfBizNo));
    // Starts at 10 digits; prApplyBizNoForm later sets the limit for the chosen form.
    edtID->setMaxLength(10);
    imgIDError = fnImage(QStringLiteral("IMG_EXCLAMATION_MARK"), QString(), QRect(cLeft + cFieldWidth + 8, 228, 20, 20));
    shpPass = new QFrame(this);
    shpPass->setGeometry(cLeft, 280, cFieldWidth, 56);
    edtPass = fnEdit(shpPass, QStringLiteral(" 접속번호"));
    // The access number takes at most 6 digits and is masked.
    edtPass->setMaxLength(6);
    edtPass->setEchoMode(QLineEdit::Password);
    imgPassError =
        fnImage(QStringLiteral("IMG_EXCLAMATION_MARK"), QString(), QRect(cLeft + cFieldWidth + 8, 298, 20, 20));
    for (TImage* mark : {imgIDError, imgPassError})
        mark->hide();

    lblLoginError = fnPlainLabel(this, 14);
    lblLoginError->setText(QStringLiteral("사업자번호 또는 접속번호가 일치하지 않습니다."));
    lblLoginError->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    lblLoginError->setStyleSheet(QStringLiteral("color: #FB521C"));
    lblLoginError->setGeometry(cLeft, 342, cFieldWidth, 24);
    // Stays hidden until the login sequence calls prSetLoginErrorVisible.
    lblLoginError->hide();

    // Runs without a measure: the database's recovery cannot tell its length ahead.
    pgbLocalDB = new QProgressBar(this);
    pgbLocalDB->setRange(0, 0);
    pgbLocalDB->setTextVisible(false);
    pgbLocalDB->setGeometry(cLeft, 350, cFieldWidth, 8);
    pgbLocalDB->hide();

    imgAutoLogin = fnImage(QStringLiteral("IMG_CHECKBOX_OFF"), QString(), QRect(cLeft, 376, 24, 24));
    Lb_AutoLogin = fnPlainLabel(this, 16);
    Lb_AutoLogin->setText(QStringLiteral("자동로그인"));
    Lb_AutoLogin->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    Lb_AutoLogin->setGeometry(cLeft + 30, 376, 120, 24);
    // A click on the label toggles automatic login through eventFilter, the same as the checkbox.
    Lb_AutoLogin->installEventFilter(this);
    connect(imgAutoLogin, &TImage::Click, this, &TfrmQXAgentLogin::imgAutoLoginClick);

    btnLogin = fnImage(QStringLiteral("IMG_LOGIN_OFF"), QStringLiteral("IMG_LOGIN_ON"), QRect(cLeft + 230, 420, 180, 60));
    btnLogin->setResDisableName(QStringLiteral("IMG_LOGIN_DISABLED"));
    btnCancel = fnImage(QStringLiteral("IMG_LOGIN_CANCEL_OFF"), QStringLiteral("IMG_LOGIN_CANCEL_ON"),
                        QRect(cLeft + 10, 420, 180, 60));
    connect(btnLogin, &TImage::Click, this, &TfrmQXAgentLogin::btnLoginClick);
    // Cancel goes through close(), so closeEvent's busy check applies.
    connect(btnCancel, &TImage::Click, this, &QWidget::close);

    Label2 = fnPlainLabel(this, 14);
    Label2->setText(QStringLiteral("최초 접속번호 : 생년월일 (숫자 6자리)"));
    Label2->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    Label2->setGeometry(cLeft, 500, cFieldWidth, 24);

    // Digits 1–9 fill rows 0–2 with 1–3 on top. Digit d goes to row (d−1)/3, column (d−1)%3; e.g.
    // 5 lands at row 1, column 1. Row 3 holds clear, 0 and back.
    for (int digit = 1; digit <= 9; ++digit)
        btnNum[digit] = fnImage(QStringLiteral("IMG_KEYPAD_%1_OFF").arg(digit), QStringLiteral("IMG_KEYPAD_%1_ON").arg(digit),
                                fnKeyPlace((digit - 1) / 3, (digit - 1) % 3));
    btnNum_clear = fnImage(QStringLiteral("IMG_KEYPAD_ALL_DELETE_OFF"), QStringLiteral("IMG_KEYPAD_ALL_DELETE_ON"),
                           fnKeyPlace(3, 0));
    btnNum[0] = fnImage(QStringLiteral("IMG_KEYPAD_0_OFF"), QStringLiteral("IMG_KEYPAD_0_ON"), fnKeyPlace(3, 1));
    btnNum_back =
        fnImage(QStringLiteral("IMG_KEYPAD_BACK_OFF"), QStringLiteral("IMG_KEYPAD_BACK_ON"), fnKeyPlace(3, 2));
    for (int digit = 0; digit <= 9; ++digit) {
        // Names run btnNum00 to btnNum09. The tag property carries the digit that prKeypadClick
        // types.
        btnNum[digit]->setObjectName(QStringLiteral("btnNum%1").arg(digit, 2, 10, QLatin1Char('0')));
        btnNum[digit]->setProperty("tag", digit);
    }
    // All twelve keys share prKeypadClick, which tells them apart by pointer.
    for (TImage* key : btnNum)
        connect(key, &TImage::Click, this, [this, key] { prKeypadClick(key); });
    for (TImage* key : {btnNum_clear, btnNum_back})
        connect(key, &TImage::Click, this, [this, key] { prKeypadClick(key); });

    // The bottom strip starts 70 px above the window's lower edge.
    const int bottom = 768 - 70;
    btnPrinterSetting = fnImage(QStringLiteral("IMG_PRINTER_SETTINGS_OFF"), QStringLiteral("IMG_PRINTER_SETTINGS_ON"),
                                QRect(cKeypadLeft, bottom, 140, 40));
    btnRemoteControl = fnImage(QStringLiteral("IMG_REMOTE_SUPPORT_OFF"), QStringLiteral("IMG_REMOTE_SUPPORT_ON"),
                               QRect(cKeypadLeft + 170, bottom, 140, 40));
    connect(btnPrinterSetting, &TImage::Click, this, &TfrmQXAgentLogin::btnPrinterSettingClick);
    connect(btnRemoteControl, &TImage::Click, this, &TfrmQXAgentLogin::btnRemoteControlClick);

    lblOpCenterTel = fnPlainLabel(this, 14);
    lblOpCenterTel->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    lblOpCenterTel->setGeometry(cLeft, bottom - 4, 400, 22);
    lblOpCenterTm = fnPlainLabel(this, 12);
    lblOpCenterTm->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    lblOpCenterTm->setGeometry(cLeft, bottom + 20, 400, 20);
    lbVer = fnPlainLabel(this, 12);
    lbVer->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    lbVer->setGeometry(1024 - 220, 768 - 28, 200, 20);
    // Pressing on the service-centre labels drags the window, through eventFilter and prStartDrag.
    for (QLabel* label : {lblOpCenterTel, lblOpCenterTm})
        label->installEventFilter(this);
}

// Makes a TImage child of the window at a fixed place. An empty down name leaves the down image
// unset.
TImage* TfrmQXAgentLogin::fnImage(const QString& resName, const QString& downName, const QRect& place)
{
    auto* image = new TImage(this);
    image->setGeometry(place);
    image->setResName(resName);
    if (!downName.isEmpty())
        image->setResDownName(downName);
    return image;
}

// Puts a borderless line edit inside the frame, inset 2 px so the frame's border shows. Input
// methods are off and the validator accepts only 0–9. The window filters the edit's events for
// highlighting, Space and Enter.
QLineEdit* TfrmQXAgentLogin::fnEdit(QFrame* frame, const QString& hint)
{
    auto* edit = new QLineEdit(frame);
    edit->setGeometry(frame->rect().adjusted(2, 2, -2, -2));
    edit->setFrame(false);
    edit->setPlaceholderText(hint);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    QFont font = edit->font();
    font.setPixelSize(22);
    edit->setFont(font);
    edit->installEventFilter(this);
    prSetHighlight(edit, false);
    return edit;
}

// The edit's parent must be a QFrame, as fnEdit makes it. The frame gets the focus or idle
// colours, and the edit gets the same fill. On focus the caret moves to the end with nothing
// selected.
void TfrmQXAgentLogin::prSetHighlight(QLineEdit* edit, bool focused)
{
    auto* frame = qobject_cast<QFrame*>(edit->parentWidget());
    const QString fill = focused ? cFocusFill.name() : QStringLiteral("#FFFFFF");
    frame->setStyleSheet(QStringLiteral("QFrame { border: 1px solid %1; background: %2; }")
                             .arg(focused ? cFocusPen.name() : cIdlePen.name(), fill));
    edit->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: %1; }").arg(fill));
    if (focused)
        edit->end(false);
}

bool TfrmQXAgentLogin::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Only the two login fields take this branch; any other watched object falls through to the
    // mouse checks below.
    if (edit && (edit == edtID || edit == edtPass)) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            prSetHighlight(edit, event->type() == QEvent::FocusIn);
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Space is swallowed so it never reaches the field.
            if (key == Qt::Key_Space)
                return true;
            // Enter in the ID field moves focus to the access number; in the access-number field
            // it starts a login. Either way the key is consumed.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (edit == edtID)
                    edtPass->setFocus();
                else
                    btnLoginClick();
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    }
    // Past this point only left-button presses on the filtered labels are handled; everything else
    // goes to the base filter.
    if (event->type() != QEvent::MouseButtonPress
        || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QDialog::eventFilter(watched, event);
    if (watched == lblBizno || watched == lblBizNoSub) {
        const TBizNoForm form = watched == lblBizno ? bfBizNo : bfBizNoSub;
        // A press on the label of the form already chosen changes nothing but is still consumed.
        if (form != FBizNoForm)
            prBizNoFormClick(form);
        return true;
    }
    if (watched == Lb_AutoLogin) {
        imgAutoLoginClick();
        return true;
    }
    if (watched == lblOpCenterTel || watched == lblOpCenterTm) {
        prStartDrag();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmQXAgentLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows that the program makes set up the form. Spontaneous ones, such as a restore from
    // minimised, keep what was typed.
    if (!event->spontaneous())
        prFormShow();
}

void TfrmQXAgentLogin::prFormShow()
{
    // With an update restart pending, the form is left as it is, so neither the automatic login
    // nor a hand-over login is started.
    if (gUpdateRestartPending)
        return;
    const QString savedBizNo = gLoginBizRegNo.fnGet();
    // gLoginType 1 means the sub-business form.
    const TBizNoForm savedForm = gLoginType == 1 ? bfBizNoSub : bfBizNo;
    // E.g. with gLoginType 0, a saved 14-digit number shows only its first 10 digits; with 1 it
    // shows in full.
    const QString idText = savedForm == bfBizNoSub ? savedBizNo : savedBizNo.left(10);
    prSelectBizNoForm(savedForm);
    if (gAutoLogin) {
        prSetAutoLoginImage(true);
        edtID->setText(idText);
        // The access number is decrypted with the full saved business number, not with the
        // possibly cut ID text.
        edtPass->setText(fnDecryptAccessNo(gLoginAccessNo.fnGet(), savedBizNo));
        FAutoLogin->prArm();
    } else {
        prSetAutoLoginImage(false);
        edtID->clear();
        edtPass->clear();
    }
    lbVer->setText(fnVersionText());
    lblLoginError->hide();
    prRestoreFormPosition(this);
    // Runs again after the fields were refilled; prSelectBizNoForm already applied the form once,
    // before setText.
    prApplyBizNoForm();
    // Focus first parks on the radio, so neither field is focused or highlighted when a login is
    // queued.
    rdoBizNo->setFocus();
    prApplyRestartHandOver();
    // The ID field is focused and selected only when neither the automatic-login timer nor a
    // hand-over login is pending.
    if (!FAutoLogin->fnTimer().isActive() && !tmLogin.isActive()) {
        edtID->setFocus();
        edtID->selectAll();
    }
}

void TfrmQXAgentLogin::prApplyRestartHandOver()
{
    // Runs only in the rerun or auto-logout modes.
    if (!gRunModeRerun && !gRunModeAutoLogout)
        return;
    // A supplier in the context replaces reading the command line.
    const TRestartHandOver handOver = FContext.FRestartHandOver
                                          ? FContext.FRestartHandOver()
                                          : fnReadRestartHandOver(QCoreApplication::arguments());
    // Saved automatic-login credentials win over the hand-over. An absent hand-over leaves the
    // form as prFormShow set it.
    if (gAutoLogin || !handOver.fnIsPresent())
        return;
    gLoginType = handOver.fnLoginType();
    prSelectBizNoForm(gLoginType == 1 ? bfBizNoSub : bfBizNo);
    edtID->setText(handOver.fnIdText());
    edtPass->setText(handOver.FAccessNo);
    // The login runs 1 ms later from the event loop, after the show has finished, through tmLogin
    // and then btnLoginClick.
    tmLogin.start();
}

// Records the form, presses the matching radio and reapplies the ID field's limits.
void TfrmQXAgentLogin::prBizNoFormClick(TBizNoForm form)
{
    FBizNoForm = form;
    (form == bfBizNoSub ? rdoBizNoSub : rdoBizNo)->setDown(true);
    prApplyBizNoForm();
}

void TfrmQXAgentLogin::prApplyBizNoForm()
{
    // Keeps gLoginType (1 = sub-business, 0 = plain) in step with the chosen form.
    gLoginType = FBizNoForm == bfBizNoSub ? 1 : 0;
    const int32_t maxLength = fnLoginFieldMaxLength(lfID, FBizNoForm);
    TEditState state = fnEditState(edtID);
    // The cut text and its caret are written back before the new limit and hint are set.
    prCutToMaxLength(state, maxLength);
    prApplyEditState(edtID, state);
    edtID->setMaxLength(maxLength);
    edtID->setPlaceholderText(fnBizNoHint(FBizNoForm));
}

QLineEdit* TfrmQXAgentLogin::fnFocusedField() const
{
    QWidget* focused = focusWidget();
    // The keypad types only into a focused login field. With focus anywhere else this returns
    // null, and prKeypadClick ignores the key.
    return focused == edtID || focused == edtPass ? static_cast<QLineEdit*>(focused) : nullptr;
}

void TfrmQXAgentLogin::prKeypadClick(TImage* key)
{
    QLineEdit* edit = fnFocusedField();
    if (!edit)
        return;
    TEditState state = fnEditState(edit);
    if (key == btnNum_clear) {
        prKeypadClear(state);
    } else if (key == btnNum_back) {
        prKeypadBack(state);
    } else {
        const TLoginField field = edit == edtID ? lfID : lfPass;
        // The key's tag gives the digit; e.g. tag 7 gives '7'.
        const QChar digit(u'0' + key->property("tag").toInt());
        // When fnKeypadDigit returns false, nothing is written back.
        if (!fnKeypadDigit(state, digit, fnLoginFieldMaxLength(field, FBizNoForm)))
            return;
    }
    // Writes the text and caret in one go, which drops any selection.
    prApplyEditState(edit, state);
}

void TfrmQXAgentLogin::btnLoginClick()
{
    // LoginProcess can show modal popups, whose event loop lets Enter, the button or tmLogin call
    // in again; this guard drops such calls.
    if (FLoginBusy)
        return;
    // Stops the automatic login so that only this attempt runs.
    FAutoLogin->prStop();
    prSetLoginBusy(true);
    // Repaints at once so the disabled buttons show before the synchronous login.
    repaint();
    // Only a true result accepts the dialog. accept() runs while FLoginBusy is still true, which
    // done() allows for Accepted. Busy is cleared whatever the result.
    if (FSequence.LoginProcess(false))
        prAcceptLogin();
    prSetLoginBusy(false);
}

void TfrmQXAgentLogin::imgAutoLoginClick()
{
    // Toggles the global setting; turning it off also stops a pending automatic login.
    gAutoLogin = !gAutoLogin;
    if (!gAutoLogin)
        FAutoLogin->prStop();
    prSetAutoLoginImage(gAutoLogin);
}

void TfrmQXAgentLogin::btnRemoteControlClick()
{
    // The keypad lives on the stack, so it is shown modally and destroyed on return.
    TfrmRemotSupportPASS keypad(this);
    keypad.setScreenType(0);
    fnShowModalOverPopUpScreen(&keypad, this);
}

void TfrmQXAgentLogin::btnPrinterSettingClick()
{
    if (FContext.FShowPrinterSettings)
        FContext.FShowPrinterSettings(this);
}

qint64 TfrmQXAgentLogin::fnCopyData(quint32 code, const QByteArray& payload)
{
    const QString tag = cTag + QStringLiteral(".WMCopyData");
    // A restore goes through tmRestoreWindow, so the window is raised from the event loop rather
    // than inside the copy-data callback.
    if (code == CD_RESTORE_WINDOW) {
        prWriteLog(llNone, fnLogText(tag, QStringLiteral("QXAgent 재실행으로 QXAgent 화면 복구 메시지가 수신되었습니다.")));
        tmRestoreWindow.start();
    } else if (code == CD_DOWNLOADER_FAILED) {
        prWriteLog(llNone, fnLogText(tag, QStringLiteral("QXDownloader에서 업데이트 실패 메시지가 수신되었습니다.")));
        // Records the failure, reads at most cDownloaderTextChars characters of the payload text
        // and shows it in a popup that closes after 5 seconds.
        gDownloaderUpdateFailed = true;
        const QString text = fnCopyDataText(payload, cDownloaderTextChars);
        prShowMessage(QString(), fnUpdateFailureMessage(text), cDownloaderFailureCloseSeconds);
    } else if (code == CD_DOWNLOADER_RERUN) {
        prWriteLog(llNone, fnLogText(tag, QStringLiteral("QXDownloader에서 재실행 메시지가 수신되었습니다.")));
        // A pending restart makes a later prFormShow do nothing. gDownloaderProcess is cleared,
        // and the program ends through the context hook or, without one, by quitting the event
        // loop.
        gUpdateRestartPending = true;
        gDownloaderProcess = 0;
        if (FContext.FTerminateApplication)
            FContext.FTerminateApplication();
        else
            QCoreApplication::quit();
    } else {
        // Unknown codes answer 0; handled ones answer 1.
        return 0;
    }
    return 1;
}

void TfrmQXAgentLogin::prRestoreWindow()
{
    // A minimised window is restored first; a window that is still not visible is not raised.
    if (isMinimized())
        showNormal();
    if (!isVisible())
        return;
    raise();
    activateWindow();
    fnBringPopUpScreenToFront(this);
}

void TfrmQXAgentLogin::prWatchScreen(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, [this] { tmDisplayChange.start(); });
}

void TfrmQXAgentLogin::prDisplayChanged()
{
    // Updates are off while the window and the popup screens are moved, so the change is not
    // painted in steps.
    setUpdatesEnabled(false);
    prRestoreFormPosition(this);
    prResizePopUpScreens(this);
    setUpdatesEnabled(true);
}

void TfrmQXAgentLogin::mousePressEvent(QMouseEvent* event)
{
    // A left press on the window's own background starts a system move, since the frameless window
    // has no title bar.
    if (event->button() == Qt::LeftButton)
        prStartDrag();
    QDialog::mousePressEvent(event);
}

void TfrmQXAgentLogin::prStartDrag()
{
    // FDragging is true only if a window handle exists and the platform accepted the move.
    FDragging = windowHandle() && windowHandle()->startSystemMove();
}

void TfrmQXAgentLogin::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // A move saves the position only when FDragging is set.
    if (FDragging)
        prSaveFormPosition(this);
}

void TfrmQXAgentLogin::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(cIdlePen);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // Draws a 1 px border and a divider 40 px left of the keypad, from y 60 down to 668.
    painter.drawLine(cKeypadLeft - 40, 60, cKeypadLeft - 40, 768 - 100);
}

void TfrmQXAgentLogin::keyPressEvent(QKeyEvent* event)
{
    // Escape would reject the window past the busy check of closing.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmQXAgentLogin::hideEvent(QHideEvent* event)
{
    // Any hide stops the automatic login.
    FAutoLogin->prStop();
    QDialog::hideEvent(event);
}

void TfrmQXAgentLogin::closeEvent(QCloseEvent* event)
{
    // While a login runs, the close is ignored and the window stays open.
    if (FLoginBusy) {
        event->ignore();
        return;
    }
    FAutoLogin->prStop();
    QDialog::closeEvent(event);
}

void TfrmQXAgentLogin::done(int result)
{
    // A reject while busy is dropped, but Accepted passes, so prAcceptLogin can end the dialog
    // from inside btnLoginClick.
    if (FLoginBusy && result != Accepted)
        return;
    QDialog::done(result);
}

void TfrmQXAgentLogin::prSetLoginErrorVisible(bool visible)
{
    lblLoginError->setVisible(visible);
}

void TfrmQXAgentLogin::prSetLoginErrorText(const QString& text)
{
    // Empty text restores the label's original wording, saved in the constructor.
    lblLoginError->setText(text.isEmpty() ? FDefaultLoginError : text);
}

void TfrmQXAgentLogin::prSetFieldErrorVisible(TLoginField field, bool visible)
{
    (field == lfID ? imgIDError : imgPassError)->setVisible(visible);
}

QLineEdit* TfrmQXAgentLogin::fnEdit(TLoginField field) const
{
    // Any field other than lfID maps to the access-number edit.
    return field == lfID ? edtID : edtPass;
}

QString TfrmQXAgentLogin::fnFieldText(TLoginField field) const
{
    return fnEdit(field)->text();
}

void TfrmQXAgentLogin::prSetFieldText(TLoginField field, const QString& text)
{
    fnEdit(field)->setText(text);
}

void TfrmQXAgentLogin::prFocusField(TLoginField field)
{
    fnEdit(field)->setFocus();
}

TBizNoForm TfrmQXAgentLogin::fnBizNoForm() const
{
    return FBizNoForm;
}

void TfrmQXAgentLogin::prSelectBizNoForm(TBizNoForm form)
{
    // Takes the same path as a radio click, so the global login type and the ID limits follow.
    prBizNoFormClick(form);
}

void TfrmQXAgentLogin::prSetAutoLoginImage(bool checked)
{
    imgAutoLogin->setResName(checked ? QStringLiteral("IMG_CHECKBOX_ON") : QStringLiteral("IMG_CHECKBOX_OFF"));
}

void TfrmQXAgentLogin::prSetServiceCenter(const QString& tel, const QString& time)
{
    lblOpCenterTel->setText(tel);
    lblOpCenterTm->setText(time);
}

void TfrmQXAgentLogin::prShowLoginInternetFail()
{
    // Each failure popup is a stack object shown modally over the popup screen.
    TfrmLoginInternetFail popup(this);
    fnShowModalOverPopUpScreen(&popup, this);
}

void TfrmQXAgentLogin::prShowLoginFull()
{
    TfrmLoginFull popup(this);
    fnShowModalOverPopUpScreen(&popup, this);
}

void TfrmQXAgentLogin::prShowLoginFail()
{
    TfrmLoginFail popup(this);
    fnShowModalOverPopUpScreen(&popup, this);
}

void TfrmQXAgentLogin::prShowMessage(const QString& title, const QString& text, int32_t closeAfterSeconds)
{
    // A positive closeAfterSeconds turns on auto close after that many seconds; 0 or less shows
    // the popup without it.
    fnShowMessagePopUp(this, title, text, closeAfterSeconds > 0, closeAfterSeconds, true);
}

void TfrmQXAgentLogin::prSetLocalDBProgress(bool shown)
{
    pgbLocalDB->setVisible(shown);
}

void TfrmQXAgentLogin::prSetLoginBusy(bool busy)
{
    // Disables both buttons while busy. closeEvent, done and btnLoginClick read FLoginBusy to hold
    // the window open and refuse a second login.
    FLoginBusy = busy;
    btnLogin->setEnabled(!busy);
    btnCancel->setEnabled(!busy);
}

bool TfrmQXAgentLogin::fnShowing() const
{
    return isVisible();
}

void TfrmQXAgentLogin::prAcceptLogin()
{
    accept();
}
