/*
 * Searches the constant help tables from front to back; the returned view points at static text,
 * so it outlives the ID passed in.
 */
#include "pomwick/help/HelpLookup.h"

#include "pomwick/help/HelpTexts.h"

namespace pomwick::help
{
std::string_view control(std::string_view id)
{
    for (const auto& row : controls)
        if (row.id == id)
            return row.text;
    if (id.starts_with("fx"))
        for (const auto& rule : effectControls)
            if (id.ends_with(rule.suffix))
                return rule.text;
    return {};
}
} // namespace pomwick::help
