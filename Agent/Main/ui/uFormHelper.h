#pragma once

#include <QString>

class QFont;
class QLabel;

// Font and text-layout helpers of the windows; main thread only.

// Adds the font files the program ships in its "fonts" folder to the process
// (not installed) and returns the family of the first one; without shipped
// fonts, the installed Korean family (Noto Sans CJK KR, else NanumGothic).
// Empty when there is neither.
QString fnLoadBuiltInFonts();
// Prefixes the font's family with the built-in fonts' "pokani ".
void prApplyBuiltInFont(QFont& font);
// Replaces the label's text by what fits its rectangle, ending with "...".
void prEllipsisLabel(QLabel* label);
// The same over as many word-wrapped lines as the label's height holds.
void prEllipsisStaticText(QLabel* label);
// Opens the address in the desktop's default browser; when none takes it,
// logs the fact and returns false so the caller can tell the user.
bool fnOpenUrl(const QString& url);
