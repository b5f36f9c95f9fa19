#pragma once

#include "Platform/Ports.h"

class TMealTicket;

// Appends the lines of a used meal ticket's slip for the meal-ticket
// printer of the settings store: true, also for a form number other than 0
// (nothing appended); false only without a settings store.
bool Make_MealTicket_Page(const TMealTicket& AMealTicket, TPortPage& ALines);
