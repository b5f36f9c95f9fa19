/*
 * Works out which pre-drawn strips a receipt-form preview shows, in top-down order, and how tall
 * the panel must be. fnBuildPreview creates a TStackBuilder for the order kind and hands it to one
 * of four slip routines for the receipt kind. Each routine calls the builder's prAdd helpers,
 * which append a strip name and move the running top down by that strip's height. Heights come
 * from a name table built once from fnPreviewStrips, which lists the fixed strips and every
 * size-and-weight variant of each sized family.
 */
#include "uReceiptPreview.h"

#include <algorithm>
#include <array>

#include <QHash>

namespace {

struct TFixedStrip
{
    const char* FName;
    int32_t FHeight;
};

// Sized strips, heights in LetterSize 17, 1 and 0.
struct TSizedFamily
{
    const char* FName;
    std::array<int32_t, 3> FHeights;
};

// Strips that have one form only, whatever the edited format says. fnPreviewStrips lists them
// before any sized variant.
const TFixedStrip cFixedStrips[] {
    { "IMG_LINEBREAK2", 30 },
    { "IMG_LINEBREAK1", 16 },
    { "IMG_DOT_LINE", 16 },
    { "IMG_TITLE_DELV_CUST", 30 },
    { "IMG_TITLE_DELV_SHOP", 30 },
    { "IMG_TITLE_DELV_KITCHEN", 30 },
    { "IMG_TITLE_PACK_CUST", 30 },
    { "IMG_TITLE_PACK_SHOP", 30 },
    { "IMG_TITLE_PACK_KITCHEN", 30 },
    { "IMG_TITLE_PACK_EXCHANGE", 30 },
    { "IMG_TITLE_SHOPMEAL_CUST", 30 },
    { "IMG_TITLE_SHOPMEAL_SHOP", 30 },
    { "IMG_TITLE_SHOPMEAL_KITCHEN", 30 },
    { "IMG_TITLE_SHOPMEAL_EXCHANGE", 30 },
    { "IMG_PATSTONM", 16 },
    { "IMG_ORDID", 30 },
    { "IMG_SETLDTTM", 16 },
    { "IMG_SCANDTTM", 16 },
    { "IMG_RSRV_TM", 30 },
    { "IMG_RSRV_VISI_PEPL_CNT", 30 },
    { "IMG_TBL_NO", 30 },
    { "IMG_MEMBER_ORDER_CNT", 16 },
    { "IMG_DELV_ADDR_TITLE", 16 },
    { "IMG_ORDCONADRNO_TITLE", 16 },
    { "IMG_CUST_NOTICE", 16 },
    { "IMG_REQPNT_TITLE", 16 },
    { "IMG_MENU_HEAD", 16 },
    { "IMG_MENU_HEAD_NO_AMT", 16 },
    { "IMG_BOSS_DISCOUNT_DILIVERY", 16 },
    { "IMG_BOSS_DISCOUNT_PACKAGE", 16 },
    { "IMG_BOSS_DISCOUNT_SHOPMEAL", 16 },
    { "IMG_CUST_NOTICE_AMT", 16 },
    { "IMG_SHOP_NOTICE_AMT", 16 },
    { "IMG_MEDIFEE", 80 },
    { "IMG_PATSTO_COO_CONT", 48 },
};

// Each family stands for six strip names, "<family>_<SIZE>_<WEIGHT>". FHeights is indexed in
// cStripSizes order, and both weights share a height. For example, IMG_MENU at LetterSize 1
// becomes IMG_MENU_MID_BOLD or IMG_MENU_MID_NORMAL, and either one is 136 high.
const TSizedFamily cSizedFamilies[] {
    { "IMG_TCKTNO_DELV", { 30, 30, 16 } },
    { "IMG_TCKTNO", { 30, 30, 16 } },
    { "IMG_DELV_ADDR_ROADNM", { 90, 60, 32 } },
    { "IMG_DELV_ADDR_LOTNONM", { 90, 60, 32 } },
    { "IMG_ORDCONADRNO", { 30, 30, 16 } },
    { "IMG_ETCREQPNTCONT", { 60, 30, 16 } },
    { "IMG_DELV_ORDREQPNTCONT", { 90, 60, 32 } },
    { "IMG_ORDREQPNT", { 60, 60, 32 } },
    { "IMG_MENUGRPNM1", { 30, 30, 16 } },
    { "IMG_MENUGRPNM2", { 30, 30, 16 } },
    { "IMG_MENU", { 196, 136, 80 } },
    { "IMG_MENU_NO_AMT", { 166, 136, 80 } },
    { "IMG_MENU_MENUGRP1", { 136, 106, 64 } },
    { "IMG_MENU_MENUGRP1_NO_AMT", { 106, 106, 64 } },
    { "IMG_MENU_MENUGRP2", { 60, 30, 16 } },
    { "IMG_MENU_MENUGRP2_NO_AMT", { 60, 30, 16 } },
    { "IMG_DELVAMT", { 30, 30, 16 } },
    { "IMG_MENU_ORD_AMT", { 30, 30, 16 } },
    { "IMG_MENU_NO_DELV_ORD_AMT", { 30, 30, 16 } },
    { "IMG_MENU_NO_DC_ORD_AMT", { 30, 30, 16 } },
    { "IMG_MENU_NO_DC_NO_DELV_ORD_AMT", { 30, 30, 16 } },
    { "IMG_EXCHANGE_ORDER_MENU1", { 136, 106, 64 } },
    { "IMG_EXCHANGE_ORDER_MENU1_NO_AMT", { 106, 106, 64 } },
    { "IMG_EXCHANGE_ORDER_MENU2", { 182, 122, 80 } },
    { "IMG_EXCHANGE_ORDER_MENU2_NO_AMT", { 136, 76, 48 } },
    { "IMG_EXCHANGE_MENUGROUP_MENU", { 182, 122, 80 } },
    { "IMG_EXCHANGE_MENU_MENU", { 106, 76, 48 } },
    { "IMG_EXCHANGE_MENU_MENU_NO_AMT", { 60, 30, 16 } },
};

// The printer's size bytes the strips are drawn for, with their words.
struct TStripSize
{
    uint8_t FLetterSize;
    const char* FWord;
};
// This order must match FHeights: fnPreviewStrips pairs cStripSizes[i] with FHeights[i], so index
// 0 is LARGE (17), 1 is MID and 2 is SMALL.
const std::array<TStripSize, 3> cStripSizes { { { 17, "LARGE" }, { 1, "MID" }, { 0, "SMALL" } } };
// Index 0 is used for bold lines and index 1 for all others, both here and in prAddSized.
const std::array<const char*, 2> cStripWeights { "BOLD", "NORMAL" };

// For example, ("IMG_TCKTNO", LARGE, "BOLD") gives "IMG_TCKTNO_LARGE_BOLD".
QString fnVariantName(const char* family, const TStripSize& size, const char* weight)
{
    return QString::fromLatin1(family) + u'_' + QLatin1String(size.FWord) + u'_' + QLatin1String(weight);
}

// The table is filled on the first call and reused after that. If two strips share a name, the
// later insert wins.
const QHash<QString, int32_t>& fnHeights()
{
    static const QHash<QString, int32_t> heights = [] {
        QHash<QString, int32_t> table;
        for (const TPreviewStrip& strip : fnPreviewStrips())
            table.insert(strip.FName, strip.FHeight);
        return table;
    }();
    return heights;
}

// Any kind other than delivery or packaging, including out-of-range values, falls through to
// "SHOPMEAL".
const char* fnOrderWord(TReceiptOrderKind kind)
{
    switch (kind) {
    case okDelivery:
        return "DELV";
    case okPackaging:
        return "PACK";
    case okShopMeal:
        break;
    }
    return "SHOPMEAL";
}

// Stacks strips from the first top down.
class TStackBuilder
{
public:
    explicit TStackBuilder(TReceiptOrderKind AOrderKind)
        : FOrderKind(AOrderKind)
    {
        // The first strip is placed below this offset, and each prAdd then adds its height to the
        // top.
        FStack.FTop = cPreviewFirstTop;
    }

    // An unknown name is still appended, but it moves the top by 0. For example, a top of 7 plus
    // IMG_LINEBREAK2 (30) gives 37.
    void prAdd(const QString& name)
    {
        FStack.FNames.append(name);
        FStack.FTop += fnPreviewStripHeight(name);
    }
    void prAdd(const char* name) { prAdd(QString::fromLatin1(name)); }
    // The variant of the family the line's size and weight choose; false
    // (nothing stacked) for a size the strips are not drawn in.
    bool prAddSized(const char* family, const TLineFormat& line)
    {
        // The first size whose byte equals the line's LetterSize wins. A LetterSize such as 5
        // matches none, so nothing is stacked and the top stays where it was.
        for (const TStripSize& size : cStripSizes) {
            if (size.FLetterSize == line.LetterSize) {
                prAdd(fnVariantName(family, size, line.Bold ? cStripWeights[0] : cStripWeights[1]));
                return true;
            }
        }
        return false;
    }
    void prAddTitle(const char* receiptWord)
    {
        // For example, packaging with "KITCHEN" gives IMG_TITLE_PACK_KITCHEN. Every kind-and-word
        // pair used must exist in cFixedStrips, or the title adds no height.
        prAdd(QStringLiteral("IMG_TITLE_") + QLatin1String(fnOrderWord(FOrderKind)) + u'_'
            + QLatin1String(receiptWord));
    }
    // Title, shop, order number and date lines at the head of every slip
    // but the voucher.
    void prAddHead(const char* receiptWord)
    {
        prAdd("IMG_LINEBREAK2");
        prAddTitle(receiptWord);
        prAdd("IMG_PATSTONM");
        prAdd("IMG_ORDID");
        prAdd("IMG_SETLDTTM");
        // Delivery slips have no scan-time strip.
        if (!fnDelivery())
            prAdd("IMG_SCANDTTM");
    }
    // The ticket lines of shop slips and kitchen sheets.
    void prAddTicket(const TPrintOutFormat& form)
    {
        // Delivery shows only its own ticket-number family. Reservation time is stacked for the
        // other kinds, and visitor count and table number only for shop meals.
        if (fnDelivery()) {
            prAddSized("IMG_TCKTNO_DELV", form.TcktNo());
            return;
        }
        prAdd("IMG_RSRV_TM");
        if (FOrderKind == okShopMeal) {
            prAdd("IMG_RSRV_VISI_PEPL_CNT");
            prAdd("IMG_TBL_NO");
        }
        prAddSized("IMG_TCKTNO", form.TcktNo());
    }
    void prAddRequests(const TPrintOutFormat& form)
    {
        // The number of request strips depends on the kind: delivery stacks three content strips,
        // packaging two (ETC and ORDREQ) and shop meal only ETC. All of them use the ReqPntCont
        // format.
        prAdd("IMG_REQPNT_TITLE");
        prAddSized("IMG_ETCREQPNTCONT", form.ReqPntCont());
        if (fnDelivery())
            prAddSized("IMG_DELV_ORDREQPNTCONT", form.ReqPntCont());
        if (FOrderKind != okShopMeal)
            prAddSized("IMG_ORDREQPNT", form.ReqPntCont());
    }
    void prAddMenuHead(bool amounts)
    {
        prAdd("IMG_DOT_LINE");
        prAdd(amounts ? "IMG_MENU_HEAD" : "IMG_MENU_HEAD_NO_AMT");
        prAdd("IMG_DOT_LINE");
    }
    // The two menu groups with their headings.
    void prAddGroups(const TPrintOutFormat& form, const char* menu1, const char* menu2)
    {
        prAddSized("IMG_MENUGRPNM1", form.MenuGrpNm());
        prAddSized(menu1, form.MenuNm());
        prAddSized("IMG_MENUGRPNM2", form.MenuGrpNm());
        prAddSized(menu2, form.MenuNm());
    }
    // The total, then the owner-discount note when the details show.
    void prAddTotal(const TPrintOutFormat& form)
    {
        const bool details = form.DCDetails().Visible;
        // The strip is chosen by whether discount details are visible and whether the order is a
        // delivery. For example, packaging with details hidden gives
        // IMG_MENU_NO_DC_NO_DELV_ORD_AMT.
        const char* total = details ? (fnDelivery() ? "IMG_MENU_ORD_AMT" : "IMG_MENU_NO_DELV_ORD_AMT")
                                    : (fnDelivery() ? "IMG_MENU_NO_DC_ORD_AMT" : "IMG_MENU_NO_DC_NO_DELV_ORD_AMT");
        prAdd("IMG_DOT_LINE");
        prAddSized(total, form.MenuNm());
        prAdd("IMG_LINEBREAK1");
        if (!details)
            return;
        switch (FOrderKind) {
        case okDelivery:
            prAdd("IMG_BOSS_DISCOUNT_DILIVERY");
            break;
        case okPackaging:
            prAdd("IMG_BOSS_DISCOUNT_PACKAGE");
            break;
        case okShopMeal:
            prAdd("IMG_BOSS_DISCOUNT_SHOPMEAL");
            break;
        }
    }
    void prAddDeliveryFee(const TPrintOutFormat& form)
    {
        prAdd("IMG_LINEBREAK1");
        prAddSized("IMG_DELVAMT", form.MenuNm());
    }

    bool fnDelivery() const { return FOrderKind == okDelivery; }
    TReceiptOrderKind fnOrderKind() const { return FOrderKind; }

    // This field is public so that fnBuildPreview can copy the finished stack after a slip routine
    // has filled it.
    TPreviewStack FStack;

private:
    TReceiptOrderKind FOrderKind;
};

// The customer slip builds its own ticket block rather than calling prAddTicket, so shop meals
// show the table number but not the visitor count.
void prCustomerSlip(TStackBuilder& b, const TPrintOutFormat& c)
{
    b.prAddHead("CUST");
    b.prAdd("IMG_DOT_LINE");
    if (b.fnDelivery()) {
        b.prAddSized("IMG_TCKTNO_DELV", c.TcktNo());
    } else {
        b.prAdd("IMG_RSRV_TM");
        if (b.fnOrderKind() == okShopMeal)
            b.prAdd("IMG_TBL_NO");
        b.prAddSized("IMG_TCKTNO", c.TcktNo());
    }
    b.prAdd("IMG_DOT_LINE");
    if (b.fnDelivery()) {
        b.prAdd("IMG_DELV_ADDR_TITLE");
        b.prAddSized("IMG_DELV_ADDR_ROADNM", c.DelvAddr());
        b.prAddSized("IMG_DELV_ADDR_LOTNONM", c.DelvAddr());
        b.prAdd("IMG_DOT_LINE");
    }
    // The contact-number title, value, notice and separator appear only when that format is
    // visible.
    if (c.OrdConadrNo().Visible) {
        b.prAdd("IMG_ORDCONADRNO_TITLE");
        b.prAddSized("IMG_ORDCONADRNO", c.OrdConadrNo());
        b.prAdd("IMG_CUST_NOTICE");
        b.prAdd("IMG_DOT_LINE");
    }
    b.prAddRequests(c);
    b.prAddMenuHead(true);
    // With groups visible, the delivery fee always follows the two groups. Without groups, it
    // follows only when prAddSized actually stacked a menu strip.
    if (c.MenuGrpNm().Visible) {
        b.prAddGroups(c, "IMG_MENU_MENUGRP1", "IMG_MENU_MENUGRP2");
        if (b.fnDelivery())
            b.prAddDeliveryFee(c);
    } else if (b.prAddSized("IMG_MENU", c.MenuNm()) && b.fnDelivery()) {
        // The fee goes with the menu lines: without them it is left out too.
        b.prAddDeliveryFee(c);
    }
    b.prAddTotal(c);
    b.prAdd("IMG_CUST_NOTICE_AMT");
    b.prAdd("IMG_DOT_LINE");
    b.prAdd("IMG_MEDIFEE");
    if (c.PatstoCooCont().Visible) {
        b.prAdd("IMG_DOT_LINE");
        b.prAdd("IMG_PATSTO_COO_CONT");
    }
    b.prAdd("IMG_LINEBREAK2");
}

// The member-order-count strip and its separator appear only when that format is visible.
void prShopSlip(TStackBuilder& b, const TPrintOutFormat& s)
{
    b.prAddHead("SHOP");
    if (s.MemberOrderCnt().Visible) {
        b.prAdd("IMG_DOT_LINE");
        b.prAdd("IMG_MEMBER_ORDER_CNT");
    }
    b.prAdd("IMG_DOT_LINE");
    b.prAddTicket(s);
    b.prAdd("IMG_DOT_LINE");
    b.prAddRequests(s);
    b.prAddMenuHead(true);
    if (s.MenuGrpNm().Visible)
        b.prAddGroups(s, "IMG_MENU_MENUGRP1", "IMG_MENU_MENUGRP2");
    else
        b.prAddSized("IMG_MENU", s.MenuNm());
    b.prAddTotal(s);
    b.prAdd("IMG_SHOP_NOTICE_AMT");
    b.prAdd("IMG_LINEBREAK2");
}

// The kitchen sheet uses the no-amount heading and menus, and it has no total or notice strips.
void prKitchenSheet(TStackBuilder& b, const TPrintOutFormat& k)
{
    b.prAddHead("KITCHEN");
    b.prAdd("IMG_DOT_LINE");
    b.prAddTicket(k);
    b.prAdd("IMG_DOT_LINE");
    b.prAddRequests(k);
    b.prAddMenuHead(false);
    if (k.MenuGrpNm().Visible)
        b.prAddGroups(k, "IMG_MENU_MENUGRP1_NO_AMT", "IMG_MENU_MENUGRP2_NO_AMT");
    else
        b.prAddSized("IMG_MENU_NO_AMT", k.MenuNm());
    b.prAdd("IMG_DOT_LINE");
    b.prAdd("IMG_LINEBREAK2");
}

// The voucher does not use prAddHead: after the title it shows only the shop line, and it puts the
// order id and both dates at the bottom.
void prExchangeVoucher(TStackBuilder& b, const TPrintOutFormat& v)
{
    b.prAdd("IMG_LINEBREAK2");
    b.prAddTitle("EXCHANGE");
    b.prAdd("IMG_PATSTONM");
    if (v.TcktNo().Visible) {
        b.prAdd("IMG_DOT_LINE");
        b.prAddSized("IMG_TCKTNO", v.TcktNo());
    }
    const TPrintOutUnit unit = v.PrintOutUnit();
    // Only per-group and per-menu vouchers stack a group-name line above the menu heading.
    if (unit == puMenuGroup || unit == puMenu) {
        b.prAdd("IMG_DOT_LINE");
        b.prAddSized("IMG_MENUGRPNM2", v.MenuGrpNm());
    }
    // A ContentType of 0 selects the strips that show amounts, and any other value selects the
    // _NO_AMT ones.
    const bool amounts = v.MenuNm().ContentType == 0;
    b.prAddMenuHead(amounts);
    switch (unit) {
    case puOrder:
        if (amounts)
            b.prAddGroups(v, "IMG_EXCHANGE_ORDER_MENU1", "IMG_EXCHANGE_ORDER_MENU2");
        else
            b.prAddGroups(v, "IMG_EXCHANGE_ORDER_MENU1_NO_AMT", "IMG_EXCHANGE_ORDER_MENU2_NO_AMT");
        break;
    case puMenuGroup:
        b.prAddSized(amounts ? "IMG_EXCHANGE_MENUGROUP_MENU" : "IMG_EXCHANGE_ORDER_MENU2_NO_AMT", v.MenuNm());
        break;
    case puMenu:
        b.prAddSized(amounts ? "IMG_EXCHANGE_MENU_MENU" : "IMG_EXCHANGE_MENU_MENU_NO_AMT", v.MenuNm());
        break;
    }
    b.prAdd("IMG_DOT_LINE");
    b.prAdd("IMG_ORDID");
    b.prAdd("IMG_SETLDTTM");
    b.prAdd("IMG_SCANDTTM");
    b.prAdd("IMG_LINEBREAK2");
}

} // namespace

// A delivery order, or an exchange voucher with no FExchange, leaves the stack empty: FTop stays
// 7, so FHeight becomes 413.
TPreviewStack fnBuildPreview(TReceiptOrderKind AOrderKind, TReceiptKind AReceiptKind, const TPreviewForms& AForms)
{
    TStackBuilder builder(AOrderKind);
    switch (AReceiptKind) {
    case rkCustomer:
        prCustomerSlip(builder, AForms.FCust);
        break;
    case rkShop:
        prShopSlip(builder, AForms.FShop);
        break;
    case rkKitchen:
        prKitchenSheet(builder, AForms.FKitchen);
        break;
    case rkExchange:
        if (AOrderKind != okDelivery && AForms.FExchange)
            prExchangeVoucher(builder, *AForms.FExchange);
        break;
    }
    TPreviewStack stack = builder.FStack;
    // The panel is 2 taller than the last top, but never lower than the preview box. For example,
    // a top of 500 gives 502, while a top of 300 gives 413.
    stack.FHeight = std::max(stack.FTop + 2, cPreviewMinHeight);
    return stack;
}

// Fixed strips come first. Then, for each family, the three sizes follow in LARGE, MID, SMALL
// order, each with BOLD before NORMAL.
QList<TPreviewStrip> fnPreviewStrips()
{
    QList<TPreviewStrip> strips;
    for (const TFixedStrip& strip : cFixedStrips)
        strips.append({ QString::fromLatin1(strip.FName), strip.FHeight });
    for (const TSizedFamily& family : cSizedFamilies)
        for (std::size_t size = 0; size < cStripSizes.size(); ++size)
            for (const char* weight : cStripWeights)
                strips.append({ fnVariantName(family.FName, cStripSizes[size], weight), family.FHeights[size] });
    return strips;
}

int32_t fnPreviewStripHeight(const QString& AName)
{
    // Names that are not in the table give 0, so they take no room in the stack.
    return fnHeights().value(AName, 0);
}
