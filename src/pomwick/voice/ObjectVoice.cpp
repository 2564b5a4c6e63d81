#include "pomwick/voice/ObjectVoice.h"

namespace pomwick
{
void ObjectVoice::prepare(double) {}

bool ObjectVoice::configure(const SampleParameters&, const Source&, int, const PreparedSampleReadKernel*,
                            const PreparedSampleRegion*, const PreparedFlexBank*)
{
    return true;
}

ObjectVoice::Output ObjectVoice::next(const Source&, const Playback&, Mode)
{
    Output out;
    out.finished = true;
    return out;
}

StereoFrame ObjectVoice::sourceRead(const Source&, double, const SampleReader::Plan&, const Source*,
                                    bool) const
{
    return {};
}

void ObjectVoice::changeSource() {}
} // namespace pomwick
