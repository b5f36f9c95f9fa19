#pragma once

#include <cstdint>

#include <QScrollArea>

#include "Agent/Common/uNoticeImageLoader.h"
#include "Platform/Messages.h"

class QLabel;
class TImage;

// The scroll box of both notice windows: the notice's picture (hidden until
// one has arrived) centred in a column over its text, which sits at the top
// or 10 pixels under the picture. The scroll buttons and the mouse wheel
// move it by 100 pixels. The picture comes from a loader the box owns, so a
// window closed mid-download stops it.
class TNoticeScrollBox : public QScrollArea
{
    Q_OBJECT

public:
    // logTag names the picture download in log lines.
    TNoticeScrollBox(QWidget* parent, int32_t column, const QString& logTag, TNoticeImageLimits limits = {});

    QLabel* Img_Notice32;
    QLabel* St_Notice;

    // The up and down buttons that follow the box.
    void prSetScrollButtons(TImage* upImage, TImage* downImage);
    // The notice text (shown as written, never as markup), grown to its
    // wrapped height.
    void prSetText(const QString& text);
    // Starts fetching the picture; false when none will come (the address
    // is refused, or one was asked for before). PictureEnded follows a true.
    bool fnLoadPicture(const QString& url);
    // Moves the box by the pixels (up when negative) as far as it can go.
    void prScrollBy(int32_t pixels);
    // The buttons as the box can still move up or down.
    void prFollowScrollButtons();

    static constexpr int32_t cScrollStep = 100;

Q_SIGNALS:
    // The download has ended, with or without a picture shown.
    void PictureEnded();

protected:
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void prShowPicture(const QByteArray& bytes);
    void prLayout();

    int32_t FColumn;
    QString FUrl;
    TImage* FUpImage = nullptr;
    TImage* FDownImage = nullptr;
    TMessageReceiver FReceiver{this};
    TNoticeImageLoader FLoader;
};

// Opens a link that a notice names in the browser, only when it is an
// absolute http or https address with a host; else logs under the tag and
// opens nothing. True when the browser took it.
bool fnOpenNoticeLink(const QString& url, const QString& logTag);
