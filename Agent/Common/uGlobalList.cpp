/*
 * Implements the process-wide settings store. Each member sits in its own TGuarded wrapper:
 * getters copy out under that lock and setters copy in. Setters often pass the input first through
 * a local filter that keeps only chosen fields. Filtering and mapping run outside the lock, while
 * assignment and the size log run inside it. Output formats live in a fixed array indexed by form
 * type and become a name-keyed map only when handed out. gGlobalList stays null until it is
 * created, so its members can be used only after that.
 */
#include "uGlobalList.h"

#include "Agent/Common/uLog.h"

std::unique_ptr<TGlobalList> gGlobalList;

namespace {

void prLogStored(const QString& routine, const QString& message)
{
    // Logged at llNone with the routine name prefixed by "uGlobalList.", so every store message
    // shares one source prefix.
    prWriteLog(llNone, fnLogText(QStringLiteral("uGlobalList.") + routine, message));
}

// Replaces a list under its member lock and logs its new size there.
template <class TList>
void prStoreList(TGuarded<TList>& member, const TList& list, const QString& routine, const QString& countText)
{
    member.prUpdate([&](TList& stored) {
        stored = list;
        // The count is read from the list just stored, while the lock is still held, so it matches
        // what readers will see next.
        prLogStored(routine, countText.arg(stored.size()));
    });
}

// A slot as the store keeps it and hands it out.
TPrinterSetting fnPrinterSlot(const TPrinterSetting& source)
{
    TPrinterSetting slot = source;
    // Resetting to a default-constructed slot's value means no printer slot ever carries the
    // meal-ticket display switch, whatever the caller passed.
    slot.MealTickeMenuDispYN = TPrinterSetting().MealTickeMenuDispYN;
    return slot;
}

// The fields of the meal-ticket printer; the slot switches do not apply to it.
void prCopyMealTicketPrinter(const TPrinterSetting& source, TPrinterSetting& target)
{
    target.PrinterName = source.PrinterName;
    target.PrintLarge = source.PrintLarge;
    target.PlaceOrigin = source.PlaceOrigin;
    target.UsePrinter = source.UsePrinter;
    target.PrintType = source.PrintType;
    target.ComPort = source.ComPort;
    target.BaudRate = source.BaudRate;
    target.USBPrint = source.USBPrint;
    target.Net_IP = source.Net_IP;
    target.Net_Port = source.Net_Port;
    target.PForm = source.PForm;
    // Fields not named here keep the target's value; both callers pass a target that never held
    // anything else, so those fields stay at their defaults.
    target.MealTickeMenuDispYN = source.MealTickeMenuDispYN;
}

TDeliveryAgent fnDeliveryAgent(const TDeliveryAgent& source)
{
    // A fresh agent receives only the code, brand name and channel code; every other field,
    // including operation status, stays default.
    TDeliveryAgent agent;
    agent.delvAgntCd = source.delvAgntCd;
    agent.delvBrndNm = source.delvBrndNm;
    agent.delvChanDivCd = source.delvChanDivCd;
    return agent;
}

TMealTicketSoundOption fnSoundOption(const TMealTicketSoundOption& source)
{
    TMealTicketSoundOption option;
    option.PatStoNo = source.PatStoNo;
    option.MenuID = source.MenuID;
    option.ScanSuccessYN = source.ScanSuccessYN;
    option.ScanSuccessSoundType = source.ScanSuccessSoundType;
    option.ScanFailureYN = source.ScanFailureYN;
    option.ScanFailureSoundType = source.ScanFailureSoundType;
    return option;
}

template <class T, class F> QList<T> fnMapped(const QList<T>& source, F&& convert)
{
    QList<T> result;
    // Keeps order and size: item i of the result is convert(source[i]).
    result.reserve(source.size());
    for (const T& item : source)
        result.append(convert(item));
    return result;
}

std::array<TPrintOutFormat, cPrintFormTypeCount> fnDefaultForms()
{
    std::array<TPrintOutFormat, cPrintFormTypeCount> forms;
    // Each slot holds a default format of its own type, so index and form type agree from
    // construction on.
    for (int type = 0; type < cPrintFormTypeCount; ++type)
        forms[type] = TPrintOutFormat(static_cast<TPrintFormType>(type));
    return forms;
}

bool fnIsFormType(int value)
{
    // Bounds check before indexing the format array; with eleven form types, only 0 through 10
    // pass.
    return value >= 0 && value < cPrintFormTypeCount;
}

} // namespace

TGlobalList::TGlobalList()
    : FPrintOutFormatList(fnDefaultForms())
{
}

// Printer slots -------------------------------------------------------------------

QList<TPrinterSetting> TGlobalList::PrinterList() const
{
    // The copy is taken under the lock and mapped after it is released.
    return fnMapped(FPrinterList.fnGet(), fnPrinterSlot);
}

void TGlobalList::SetPrinterList(const QList<TPrinterSetting>& AList)
{
    // The mapping runs before the lock is taken; only the assignment and the log run under it.
    prStoreList(FPrinterList, fnMapped(AList, fnPrinterSlot), QStringLiteral("SetPrinterList"),
        QStringLiteral("Printer Settings Count = %1"));
}

bool TGlobalList::prUpdatePrinterList(const std::function<bool(QList<TPrinterSetting>&)>& AChange)
{
    // AChange edits the stored slots directly and bypasses fnPrinterSlot. PrinterList still strips
    // the meal-ticket switch when handing slots out.
    return FPrinterList.prUpdate(AChange);
}

void TGlobalList::DisableExchangeVoucher()
{
    // One update covers all slots, so a reader never sees some slots reset and others not.
    FPrinterList.prUpdate([](QList<TPrinterSetting>& stored) {
        for (TPrinterSetting& slot : stored) {
            slot.DeliCheck_Exchange = false;
            slot.PackCheck_Exchange = false;
            slot.RevCheck_Exchange = false;
            slot.DeliCount_Exchange = 1;
            slot.PackCount_Exchange = 1;
            slot.RevCount_Exchange = 1;
        }
    });
}

// Delivery agencies ------------------------------------------------------------------

QList<TDeliveryAgent> TGlobalList::DeliveryAgentList() const
{
    return FDeliveryAgentList.fnGet();
}

void TGlobalList::SetDeliveryAgentList(const QList<TDeliveryAgent>& AList)
{
    prStoreList(FDeliveryAgentList, fnMapped(AList, fnDeliveryAgent), QStringLiteral("SetDeliveryAgentList"),
        QStringLiteral("Delivery Agent Count = %1"));
}

int32_t TGlobalList::DeliveryAgentCount() const
{
    // Copies the whole list only to read its size.
    return int32_t(FDeliveryAgentList.fnGet().size());
}

void TGlobalList::ClearDeliveryAgentList()
{
    // Replaces the list with an empty one without logging, unlike the setter.
    FDeliveryAgentList.prSet({});
}

// Meal tickets ---------------------------------------------------------------------------

TMealTicketMenuList TGlobalList::MealTicketMenuList() const
{
    return FMealTicketMenuList.fnGet();
}

void TGlobalList::SetMealTicketMenuList(const TMealTicketMenuList& AList)
{
    // Stored as given; unlike the sound options, no fields are stripped.
    prStoreList(FMealTicketMenuList, AList, QStringLiteral("SetMealTicketMenuList"),
        QStringLiteral("MealTicket Menu Count = %1"));
}

TMealTicketSoundOptionList TGlobalList::MealTicketSoundOptionList() const
{
    return FMealTicketSoundOptionList.fnGet();
}

void TGlobalList::SetMealTicketSoundOptionList(const TMealTicketSoundOptionList& AList)
{
    prStoreList(FMealTicketSoundOptionList, fnMapped(AList, fnSoundOption),
        QStringLiteral("SetMealTicketSoundOptionList"), QStringLiteral("MealTicket Sound Option Count = %1"));
}

TPrinterSetting TGlobalList::MealTicketPrinter() const
{
    TPrinterSetting printer;
    // The stored fields are copied again into a default printer, so only the meal-ticket fields
    // leave the store.
    prCopyMealTicketPrinter(FMealTicketPrinter.fnGet(), printer);
    return printer;
}

void TGlobalList::SetMealTicketPrinter(const TPrinterSetting& AValue)
{
    // Only the meal-ticket fields of the stored printer are overwritten; its other fields keep
    // their earlier values.
    FMealTicketPrinter.prUpdate([&](TPrinterSetting& stored) { prCopyMealTicketPrinter(AValue, stored); });
}

TMealTicketScanMode TGlobalList::MealTicketScanMode() const
{
    return FMealTicketScanMode.fnGet();
}

void TGlobalList::SetMealTicketScanMode(TMealTicketScanMode AValue)
{
    FMealTicketScanMode.prUpdate([&](TMealTicketScanMode& stored) {
        stored = AValue;
        // The mode is logged as its integer value.
        prLogStored(QStringLiteral("SetMealTicketScanMode"),
            QStringLiteral("MealTicketScanMode = %1").arg(int(AValue)));
    });
}

int32_t TGlobalList::ESGScanCount() const
{
    return FESGScanCount.fnGet();
}

void TGlobalList::SetESGScanCount(int32_t AValue)
{
    FESGScanCount.prSet(AValue);
}

int32_t TGlobalList::AddESGScanCount(int32_t AScanCount)
{
    int32_t total = 0;
    // The read-modify-write happens under one lock, so concurrent adds are not lost: a stored 5
    // plus 3 returns 8 to this caller.
    FESGScanCount.prUpdate([&](int32_t& stored) {
        stored += AScanCount;
        total = stored;
    });
    return total;
}

// Label printer ------------------------------------------------------------------------

TLabelPrinterSetting TGlobalList::LabelPrinter() const
{
    return FLabelPrinter.fnGet();
}

void TGlobalList::SetLabelPrinter(const TLabelPrinterSetting& AValue)
{
    FLabelPrinter.prSet(AValue);
}

// Output formats -------------------------------------------------------------------------

TPrintOutFormatList TGlobalList::PrintOutFormatList() const
{
    // The array is copied under the lock, then keyed by type name; the map orders entries by name,
    // not by form type.
    const TFormArray forms = FPrintOutFormatList.fnGet();
    TPrintOutFormatList list;
    for (const TPrintOutFormat& form : forms)
        list.insert(cPrintFormTypeNames.at(form.PrintFormType()), form);
    return list;
}

void TGlobalList::SetPrintOutFormatList(const TPrintOutFormatList& AList)
{
    FPrintOutFormatList.prUpdate([&](TFormArray& forms) {
        for (TPrintOutFormat& form : forms) {
            // The lookup uses the stored form's own type name, so entries under names outside the
            // table are ignored.
            const auto entry = AList.constFind(cPrintFormTypeNames.at(form.PrintFormType()));
            if (entry == AList.cend())
                continue;
            const TPrintFormType ownType = form.PrintFormType();
            form = *entry;
            // The entry's own type is discarded. An entry under the delivery-customer name that
            // carries the packaging-shop type still fills the delivery-customer slot and keeps the
            // delivery-customer type.
            form.SetPrintFormType(ownType);
        }
        // The count is always the array size, not the number of entries that matched.
        prLogStored(QStringLiteral("SetPrintOutFormatList"),
            QStringLiteral("PrintOutput Formats Count = %1").arg(forms.size()));
    });
}

TPrintOutFormat TGlobalList::PrintOutForm(TPrintFormType AFormType) const
{
    // An out-of-range type yields a default format; a valid one copies the whole array to return
    // one element.
    return fnIsFormType(AFormType) ? FPrintOutFormatList.fnGet()[AFormType] : TPrintOutFormat();
}

void TGlobalList::SetPrintOutForm(const TPrintOutFormat& AFormat)
{
    // A format whose type is out of range is dropped without a log.
    if (!fnIsFormType(AFormat.PrintFormType()))
        return;
    // The slot is chosen by the format's own type, keeping index and type in step.
    FPrintOutFormatList.prUpdate([&](TFormArray& forms) { forms[AFormat.PrintFormType()] = AFormat; });
}

// Preparation times ----------------------------------------------------------------------

TCookDeliveryTime TGlobalList::CookDeliveryTime() const
{
    return FCookDeliveryTime.fnGet();
}

void TGlobalList::SetCookDeliveryTime(const TCookDeliveryTime& AValue)
{
    FCookDeliveryTime.prSet(AValue);
}

TCookTime TGlobalList::CookTime() const
{
    return FCookTime.fnGet();
}

void TGlobalList::SetCookTime(const TCookTime& AValue)
{
    FCookTime.prSet(AValue);
}

int8_t TGlobalList::AutoSwitchTime() const
{
    return FAutoSwitchTime.fnGet();
}

void TGlobalList::SetAutoSwitchTime(int8_t AValue)
{
    FAutoSwitchTime.prSet(AValue);
}
