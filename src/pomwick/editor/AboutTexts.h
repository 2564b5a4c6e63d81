#pragma once

// The About card's texts and the two settings it leaves to the maker: the credit and the support page.
namespace pomwick::ui::about
{
inline constexpr const char* productName = "Pomwick Tumblet";
inline constexpr const char* version = "1.0.0";

inline constexpr const char* overlayId = "author-about-overlay";
inline constexpr const char* overlayName = "About and support";
inline constexpr const char* closeId = "author-about-close";
inline constexpr const char* closeText = "Close";
inline constexpr const char* panelId = "author-about";
inline constexpr const char* panelNamePrefix = "About ";
inline constexpr const char* supportId = "author-about-support";
inline constexpr const char* supportText = "Support Ovelkin";
inline constexpr const char* supportTip = "Open optional support for Ovelkin Studios in your browser.";

inline constexpr const char* versionPrefix = "Version ";
inline constexpr const char* credit = "Made by the Pomwick Tumblet team\nOvelkin Studios";
inline constexpr const char* supportOptional = "Support is optional.";

// The maker's support page: the user section of the project's read-me, as for the manual.
inline constexpr const char* supportAddress =
    "https://github.com/ovelkin-studios/pomwick-tumblet#playing-pomwick-tumblet";

// The desktop's opener here only reports that it started, not that a page opened.
#if JUCE_LINUX || JUCE_BSD
inline constexpr const char* supportOpened = "Opening your browser...";
#else
inline constexpr const char* supportOpened = "Support opened in your browser.";
#endif
inline constexpr const char* supportFailed = "Could not open your browser. Click Support to retry.";
} // namespace pomwick::ui::about
