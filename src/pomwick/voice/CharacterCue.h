#pragma once

namespace pomwick
{
// The mascot's call (silent until its tables are synthesised).
class CharacterCue
{
public:
    void prepare(double) {}
    void trigger(bool) {}
    void silence() {}
    void render(float*, float*, int, float) {}
};
} // namespace pomwick
