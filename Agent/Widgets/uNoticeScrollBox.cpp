/*
 * Implements the notice scroll box. The constructor builds a content panel holding a hidden
 * picture label over a word-wrapped text label. Both Qt scroll bars are off, so movement comes
 * only from prScrollBy, through the scroll buttons or the wheel. fnLoadPicture hands the address
 * to the owned loader, and the loader's result arrives as a WM_NOTICEIMAGELOADED event. event()
 * shows the picture when the download succeeded and emits PictureEnded in every case. prLayout
 * recomputes positions and the content size after each change to the text, the picture or the box
 * size.
 */
#include "uNoticeScrollBox.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>

#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uWebLink.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uQXImage.h"

namespace {

constexpr int32_t cTextGap = 10;
constexpr int32_t cTextPixelSize = 16;

} // namespace

TNoticeScrollBox::TNoticeScrollBox(QWidget* parent, int32_t column, const QString& logTag, TNoticeImageLimits limits)
    : QScrollArea(parent)
    , FColumn(column)
    , FLoader(logTag, limits)
{
    setObjectName(QStringLiteral("SB_Notice"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The vertical bar still keeps its range and value; prScrollBy drives it even though it is
    // never shown.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = fnWhitePanel(this);
    Img_Notice32 = new QLabel(content);
    Img_Notice32->setObjectName(QStringLiteral("Img_Notice32"));
    Img_Notice32->setAlignment(Qt::AlignCenter);
    Img_Notice32->hide();
    St_Notice = fnPlainLabel(content, cTextPixelSize);
    St_Notice->setObjectName(QStringLiteral("St_Notice"));
    St_Notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    St_Notice->setWordWrap(true);
    St_Notice->setFixedWidth(column);
    setWidget(content);
    // The content is sized by prLayout, not by the scroll area.
    setWidgetResizable(false);
    // Any change of scroll position, including one from a resize, updates the button states.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TNoticeScrollBox::prFollowScrollButtons);
    prLayout();
}

void TNoticeScrollBox::prSetScrollButtons(TImage* upImage, TImage* downImage)
{
    FUpImage = upImage;
    FDownImage = downImage;
    connect(upImage, &TImage::Click, this, [this] { prScrollBy(-cScrollStep); });
    connect(downImage, &TImage::Click, this, [this] { prScrollBy(cScrollStep); });
    prFollowScrollButtons();
}

void TNoticeScrollBox::prSetText(const QString& text)
{
    St_Notice->setText(fnDisplayText(text));
    prAutoHeightStaticText(St_Notice);
    prLayout();
}

bool TNoticeScrollBox::fnLoadPicture(const QString& url)
{
    FUrl = url;
    return FLoader.fnStart(url, FReceiver.fnHandle());
}

void TNoticeScrollBox::prScrollBy(int32_t pixels)
{
    QScrollBar* bar = verticalScrollBar();
    // QScrollBar clamps the value to its range, so a step past either end stops there.
    bar->setValue(bar->value() + pixels);
    prFollowScrollButtons();
}

void TNoticeScrollBox::prFollowScrollButtons()
{
    // Until prSetScrollButtons has run, there are no buttons to update.
    if (!FUpImage || !FDownImage)
        return;
    const QScrollBar* bar = verticalScrollBar();
    FUpImage->setEnabled(bar->value() > bar->minimum());
    FDownImage->setEnabled(bar->value() < bar->maximum());
}

bool TNoticeScrollBox::event(QEvent* event)
{
    if (event->type() != WM_NOTICEIMAGELOADED)
        return QScrollArea::event(event);
    // The payload can be missing; that case is treated like a failed download.
    const auto* loaded = static_cast<TMessageEvent*>(event)->fnPayload<TNoticeImageLoaded>();
    if (loaded && loaded->FOk)
        prShowPicture(loaded->FBytes);
    // PictureEnded is emitted after a failure as well, so a listener can rely on one signal per
    // download.
    Q_EMIT PictureEnded();
    return true;
}

void TNoticeScrollBox::wheelEvent(QWheelEvent* event)
{
    // One wheel notch is 120 units, so one notch up scrolls 100 pixels up. Smaller deltas truncate
    // to 0 and are ignored.
    const int32_t notches = event->angleDelta().y() / 120;
    if (notches != 0)
        prScrollBy(-notches * cScrollStep);
    event->accept();
}

void TNoticeScrollBox::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    prLayout();
}

void TNoticeScrollBox::prShowPicture(const QByteArray& bytes)
{
    // The format comes from the address; without a known format, the picture is dropped without a
    // log line.
    const QByteArray format = fnNoticeImageFormat(FUrl);
    if (format.isEmpty())
        return;
    const QImage image = QImage::fromData(bytes, format.constData());
    if (image.isNull()) {
        prWriteLog(llError, fnLogText(QStringLiteral("TNoticeScrollBox.prShowPicture"),
                                      QStringLiteral("이미지를 읽을 수 없습니다. (%1)").arg(QString::fromLatin1(format))));
        return;
    }
    const QSize shown = fnNoticeImageShownSize(image.size(), FColumn);
    // fnNoticeImageShownSize has already chosen the size, so scaling here ignores the aspect
    // ratio.
    const QImage picture = image.convertToFormat(QImage::Format_ARGB32)
                               .scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Img_Notice32->setPixmap(QPixmap::fromImage(picture));
    // The label is a full column wide, and its centred alignment places a narrower picture in the
    // middle.
    Img_Notice32->setFixedSize(FColumn, shown.height());
    Img_Notice32->show();
    prLayout();
}

void TNoticeScrollBox::prLayout()
{
    QWidget* content = widget();
    // An 816-pixel viewport with a 798-pixel column gives left = 9; a narrower viewport gives 0.
    const int32_t left = qMax(0, (viewport()->width() - FColumn) / 2);
    int32_t top = 0;
    // isVisibleTo is used so that the test holds even while the box itself is not yet shown.
    if (Img_Notice32->isVisibleTo(content)) {
        Img_Notice32->move(left, 0);
        top = Img_Notice32->height() + cTextGap;
    }
    St_Notice->move(left, top);
    // The content is at least one column wide and exactly as tall as the picture, gap and text
    // together.
    content->resize(qMax(viewport()->width(), FColumn), top + St_Notice->height());
    prFollowScrollButtons();
}

bool fnOpenNoticeLink(const QString& url, const QString& logTag)
{
    if (!fnIsWebLink(url)) {
        prWriteLog(llError, fnLogText(logTag, QStringLiteral("웹 주소가 아닌 링크는 열지 않습니다. (%1)")
                                                  .arg(QUrl(url.trimmed()).scheme())));
        return false;
    }
    // The same trimmed address that was checked is the one opened.
    return fnOpenUrl(url.trimmed());
}
