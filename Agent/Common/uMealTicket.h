/*
 * Holds the data carried for one meal ticket as typed fields, each with a getter and a setter. The
 * fields cover identifiers, the menu and its amount, scan, use and processing flags with date and
 * time texts, a result code and message, and the sound choices. A local macro generates every
 * member and is undefined at the end of the class.
 */
#pragma once

#include <cstdint>

#include <QString>

// One cafeteria meal ticket from its scan until its use is recorded, reported,
// announced and printed. Each property is a plain field: setting one never
// changes another.
class TMealTicket
{
// Each use makes a const getter returning a reference, a setter that assigns, and a private field
// F<Name> starting at Default; the class stays private after each use, so a member added below
// needs its own access specifier.
#define QX_MEALTICKET_PROPERTY(Type, Name, Default)          \
public:                                                       \
    const Type& Name() const { return F##Name; }              \
    void Set##Name(const Type& value) { F##Name = value; }    \
                                                              \
private:                                                      \
    Type F##Name = Default;

    // Dates and times are separate text fields, and both sound flags default to true, so a new
    // ticket plays both sounds unless they are cleared.
    QX_MEALTICKET_PROPERTY(QString, BizRegNo, {})
    QX_MEALTICKET_PROPERTY(QString, PatstoNo, {})
    QX_MEALTICKET_PROPERTY(QString, PatstoNm, {})
    QX_MEALTICKET_PROPERTY(QString, OrdNo, {})
    QX_MEALTICKET_PROPERTY(QString, OrdId, {})
    QX_MEALTICKET_PROPERTY(QString, MealTcktNo, {})
    QX_MEALTICKET_PROPERTY(QString, MealTcktUseVldTerm, {})
    QX_MEALTICKET_PROPERTY(double, MenuAmt, 0.0)
    QX_MEALTICKET_PROPERTY(QString, MenuId, {})
    QX_MEALTICKET_PROPERTY(QString, MenuNm, {})
    QX_MEALTICKET_PROPERTY(QString, QrCheckSum, {})
    QX_MEALTICKET_PROPERTY(bool, ScanDataYn, false)
    QX_MEALTICKET_PROPERTY(bool, UseYn, false)
    QX_MEALTICKET_PROPERTY(QString, UseDt, {})
    QX_MEALTICKET_PROPERTY(QString, UseTm, {})
    QX_MEALTICKET_PROPERTY(bool, ProcYn, false)
    QX_MEALTICKET_PROPERTY(QString, ProcDt, {})
    QX_MEALTICKET_PROPERTY(QString, ProcTm, {})
    QX_MEALTICKET_PROPERTY(QString, ResultCode, {})
    QX_MEALTICKET_PROPERTY(QString, ResultMessage, {})
    QX_MEALTICKET_PROPERTY(bool, SuccessSoundYN, true)
    QX_MEALTICKET_PROPERTY(bool, FailureSoundYN, true)
    // TMealTicketSoundType ordinals; 1 is the male announcer.
    QX_MEALTICKET_PROPERTY(int32_t, SuccessSoundType, 1)
    QX_MEALTICKET_PROPERTY(int32_t, FailureSoundType, 1)

#undef QX_MEALTICKET_PROPERTY
};
