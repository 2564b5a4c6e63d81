#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace pomwick::ui
{
// One row of a popup menu as a plain record, so that menus are built and tested as tables and turned
// into a `juce::PopupMenu` only to be shown.
struct MenuRow
{
    enum class Kind
    {
        item,
        separator,
        header,
        submenu,
    };

    Kind kind = Kind::item;
    int id = 0;
    juce::String text;
    bool enabled = true;
    bool ticked = false;
    std::vector<MenuRow> rows; // a submenu's rows

    static MenuRow item(int id, juce::String text, bool enabled = true, bool ticked = false);
    static MenuRow separator();
    static MenuRow header(juce::String text);
    static MenuRow submenu(juce::String text, std::vector<MenuRow> rows);
};

// The menu of these rows in the given look (submenus too).
juce::PopupMenu popupMenuOf(const std::vector<MenuRow>& rows, juce::LookAndFeel* look);

// The look of every popup menu and dialog of the editor: one paper look for the process.
juce::LookAndFeel& drawerLook();
} // namespace pomwick::ui
