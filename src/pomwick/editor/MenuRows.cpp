/*
 * Makes menu rows as plain records and turns a table of them into a JUCE menu, calling itself for
 * nested tables. Row ids pass through unchanged, so the menu's result is the id given in the
 * table.
 */
#include "pomwick/editor/MenuRows.h"

#include "pomwick/controls/PaperLook.h"

namespace pomwick::ui
{
MenuRow MenuRow::item(int id, juce::String text, bool enabled, bool ticked)
{
    return {Kind::item, id, std::move(text), enabled, ticked, {}};
}

// Id 0 is also what JUCE returns for a dismissed menu; rows that cannot be chosen share it, and an
// item needs another id.
MenuRow MenuRow::separator()
{
    return {Kind::separator, 0, {}, true, false, {}};
}

MenuRow MenuRow::header(juce::String text)
{
    return {Kind::header, 0, std::move(text), true, false, {}};
}

MenuRow MenuRow::submenu(juce::String text, std::vector<MenuRow> rows)
{
    return {Kind::submenu, 0, std::move(text), true, false, std::move(rows)};
}

juce::PopupMenu popupMenuOf(const std::vector<MenuRow>& rows, juce::LookAndFeel* look)
{
    juce::PopupMenu menu;
    // The menu does not own the look, which has to outlive it.
    menu.setLookAndFeel(look);
    for (const auto& row : rows)
    {
        switch (row.kind)
        {
        case MenuRow::Kind::item:
            menu.addItem(row.id, row.text, row.enabled, row.ticked);
            break;
        case MenuRow::Kind::separator:
            menu.addSeparator();
            break;
        case MenuRow::Kind::header:
            menu.addSectionHeader(row.text);
            break;
        case MenuRow::Kind::submenu:
            // The same look is handed down, so that nested menus match their parent.
            menu.addSubMenu(row.text, popupMenuOf(row.rows, look), row.enabled);
            break;
        }
    }
    return menu;
}

juce::LookAndFeel& drawerLook()
{
    return PaperLook::shared();
}
} // namespace pomwick::ui
