#include "uFormHelper.h"

#include <QDesktopServices>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QUrl>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uWindowLayout.h"

namespace {

const QString cTag = QStringLiteral("uFormHelper");
const QStringList cInstalledKoreanFamilies{QStringLiteral("Noto Sans CJK KR"), QStringLiteral("NanumGothic")};

QString fnShippedFontFamily()
{
    const QDir fontDir(gAppDir.fnGet() + QStringLiteral("fonts"));
    QString firstFamily;
    const auto files = fontDir.entryInfoList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files,
                                             QDir::Name);
    for (const auto& file : files) {
        const int id = QFontDatabase::addApplicationFont(file.absoluteFilePath());
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (id < 0 || families.isEmpty())
            return firstFamily;  // stop at the first failure; fonts added so far stay
        prWriteLog(llSuccess, fnLogText(cTag + QStringLiteral(".fnLoadBuiltInFonts"),
                                        families.first() + QStringLiteral(" Font has been loaded.")));
        if (firstFamily.isEmpty())
            firstFamily = families.first();
    }
    return firstFamily;
}

int32_t fnTextWidth(const QFontMetrics& metrics, const QString& text)
{
    return metrics.horizontalAdvance(text);
}

}  // namespace

QString fnLoadBuiltInFonts()
{
    const QString shipped = fnShippedFontFamily();
    if (!shipped.isEmpty())
        return shipped;
    const QStringList installed = QFontDatabase::families();
    for (const auto& family : cInstalledKoreanFamilies)
        if (installed.contains(family))
            return family;
    return {};
}

void prApplyBuiltInFont(QFont& font)
{
    font.setFamily(QStringLiteral("pokani ") + font.family());
}

void prEllipsisLabel(QLabel* label)
{
    const QFontMetrics metrics(label->font());
    const auto widthOf = [&](const QString& text) { return fnTextWidth(metrics, text); };
    label->setText(fnEllipsisText(label->text(), label->contentsRect().width(), 1, widthOf));
}

void prEllipsisStaticText(QLabel* label)
{
    const QFontMetrics metrics(label->font());
    const auto widthOf = [&](const QString& text) { return fnTextWidth(metrics, text); };
    const int32_t lineHeight = std::max(1, metrics.height());
    label->setText(fnEllipsisText(label->text(), label->contentsRect().width(),
                                  label->contentsRect().height() / lineHeight, widthOf));
}

bool fnOpenUrl(const QString& url)
{
    if (QDesktopServices::openUrl(QUrl(url)))
        return true;
    prWriteLog(llWarning, fnLogText(cTag + QStringLiteral(".fnOpenUrl"),
                                    QStringLiteral("지원되는 브라우저가 없습니다.\r\n크롬(Chrome) 또는 엣지(Edge) "
                                                   "설치후 재시도 해주세요.")));
    return false;
}
