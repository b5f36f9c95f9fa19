#pragma once

#include <cstdint>

#include "Agent/Common/uNoticeImageLoader.h"
#include "Agent/Screens/uNoticeScreen.h"

class QLabel;
class TNoticeScrollBox;

// Where the detail's title stands: the mark (when shown) and the title, 6
// pixels apart, centred together; a title too wide is cut with "...".
struct TNoticeTitlePlace
{
    int32_t FMarkLeft = 0;
    int32_t FTitleLeft = 0;
    int32_t FTitleWidth = 0;
};
// The widest title: 798 less the mark's width with the mark, else 804.
int32_t fnNoticeTitleLimit(bool important, int32_t markWidth);
TNoticeTitlePlace fnNoticeTitlePlace(bool important, int32_t markWidth, int32_t titleWidth, int32_t panelWidth);

// One notice of the service: mark, title, text and a picture fetched after
// the text shows. The spinner stays until the picture has come or failed.
class TfrmNotice : public TfrmNoticeScreen
{
    Q_OBJECT

public:
    explicit TfrmNotice(QWidget* owner, TNoticeImageLimits limits = {});

    int32_t NtceSerNo() const { return FNtceSerNo; }
    void setNtceSerNo(int32_t value) { FNtceSerNo = value; }
    QString FilePathNm() const { return FFilePathNm; }

    void NoticeImageLoad(const QString& address);

    QLabel* Lb_Important = nullptr;
    QLabel* Lb_TopNotice = nullptr;
    TNoticeScrollBox* SB_Notice = nullptr;

protected:
    void InitControls() override;
    QString fnRequestUrl() const override;
    QString fnRequestText() const override;
    void DoLoadData(const QString& text) override;

private:
    void WMResponseNoticeDetail(const QString& text);
    void prPlaceTitle(bool important, const QString& title);

    int32_t FNtceSerNo = 0;
    QString FFilePathNm;
    TNoticeImageLimits FLimits;
};
