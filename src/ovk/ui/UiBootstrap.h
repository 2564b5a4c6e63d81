#pragma once

#include <string>

namespace ovk::ui
{
// The toolkit's one-time start-up: picks the font family named by OVK_UI_FONT_FAMILY ("jetbrains"
// or "jetbrainsmono", case and surrounding blanks ignored; anything else means Inter) and
// initialises the fonts. Safe from any thread; later calls do nothing.
class UiBootstrap
{
public:
    UiBootstrap() = delete;

    static void init();

    // Whether an OVK_UI_FONT_FAMILY value selects JetBrains Mono.
    static bool selectsJetBrainsMono(const std::string& value);
};
} // namespace ovk::ui
