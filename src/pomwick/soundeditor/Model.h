#pragma once

namespace pomwick::ui
{
// The values the sound panel's Fields edit and the choices its own menus remember. Owned by the
// sound editor layer and lent to the panel. Each Field writes its double on every change; the edit
// bindings keep the Field, and so the double, in step with the parameter. The four flags at the end
// and the two movement flags are copied from the sound at every refresh of the panel.
struct Model
{
    double waveAttack = 5, waveDecay = 300, waveSustain = 70, waveRelease = 180;         // ms, ms, %, ms
    double objectAttack = 5, objectDecay = 300, objectSustain = 70, objectRelease = 180; // ms, ms, %, ms
    double regionStart = 0, regionEnd = 100;                                             // %
    double fadeIn = 0, fadeOut = 0;                                                      // ms
    double loopIn = 0, loopOut = 100;                                                    // %
    double seam = 5;                                                                     // ms
    double waveCutoff = 12000;                                                           // Hz
    double waveResonance = 0.71;
    double sketchAmount = 25;  // %
    double textureDepth = 100; // %
    double pitchDepth = 2;     // semitones
    double texture = 90;       // ms
    double objectFine = 0;     // cents
    double objectGain = 0;     // dB
    double waveOctave = 0;
    double waveFine = 0;           // cents
    double waveLevel = 100;        // %
    double wavePulseWidth = 50;    // %
    double waveEdge = 0;           // %
    double wavePulseEdge = 0;      // %
    double waveKeyTracking = 0;    // %
    double waveVelocityCutoff = 0; // octaves
    double waveToneDepth = 0;      // octaves
    double utilityToneDepth = 0;   // octaves
    int rootKey = 43;              // MIDI note: the "Root key" item id less 1
    bool keyTracked = true;
    bool objectMovement = true;
    bool pitchMovement = false;
    int waveSource = 1; // "Wave source" item id ("Follow preset")
    int playback = 1;   // playback item id ("Gated")
    int pace = 2;       // "Playback pace" item id ("4 beats")
    bool waveEnvelopeOn = false, objectEnvelopeOn = false, regionOn = false, waveFilterOn = false;
};
} // namespace pomwick::ui
