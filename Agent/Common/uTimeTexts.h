#pragma once

#include <cstdint>

#include <QString>

// "%d 분": a minute as the time pickers of the shop and meal-ticket screens
// show it.
QString fnMinuteText(int32_t minute);
