#include "uWindowLayout.h"

#include <algorithm>

#include "Agent/Common/uGlobal.h"

namespace {

constexpr int32_t cFormWidth = 1024;
constexpr int32_t cFormHeight = 768;
const QString cEllipsis = QStringLiteral("...");
const QString cBuiltInFontPrefix = QStringLiteral("pokani ");

// The longest prefix of `text` from `from` on that fits the width.
int32_t fnFittingLength(const QString& text, int32_t from, int32_t clientWidth, const TTextWidthFunc& widthOf)
{
    int32_t length = 0;
    while (from + length < text.size() && widthOf(text.mid(from, length + 1)) <= clientWidth)
        ++length;
    return length;
}

}  // namespace

QRect fnCenteredFormRect(const QRect& workArea)
{
    const int32_t left =
        workArea.width() > cFormWidth ? workArea.left() + (workArea.width() - cFormWidth) / 2 : workArea.left();
    const int32_t height = workArea.height() > cFormHeight ? cFormHeight : workArea.height();
    const int32_t top =
        workArea.height() > cFormHeight ? workArea.top() + (workArea.height() - cFormHeight) / 2 : workArea.top();
    return QRect(left, top, cFormWidth, height);
}

QString fnEllipsisText(const QString& text, int32_t clientWidth, int32_t lineCount, const TTextWidthFunc& widthOf)
{
    const QString source = text.isEmpty() ? QStringLiteral(" ") : text;
    QStringList lines;
    int32_t used = 0;
    for (int32_t i = 0; i < std::max(1, lineCount); ++i) {
        const int32_t length = fnFittingLength(source, used, clientWidth, widthOf);
        lines << source.mid(used, length);
        used += length;
    }
    if (used < source.size()) {
        QString last = lines.last() + source.at(used);
        while (!last.isEmpty() && widthOf(last + cEllipsis) > clientWidth)
            last.chop(1);
        lines.last() = last + cEllipsis;
    }
    return lines.join(QString());
}

QString fnBuiltInFontName(const QString& familyName)
{
    return gBuiltInFontLoaded ? cBuiltInFontPrefix + familyName : familyName;
}
