#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QDialog>
#include <QTimer>

#include "Agent/Server/uLoginSequence.h"
#include "Agent/Server/uLoginView.h"
#include "Agent/Server/uRestartHandOver.h"

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class TAutoLogin;
class TCopyDataServer;
class THostResolver;
class TImage;

// What the login window takes from the program around it.
struct TLoginWindowContext
{
    TLoginContext FLogin;
    // The name lookup of the automatic login; none uses the system's.
    std::shared_ptr<THostResolver> FResolver;
    // What a restart handed to this start; none reads the command line.
    std::function<TRestartHandOver()> FRestartHandOver;
    // Ends the program from inside the window (a downloader's restart).
    std::function<void()> FTerminateApplication;
    // The copy-data link the window answers on.
    QString FCopyDataLink;
    // Opens the printer slots screen over the window (the screens live
    // above this library); none leaves the printer button without effect.
    std::function<void(QWidget* AOwner)> FShowPrinterSettings;
};

// The modal window in which the shop signs in: by hand, automatically from
// the saved credentials, or after a restart from what it handed over. Ends
// with Accepted only after a successful login.
class TfrmQXAgentLogin final : public QDialog, public TLoginView
{
    Q_OBJECT

public:
    explicit TfrmQXAgentLogin(TLoginWindowContext context, QWidget* owner = nullptr);
    ~TfrmQXAgentLogin() override;

    QLineEdit* edtID;
    QLineEdit* edtPass;
    QFrame* shpID;
    QFrame* shpPass;
    TImage* rdoBizNo;
    TImage* rdoBizNoSub;
    QLabel* lblBizno;
    QLabel* lblBizNoSub;
    std::array<TImage*, 10> btnNum;  // btnNum00 ... btnNum09
    TImage* btnNum_clear;
    TImage* btnNum_back;
    TImage* imgAutoLogin;
    QLabel* Lb_AutoLogin;
    TImage* btnLogin;
    TImage* btnCancel;
    TImage* btnPrinterSetting;
    TImage* btnRemoteControl;
    QLabel* lblLoginError;
    QProgressBar* pgbLocalDB;
    TImage* imgIDError;
    TImage* imgPassError;
    QLabel* lbVer;
    QLabel* lblOpCenterTel;
    QLabel* lblOpCenterTm;
    QLabel* Label2;
    TImage* imgLogoPKD;
    QTimer tmLogin;
    QTimer tmRestoreWindow;
    QTimer tmDisplayChange;

    void btnLoginClick();
    void prKeypadClick(TImage* key);
    void prBizNoFormClick(TBizNoForm form);
    void imgAutoLoginClick();
    void btnRemoteControlClick();
    void btnPrinterSettingClick();
    // A copy-data message of the link; the answer.
    qint64 fnCopyData(quint32 code, const QByteArray& payload);
    const TAutoLogin& fnAutoLogin() const { return *FAutoLogin; }

    // TLoginView
    void prSetLoginErrorVisible(bool visible) override;
    void prSetLoginErrorText(const QString& text) override;
    void prSetFieldErrorVisible(TLoginField field, bool visible) override;
    QString fnFieldText(TLoginField field) const override;
    void prSetFieldText(TLoginField field, const QString& text) override;
    void prFocusField(TLoginField field) override;
    TBizNoForm fnBizNoForm() const override;
    void prSelectBizNoForm(TBizNoForm form) override;
    void prSetAutoLoginImage(bool checked) override;
    void prSetServiceCenter(const QString& tel, const QString& time) override;
    void prShowLoginInternetFail() override;
    void prShowLoginFull() override;
    void prShowLoginFail() override;
    void prShowMessage(const QString& title, const QString& text, int32_t closeAfterSeconds = 0) override;
    void prSetLocalDBProgress(bool shown) override;
    bool fnLoginBusy() const override { return FLoginBusy; }
    void prSetLoginBusy(bool busy) override;
    bool fnShowing() const override;
    void prAcceptLogin() override;

public Q_SLOTS:
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void prCreateControls();
    TImage* fnImage(const QString& resName, const QString& downName, const QRect& place);
    QLineEdit* fnEdit(QFrame* frame, const QString& hint);
    void prFormShow();
    void prApplyRestartHandOver();
    void prApplyBizNoForm();
    void prSetHighlight(QLineEdit* edit, bool focused);
    QLineEdit* fnFocusedField() const;
    QLineEdit* fnEdit(TLoginField field) const;
    void prStartDrag();
    void prRestoreWindow();
    void prDisplayChanged();
    void prWatchScreen(QScreen* screen);

    TLoginWindowContext FContext;
    std::shared_ptr<THostResolver> FResolver;
    TLoginSequence FSequence;
    std::unique_ptr<TAutoLogin> FAutoLogin;
    std::unique_ptr<TCopyDataServer> FCopyData;
    bool FLoginBusy = false;
    bool FDragging = false;
    QString FDefaultLoginError;
    TBizNoForm FBizNoForm = bfBizNo;
};
