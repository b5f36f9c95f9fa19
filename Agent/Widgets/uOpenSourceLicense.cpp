#include "uOpenSourceLicense.h"

#include <QButtonGroup>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTextEdit>

#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uRedrawLock.h"
#include "Agent/Widgets/uScreenControls.h"

// The texts live in this library's resources, which a static library only
// registers when asked.
static void prInitLicenceTexts()
{
    // A function-local static runs the registration once, however many texts are read.
    static const bool registered = [] {
        Q_INIT_RESOURCE(uLicenceTexts);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

constexpr int cWidth = 852;
constexpr int cHeight = 565;
constexpr int cTop = 76;
constexpr int cButtonLeft = 24;
constexpr int cButtonWidth = 180;
constexpr int cTextLeft = cButtonLeft + cButtonWidth + 16;
constexpr int cTextWidth = 570;
constexpr int cScrollLeft = cTextLeft + cTextWidth + 12;

QString fnResourceText(const QString& name)
{
    prInitLicenceTexts();
    // A missing or unreadable resource gives an empty text, which callers take as absent.
    QFile file(QStringLiteral(":/licences/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

QList<TLicenceEntry> fnLicenceEntries()
{
    QList<TLicenceEntry> entries;
    const QStringList lines = fnResourceText(QStringLiteral("table")).split(u'\n');
    for (const QString& line : lines) {
        const QStringList fields = line.split(u'\t');
        // Lines starting with "#" are skipped, as is any line without exactly one tab, a trailing
        // empty line among them.
        if (line.startsWith(u'#') || fields.size() != 2)
            continue;
        entries.append({fields.at(0).trimmed(), fields.at(1).trimmed()});
    }
    return entries;
}

QString fnLicenceText(const QString& package)
{
    const QString copyright = fnResourceText(package);
    QString text = copyright;
    if (text.isEmpty())
        return {};
    // The name must end in a letter, digit or "+", so in ".../common-licenses/GPL-2." the capture
    // is "GPL-2" without the full stop.
    static const QRegularExpression named(QStringLiteral("/usr/share/common-licenses/([A-Za-z0-9.+-]*[A-Za-z0-9+])"));
    QSet<QString> added;
    for (const QRegularExpressionMatch& match : named.globalMatch(copyright)) {
        const QString name = match.captured(1);
        // Each licence is appended once however often it is named; a name with no resource adds
        // nothing.
        if (added.contains(name))
            continue;
        added.insert(name);
        const QString licence = fnResourceText(QStringLiteral("common-licenses/") + name);
        if (!licence.isEmpty())
            text += QStringLiteral("\n\n==== %1 (/usr/share/common-licenses/%1) ====\n\n%2").arg(name, licence);
    }
    return text;
}

TfrmOpenSourceLicense::TfrmOpenSourceLicense(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , FEntries(fnLicenceEntries())
    , FGroup(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("frmOpenSourceLicense"));
    setWindowTitle(QStringLiteral("Open Source License"));
    setFixedSize(cWidth, cHeight);
    QWidget* client = fnWhitePanel(this);
    client->setGeometry(1, 1, cWidth - 2, cHeight - 2);
    QLabel* title = fnHeadlineLabel(client, QStringLiteral("Open Source License"));
    title->setGeometry(0, 20, client->width(), 36);
    Img_Close = fnStemImage(client, QStringLiteral("Img_Close"), QStringLiteral("IMG_X_CLOSE"),
                            QRect(client->width() - 56, 16, 36, 36));
    connect(Img_Close, &TImage::Click, this, &QDialog::reject);

    FGroup->setExclusive(true);
    // Rows share the 469 pixels below the top, at most 40 each: 15 entries give 31. With no
    // entries, max(1, …) keeps the division defined.
    const int rowHeight = std::min(40, (cHeight - cTop - 20) / std::max(1, int(FEntries.size())));
    for (int index = 0; index < FEntries.size(); ++index) {
        auto* button = new QPushButton(FEntries.at(index).FCaption, client);
        button->setObjectName(QStringLiteral("btn%1").arg(index + 1, 2, 10, QLatin1Char('0')));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(cButtonLeft, cTop + index * rowHeight, cButtonWidth, rowHeight - 4);
        button->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid #C8C8C8; }"
                                             "QPushButton:checked { background: #FB521C; color: white; }"));
        FGroup->addButton(button, index);
        FButtons.append(button);
    }
    // A button's id is its row index, so the click passes the index of the entry to show.
    connect(FGroup, &QButtonGroup::idClicked, this, &TfrmOpenSourceLicense::prShowEntry);

    St_Text = new QTextEdit(client);
    St_Text->setObjectName(QStringLiteral("St_Text"));
    St_Text->setReadOnly(true);
    St_Text->setAcceptRichText(false);
    St_Text->setLineWrapMode(QTextEdit::WidgetWidth);
    St_Text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    St_Text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    St_Text->setGeometry(cTextLeft, cTop, cTextWidth, cHeight - cTop - 20);
    QFont font(QStringLiteral("Noto Sans KR"));
    font.setPixelSize(12);
    St_Text->setFont(font);

    // The arrows at their pictures' own size: shrunk whole into a square
    // they shrink to a speck.
    Img_ScrollUp = fnStemImage(client, QStringLiteral("Img_ScrollUp"), QStringLiteral("IMG_SOLDOUT_SCROLL_UP"), QRect());
    Img_ScrollUp->setGeometry(QRect(QPoint(cScrollLeft, cTop), Img_ScrollUp->sizeHint()));
    Img_ScrollDown = fnStemImage(client, QStringLiteral("Img_ScrollDown"), QStringLiteral("IMG_SOLDOUT_SCROLL_DOWN"), QRect());
    const QSize downSize = Img_ScrollDown->sizeHint();
    Img_ScrollDown->setGeometry(QRect(QPoint(cScrollLeft, cHeight - 20 - downSize.height()), downSize));
    connect(Img_ScrollUp, &TImage::Click, this, [this] { prScrollBy(-cScrollStep); });
    connect(Img_ScrollDown, &TImage::Click, this, [this] { prScrollBy(cScrollStep); });
    prSetFormStyle(this);
}

void TfrmOpenSourceLicense::prScrollBy(int pixels)
{
    QScrollBar* bar = St_Text->verticalScrollBar();
    // The bar keeps the value within its range, so scrolling past either end stops there.
    bar->setValue(bar->value() + pixels);
}

void TfrmOpenSourceLicense::showEvent(QShowEvent* event)
{
    if (parentWidget())
        prCentreOnOwner(this, parentWidget()->window());
    QDialog::showEvent(event);
    // setChecked emits no click, so the first entry is shown directly; later shows keep whatever
    // was chosen.
    if (!FButtons.isEmpty() && !FGroup->checkedButton()) {
        FButtons.first()->setChecked(true);
        prShowEntry(0);
    }
}

void TfrmOpenSourceLicense::paintEvent(QPaintEvent*)
{
    prDrawFormFrame(this);
}

void TfrmOpenSourceLicense::prShowEntry(int index)
{
    if (index < 0 || index >= FEntries.size())
        return;
    TRedrawLock lock(this);
    St_Text->setPlainText(fnLicenceText(FEntries.at(index).FPackage));
    // Each new text starts at its top, not where the previous one was scrolled to.
    St_Text->verticalScrollBar()->setValue(0);
}
