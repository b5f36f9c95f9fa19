/*
 * Builds menu-link keys and looks up a printer slot's menu link by shop number and menu id.
 */
#include "uTypeDef.h"

#include <algorithm>

QString fnMenuLinkKey(const QString& patStoNo, const QString& menuId)
{
    // The U+0001 separator keeps ("A","BC") and ("AB","C") apart.
    return patStoNo + QChar(0x0001) + menuId;
}

const TPrinterMenuLink* TPrinterSetting::fnFindMenuLink(const QString& patStoNo,
                                                        const QString& menuId) const
{
    // A linear search that returns the first match in list order. The pointer stays valid only
    // while MenuLinkList is unchanged.
    const auto found = std::find_if(MenuLinkList.cbegin(), MenuLinkList.cend(),
                                    [&](const TPrinterMenuLink& link) {
                                        return link.PatStoNo == patStoNo && link.MenuID == menuId;
                                    });
    return found == MenuLinkList.cend() ? nullptr : &*found;
}
