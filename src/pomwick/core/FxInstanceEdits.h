#pragma once

#include "pomwick/core/ColdControlState.h"
#include "pomwick/fx/FxEditResult.h"
#include "pomwick/fx/FxRenderContext.h"
#include "pomwick/fx/Instance.h"
#include "pomwick/fx/InstanceLayout.h"
#include "pomwick/model/PatchPublication.h"

#include <cstdint>

namespace pomwick
{
// Adds, duplicates, removes and moves the effect instances of the rack: each change writes the
// instance's fields and the rack's layout parameters through a UI edit of the control state, in one
// adoption epoch section, so the audio thread sees the whole change or none of it.
class FxInstanceEdits
{
public:
    // `profile` is the processor's effect profile, read at every edit.
    FxInstanceEdits(ColdControlState& control, PatchPublication& publication, const FxRenderContext& profile);

    // Add, duplicate and remove are each one undoable UI edit.
    fx::FxEditResult edit(fx::InstanceAction action, int selected);
    // A move is previewed inside a UI edit the caller opened and closes.
    bool previewMove(std::uint64_t editId, int moved, int target);

private:
    fx::InstanceLayout layout() const;
    bool present(fx::Instance instance) const;
    void cancel(std::uint64_t editId);

    ColdControlState& control;
    PatchPublication& publication;
    const FxRenderContext& profile;
};
} // namespace pomwick
