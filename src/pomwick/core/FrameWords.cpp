/*
 * Carries one block's values from an InstrumentFrame into separate atomic words and back. store()
 * and load() must name the same fields: one added to the frame but to only one of them is lost or
 * stays at its default. A load that overlaps a store can return some values of the new block and
 * some of the one before, so readers must not rely on two fields belonging together.
 */
#include "pomwick/core/FrameWords.h"

namespace pomwick
{
void FrameWords::store(const InstrumentFrame& values) noexcept
{
    // Relaxed order is enough as long as no word announces that other data is ready; a reader
    // using one as such a signal would need release and acquire.
    constexpr auto relaxed = std::memory_order_relaxed;
    peak.store(values.peak, relaxed);
    playhead.store(values.playhead, relaxed);
    voices.store(values.voices, relaxed);
    outgoing.store(values.outgoing, relaxed);
    // The point is split into two words, so a reader may briefly pair a new x with the old y.
    pointX.store(values.playbackPoint[0], relaxed);
    pointY.store(values.playbackPoint[1], relaxed);
    // The bound is the length of the atomic array, so the frame's notes must have at least as many
    // entries.
    for (std::size_t i = 0; i < notes.size(); ++i)
        notes[i].store(values.notes[i], relaxed);
    starts.store(values.starts, relaxed);
    held.store(values.held, relaxed);
    pitch.store(values.pitch, relaxed);
    lfo1.store(values.lfo1, relaxed);
    lfo2.store(values.lfo2, relaxed);
    envelope.store(values.envelope, relaxed);
    pitchModulation.store(values.pitchModulation, relaxed);
    waveCutoff.store(values.waveCutoff, relaxed);
    utilityCutoff.store(values.utilityCutoff, relaxed);
    waveLevel.store(values.waveLevel, relaxed);
    pressure.store(values.pressure, relaxed);
    wheel.store(values.wheel, relaxed);
    expression.store(values.expression, relaxed);
    expressionGain.store(values.expressionGain, relaxed);
}

// Builds a plain copy word by word, without blocking the writer.
InstrumentFrame FrameWords::load() const noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    InstrumentFrame out;
    out.peak = peak.load(relaxed);
    out.playhead = playhead.load(relaxed);
    out.voices = voices.load(relaxed);
    out.outgoing = outgoing.load(relaxed);
    out.playbackPoint = {pointX.load(relaxed), pointY.load(relaxed)};
    for (std::size_t i = 0; i < notes.size(); ++i)
        out.notes[i] = notes[i].load(relaxed);
    out.starts = starts.load(relaxed);
    out.held = held.load(relaxed);
    out.pitch = pitch.load(relaxed);
    out.lfo1 = lfo1.load(relaxed);
    out.lfo2 = lfo2.load(relaxed);
    out.envelope = envelope.load(relaxed);
    out.pitchModulation = pitchModulation.load(relaxed);
    out.waveCutoff = waveCutoff.load(relaxed);
    out.utilityCutoff = utilityCutoff.load(relaxed);
    out.waveLevel = waveLevel.load(relaxed);
    out.pressure = pressure.load(relaxed);
    out.wheel = wheel.load(relaxed);
    out.expression = expression.load(relaxed);
    out.expressionGain = expressionGain.load(relaxed);
    return out;
}
} // namespace pomwick
