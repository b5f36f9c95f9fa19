/*
 * Supplies the frameless white dialog base for the order popups, plus helpers that build its
 * panels, image buttons and labels. The form is 2 pixels larger than the client size, leaving a
 * 1-pixel frame that paintEvent draws; fnPanel shifts each panel by (1, 1) into it. The style is
 * applied on the first show, after the derived popup has added its controls, and each show centres
 * the popup on its owner's window.
 */
#include "uOrderPopupBase.h"

#include <QLabel>
#include <QPainter>

#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uQXImage.h"

namespace {

constexpr int cWrapMargin = 50;

} // namespace

TfrmOrderPopupBase::TfrmOrderPopupBase(QWidget* AOwner, int32_t AClientWidth, int32_t AClientHeight)
    : QDialog(AOwner, Qt::Dialog | Qt::FramelessWindowHint)
{
    prInitFormImages();
    // The extra 2 pixels are the 1-pixel frame on each side.
    setFixedSize(AClientWidth + 2, AClientHeight + 2);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void TfrmOrderPopupBase::showEvent(QShowEvent* event)
{
    // Styled once the derived popup has added its own controls.
    if (!FStyled) {
        FStyled = true;
        prSetFormStyle(this);
    }
    if (parentWidget())
        prCentreOnOwner(this, parentWidget()->window());
    QDialog::showEvent(event);
}

void TfrmOrderPopupBase::paintEvent(QPaintEvent*)
{
    prDrawFormFrame(this);
}

QWidget* TfrmOrderPopupBase::fnPanel(const QRect& APlace)
{
    QWidget* panel = fnWhitePanel(this);
    // Places the panel in client coordinates, inside the frame.
    panel->setGeometry(APlace.translated(1, 1));
    return panel;
}

TImage* TfrmOrderPopupBase::fnButton(QWidget* AParent, const char* AName, const QRect& APlace,
                                     const QString& APicture, int AModalResult)
{
    auto* button = new TImage(AParent);
    button->setObjectName(QString::fromLatin1(AName));
    button->setGeometry(APlace);
    button->setCursor(Qt::PointingHandCursor);
    button->setResName(APicture + QStringLiteral("_OFF"));
    button->setResDownName(APicture + QStringLiteral("_ON"));
    // A click closes the dialog with the given result, which becomes exec()'s return value.
    connect(button, &TImage::Click, this, [this, AModalResult] { done(AModalResult); });
    return button;
}

QLabel* TfrmOrderPopupBase::fnLabel(QWidget* AParent, const char* AName, const QString& AText, int32_t APixelSize,
                                    bool ABold)
{
    QLabel* label = fnPlainLabel(AParent, APixelSize);
    label->setObjectName(QString::fromLatin1(AName));
    if (ABold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    label->setText(AText);
    label->adjustSize();
    return label;
}

// Measures the text unwrapped first. Only if it is wider than the parent minus 50 is it wrapped to
// that width, with its height fitted to the text. For example, a 510-wide parent wraps at 460. The
// label is then centred horizontally, keeping its y.
void prPlaceMessageLabel(QLabel* ALabel)
{
    const int wrapWidth = ALabel->parentWidget()->width() - cWrapMargin;
    ALabel->setWordWrap(false);
    // Clears limits left by an earlier call so the unwrapped size can be measured again.
    ALabel->setMinimumSize(0, 0);
    ALabel->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    ALabel->adjustSize();
    if (ALabel->width() > wrapWidth) {
        ALabel->setWordWrap(true);
        ALabel->setFixedWidth(wrapWidth);
        prAutoHeightLabel(ALabel);
    }
    ALabel->move((ALabel->parentWidget()->width() - ALabel->width()) / 2, ALabel->y());
}
