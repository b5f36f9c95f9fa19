/*
 * Builds the shared frameless popup and the label helpers popups use. The form is fixed at 512 by
 * 302, with a vertical layout of a stretching white client panel over two 80-high button panels.
 * One panel holds a full-width OK, the other Cancel and OK side by side, and the derived popup
 * chooses which shows. The message helpers build plain or rich labels, wrap a label that outgrows
 * the client and centre it. A label too tall for the area is moved to the top margin of a message
 * room.
 */
#include "uPopUpBase.h"

#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uMessageRoom.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uWrappedLabel.h"

namespace {

constexpr int cClientWidth = 510;
constexpr int cClientHeight = 300;
constexpr int cButtonPanelHeight = 80;
constexpr int cWrapMargin = 50;

TImage* fnButton(QWidget* panel, const QRect& place, const char* resName, const char* resDownName)
{
    auto* button = new TImage(panel);
    button->setGeometry(place);
    button->setResName(QLatin1String(resName));
    button->setResDownName(QLatin1String(resDownName));
    return button;
}

} // namespace

TfrmPopUpBase::TfrmPopUpBase(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setFixedSize(cClientWidth + 2, cClientHeight + 2);
    auto* layout = new QVBoxLayout(this);
    // The one-pixel margins leave the edge free for the frame that prDrawFormFrame paints.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    pnlClient = fnWhitePanel(this);
    pnlOKCancel = fnWhitePanel(this, cButtonPanelHeight);
    pnlOK = fnWhitePanel(this, cButtonPanelHeight);
    layout->addWidget(pnlClient, 1);
    layout->addWidget(pnlOKCancel);
    layout->addWidget(pnlOK);
    // Cancel takes the left 255 pixels and the second OK the right 255.
    const int half = cClientWidth / 2;
    btnOK = fnButton(pnlOK, QRect(0, 0, cClientWidth, cButtonPanelHeight), "IMG_POPUP_BASE_OK_OFF",
                     "IMG_POPUP_BASE_OK_ON");
    btnCancel = fnButton(pnlOKCancel, QRect(0, 0, half, cButtonPanelHeight), "IMG_POPUP_BASE_CONFIRM_CANCEL_OFF",
                         "IMG_POPUP_BASE_CONFIRM_CANCEL_ON");
    btnOK2 = fnButton(pnlOKCancel, QRect(half, 0, half, cButtonPanelHeight), "IMG_POPUP_BASE_CONFIRM_OK_OFF",
                      "IMG_POPUP_BASE_CONFIRM_OK_ON");
    connect(btnOK, &TImage::Click, this, &QDialog::accept);
    connect(btnOK2, &TImage::Click, this, &QDialog::accept);
    connect(btnCancel, &TImage::Click, this, &QDialog::reject);
}

void TfrmPopUpBase::showEvent(QShowEvent* event)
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

void TfrmPopUpBase::paintEvent(QPaintEvent*)
{
    prDrawFormFrame(this);
}

QLabel* TfrmPopUpBase::fnMessageLabel(int32_t pixelSize)
{
    // The room is made on first use and shared by every later message label.
    if (!FMessageRoom)
        FMessageRoom = new TMessageRoom(pnlClient);
    return fnPlainLabel(FMessageRoom->fnContent(), pixelSize);
}

void TfrmPopUpBase::prLayoutMessageLabel(QLabel* label, int32_t tallMargin, int32_t bottomMargin)
{
    // Only a label inside the room is reset and fitted; any other label is only wrapped and
    // centred.
    TMessageRoom* room = FMessageRoom && label->parentWidget() == FMessageRoom->fnContent() ? FMessageRoom : nullptr;
    if (room)
        room->prReset();
    const int clientWidth = pnlClient->width();
    // A label wider than 510 - 50 = 460 pixels is wrapped at that width, and its height follows
    // the wrapped lines.
    const int wrapWidth = clientWidth - cWrapMargin;
    // Lifting earlier wrapping and size limits lets adjustSize measure the natural one-line width
    // afresh.
    label->setWordWrap(false);
    label->setMinimumSize(0, 0);
    label->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    label->adjustSize();
    if (label->width() > wrapWidth) {
        label->setWordWrap(true);
        label->setFixedWidth(wrapWidth);
        prAutoHeightLabel(label);
    }
    prCentreInParent(label);
    if (!room)
        return;
    // Centred, a message taller than the area would start above it and
    // lose its first lines there.
    if (label->height() > pnlClient->height() - tallMargin)
        label->move(label->x(), cMessageMargin);
    room->prFit({label}, bottomMargin);
}

QString fnPopUpText(const QString& title, const QString& message)
{
    // Title and message are joined by CRLF. With either one empty the other is returned, and with
    // both empty the result is empty.
    if (!title.isEmpty() && !message.isEmpty())
        return title + QStringLiteral("\r\n") + message;
    return title.isEmpty() ? message : title;
}

QString fnDisplayText(const QString& text)
{
    // Only CRLF pairs become line feeds; a lone CR stays.
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QLabel* fnPlainLabel(QWidget* parent, int32_t pixelSize)
{
    // Wrapped, it draws the lines its height is measured for.
    auto* label = new TWrappedLabel(QString(), parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Noto Sans KR"));
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

void prCentreLabels(QWidget* panel, const QList<QLabel*>& labels)
{
    constexpr int cLineGap = 6;
    int height = 0;
    for (QLabel* label : labels) {
        label->setFixedWidth(panel->width());
        label->setFixedHeight(label->sizeHint().height());
        height += label->height() + cLineGap;
    }
    // Adding one gap back drops the trailing gap from the total. Two 30-high labels in a 300-high
    // panel: total 72, top (300 - 72 + 6) / 2 = 117, then 153, a 66-high block centred.
    int top = (panel->height() - height + cLineGap) / 2;
    for (QLabel* label : labels) {
        label->move(0, top);
        top += label->height() + cLineGap;
    }
}

QLabel* fnHeadlineLabel(QWidget* parent, const QString& text)
{
    QLabel* label = fnPlainLabel(parent, 22);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setText(text);
    return label;
}

QLabel* fnHintLabel(QWidget* parent, const QString& text)
{
    QLabel* label = fnPlainLabel(parent, 15);
    label->setStyleSheet(QStringLiteral("color: #6E6E6E"));
    label->setText(text);
    return label;
}

QLabel* fnHtmlLabel(QWidget* parent, int32_t pixelSize)
{
    QLabel* label = fnPlainLabel(parent, pixelSize);
    label->setTextFormat(Qt::RichText);
    return label;
}

QString fnDisplayHtml(const QString& html)
{
    static const QRegularExpression fontTag(QStringLiteral("<font\\b[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    // A quote, if there is one, must close with the same character through the back-reference.
    static const QRegularExpression sizeAttribute(QStringLiteral("\\bsize\\s*=\\s*([\"']?)(\\d+)\\1"),
                                                  QRegularExpression::CaseInsensitiveOption);
    QString shown;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& tag : fontTag.globalMatch(html)) {
        shown += html.mid(from, tag.capturedStart() - from);
        // Only size attributes inside font tags change: <font size=3 color=red> becomes <font
        // style="font-size:3pt" color=red>. Text outside the tags is copied as it is.
        shown += tag.captured().replace(sizeAttribute, QStringLiteral("style=\"font-size:\\2pt\""));
        from = tag.capturedEnd();
    }
    return shown + html.mid(from);
}

void prSetHtml(QLabel* label, const QString& html)
{
    label->setText(fnDisplayHtml(html));
    label->adjustSize();
}

void prCentreInParent(QWidget* child)
{
    const QWidget* parent = child->parentWidget();
    // A child larger than its parent gets negative coordinates and overhangs on both sides about
    // equally.
    child->move((parent->width() - child->width()) / 2, (parent->height() - child->height()) / 2);
}

QWidget* fnWhitePanel(QWidget* parent, int32_t height)
{
    auto* panel = new QWidget(parent);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    // A height of zero or less leaves the panel free to stretch, as the client panel does.
    if (height > 0)
        panel->setFixedHeight(height);
    return panel;
}

void prDrawFormFrame(QWidget* form)
{
    QPainter painter(form);
    painter.setPen(Qt::black);
    // Shrinking by one keeps the right and bottom edges of the one-pixel rectangle inside the
    // widget.
    painter.drawRect(form->rect().adjusted(0, 0, -1, -1));
}
