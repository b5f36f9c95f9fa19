#include "uRemotSupportPASS.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Server/uAccessCode.h"
#include "Agent/Server/uLoginInput.h"

namespace {

constexpr int cWidth = 360;
constexpr int cKeyWidth = 100;
constexpr int cKeyHeight = 64;
constexpr int cKeyGap = 5;
constexpr int cKeypadLeft = 25;
constexpr int cKeypadTop = 214;
constexpr int cCodeLength = 4;

QRect fnKeyPlace(int row, int column)
{
    return {cKeypadLeft + column * (cKeyWidth + cKeyGap), cKeypadTop + row * (cKeyHeight + cKeyGap), cKeyWidth,
            cKeyHeight};
}

TEditState fnField(const QLineEdit* edit)
{
    const int32_t selStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    return {edit->text(), edit->cursorPosition(), selStart, static_cast<int32_t>(edit->selectedText().length())};
}

void prSetField(QLineEdit* edit, const TEditState& field)
{
    edit->setText(field.FText);
    edit->setCursorPosition(field.FCaret);
}

} // namespace

TfrmRemotSupportPASS::TfrmRemotSupportPASS(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    const int buttonsTop = cKeypadTop + 4 * (cKeyHeight + cKeyGap) + 10;
    setFixedSize(cWidth, buttonsTop + 56 + 24);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    auto* logo = new TImage(this);
    logo->setResName(QStringLiteral("IMG_LOGO_PKD"));
    logo->setGeometry((cWidth - 220) / 2, 20, 220, 60);
    Lb_Login = fnPlainLabel(this, 20);
    Lb_Login->setText(QStringLiteral("“원격지원” 비밀번호"));
    Lb_Login->setGeometry(0, 90, cWidth, 32);
    ed_PassNumber = new QLineEdit(this);
    ed_PassNumber->setGeometry(cKeypadLeft, 130, cWidth - 2 * cKeypadLeft, 48);
    ed_PassNumber->setMaxLength(cCodeLength);
    ed_PassNumber->setEchoMode(QLineEdit::Password);
    ed_PassNumber->setAlignment(Qt::AlignCenter);
    ed_PassNumber->setFocusPolicy(Qt::ClickFocus);
    ed_PassNumber->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ed_PassNumber));
    QFont editFont = ed_PassNumber->font();
    editFont.setPixelSize(24);
    ed_PassNumber->setFont(editFont);
    Lb_NotPass = fnPlainLabel(this, 14);
    Lb_NotPass->setText(QStringLiteral("비밀번호가 틀렸습니다."));
    Lb_NotPass->setStyleSheet(QStringLiteral("color: #FB521C"));
    Lb_NotPass->setGeometry(0, 184, cWidth, 22);
    Lb_NotPass->hide();

    for (int digit = 1; digit <= 9; ++digit)
        Img_Num[digit] = fnKey(QStringLiteral("IMG_KEYPAD_%1").arg(digit), fnKeyPlace((digit - 1) / 3, (digit - 1) % 3));
    Img_AllDelete = fnKey(QStringLiteral("IMG_KEYPAD_ALL_DELETE"), fnKeyPlace(3, 0));
    Img_Num[0] = fnKey(QStringLiteral("IMG_KEYPAD_0"), fnKeyPlace(3, 1));
    Img_Back = fnKey(QStringLiteral("IMG_KEYPAD_BACK"), fnKeyPlace(3, 2));
    for (int digit = 0; digit <= 9; ++digit)
        Img_Num[digit]->setObjectName(QStringLiteral("Img_%1").arg(digit));
    for (TImage* key : Img_Num)
        connect(key, &TImage::MouseDown, this, [this, key] { prKeyDown(key); });
    for (TImage* key : {Img_AllDelete, Img_Back})
        connect(key, &TImage::MouseDown, this, [this, key] { prKeyDown(key); });

    Img_Close = fnKey(QStringLiteral("IMG_REMOT_CANCEL"), QRect(cKeypadLeft, buttonsTop, 150, 56));
    Img_RemotConfirm =
        fnKey(QStringLiteral("IMG_REMOT_CONFIRM"), QRect(cWidth - cKeypadLeft - 150, buttonsTop, 150, 56));
    connect(Img_Close, &TImage::Click, this, &QDialog::reject);
    connect(Img_RemotConfirm, &TImage::Click, this, &TfrmRemotSupportPASS::Img_RemotConfirmClick);
    connect(ed_PassNumber, &QLineEdit::returnPressed, this, &TfrmRemotSupportPASS::Img_RemotConfirmClick);
    prSetFormStyle(this);
}

TImage* TfrmRemotSupportPASS::fnKey(const QString& name, const QRect& place)
{
    auto* key = new TImage(this);
    key->setGeometry(place);
    key->setResName(name + QStringLiteral("_OFF"));
    key->setResDownName(name + QStringLiteral("_ON"));
    return key;
}

void TfrmRemotSupportPASS::showEvent(QShowEvent* event)
{
    if (parentWidget())
        prCentreOnOwner(this, parentWidget()->window());
    QDialog::showEvent(event);
    ed_PassNumber->setFocus();
}

void TfrmRemotSupportPASS::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TfrmRemotSupportPASS::prKeyDown(TImage* key)
{
    if (!ed_PassNumber->hasFocus())
        return;
    TEditState field = fnField(ed_PassNumber);
    if (key == Img_AllDelete) {
        prKeypadClear(field);
    } else if (key == Img_Back) {
        prKeypadBack(field);
    } else {
        // The digit is the last character of the key's name.
        if (!fnKeypadDigit(field, key->objectName().back(), cCodeLength))
            return;
    }
    prSetField(ed_PassNumber, field);
}

void TfrmRemotSupportPASS::prShowError(const QString& text)
{
    Lb_NotPass->setText(text);
    Lb_NotPass->show();
    ed_PassNumber->setFocus();
}

void TfrmRemotSupportPASS::Img_RemotConfirmClick()
{
    const TAccessCodeSettings settings = fnLoadAccessCodeSettings(gAppDir.fnGet() + QLatin1String(cAccessCodeFileName));
    const QString expected = fnExpectedAccessCode(settings, FScreenType, fnGetCurrentDateTime().date());
    const TAccessCheck check = fnCheckAccessCode(ed_PassNumber->text(), expected);
    if (check != acAccepted) {
        prShowError(fnAccessCheckText(check));
        if (check == acWrong)
            ed_PassNumber->selectAll();
        return;
    }
    Lb_NotPass->hide();
    if (FScreenType == cAccessRemoteSupport && !settings.FRemoteSupportUrl.isEmpty())
        fnOpenUrl(settings.FRemoteSupportUrl);
    accept();
}
