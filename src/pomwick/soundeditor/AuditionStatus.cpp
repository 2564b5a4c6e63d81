/*
 * Chooses the audition button's caption, tooltip and enabled state from its width and the region's
 * readiness, with no state kept between calls.
 */
#include "pomwick/soundeditor/AuditionStatus.h"

#include "pomwick/soundeditor/SoundPanelText.h"

namespace pomwick::ui
{
AuditionStatus AuditionStatus::of(int width, int shortWidth, int longWidth, RegionReadiness readiness,
                                  bool flex)
{
    AuditionStatus s;
    s.caption = panelText::play;
    // The later test overrides the earlier one, so the long caption wins where it fits with 12 px
    // to spare: a text of 80 needs a button of 92.
    if (width >= shortWidth + 12)
        s.caption = panelText::playRegion;
    if (width >= longWidth + 12)
        s.caption = panelText::playRegionOnce;
    s.tooltip = panelText::playHelp;
    // A region that is preparing, failed or waiting replaces the caption whatever the width.
    switch (readiness)
    {
    case RegionReadiness::preparing:
        s.caption = panelText::preparing;
        s.tooltip = panelText::preparingHelp;
        break;
    case RegionReadiness::failed:
        s.caption = flex ? panelText::flexUnavailable : panelText::regionUnavailable;
        s.tooltip = flex ? panelText::flexFailedHelp : panelText::regionFailedHelp;
        break;
    case RegionReadiness::waitingForMemory:
        s.caption = flex ? panelText::flexWaiting : panelText::releaseNotes;
        s.tooltip = flex ? panelText::flexWaitingHelp : panelText::regionWaitingHelp;
        break;
    case RegionReadiness::none:
    case RegionReadiness::ready:
        break;
    }
    // `none` also leaves the button enabled, with the play caption chosen above.
    s.enabled = readiness == RegionReadiness::none || readiness == RegionReadiness::ready;
    return s;
}
} // namespace pomwick::ui
