/*
 * Edits a copy of a sketch during one pointer gesture and maps board positions to XY pad values.
 * begin takes the copy, drawPoint or moveSketch changes it, and end or abandon closes the gesture,
 * with changed telling whether there is anything to send. Sketch points are shares of the board,
 * while pointer positions are scene units.
 */
#include "pomwick/editor/SketchStroke.h"

#include <algorithm>
#include <cmath>

namespace pomwick::ui
{
bool onBoard(juce::Point<float> d, juce::Rectangle<float> board)
{
    return board.getX() <= d.x && d.x < board.getRight() && board.getY() <= d.y && d.y < board.getBottom();
}

bool xyPadPlayed(float assignment, float xTarget, float yTarget, float input)
{
    return (assignment > 0.0f || xTarget > 0.0f || yTarget > 0.0f) && input > 0.5f;
}

void SketchStroke::begin(const Sketch& current, bool move, juce::Point<float> at)
{
    buffer = current;
    penLift = true;
    changed = false;
    sketching = true;
    moveOrigin.reset();
    // A move asked for on an empty sketch leaves moveOrigin unset, which makes moveSketch do
    // nothing. eraseMode is not touched here, so the chosen tool lasts from one gesture to the
    // next.
    if (move && buffer.count > 0)
    {
        moveBase = buffer;
        moveOrigin = at;
    }
}

void SketchStroke::drawPoint(juce::Point<float> d, juce::Rectangle<float> board)
{
    // This test also rules out a board without width or height, since no point lies on one, so the
    // divisions below are never by zero.
    if (!onBoard(d, board))
        return; // the pen stays down: a stroke that leaves the board continues when it comes back

    if (eraseMode)
    {
        std::uint16_t kept = 0;
        bool previousRemoved = false;
        for (std::uint16_t i = 0; i < buffer.count; ++i)
        {
            Sketch::Point point = buffer.points[i];
            // Distances are taken in scene units so that the eraser is round even on a board that
            // is not square.
            const float dx = board.getX() + board.getWidth() * point.x - d.x;
            const float dy = board.getY() + board.getHeight() * point.y - d.y;
            if (dx * dx + dy * dy > eraseRadius * eraseRadius)
            {
                // The first survivor after a gap starts a new stroke, or a line would bridge the
                // erased part. Erasing point 2 of 0 to 4 keeps 0, 1, 3 and 4 and marks 3.
                point.strokeStart = point.strokeStart || previousRemoved;
                buffer.points[kept++] = point;
                previousRemoved = false;
            }
            else
            {
                previousRemoved = true;
            }
        }
        if (kept != buffer.count)
            changed = true;
        buffer.count = kept;
        return;
    }

    if (buffer.count >= Sketch::capacity)
        return;
    const Sketch::Point q{(d.x - board.getX()) / board.getWidth(), (d.y - board.getY()) / board.getHeight(),
                          penLift};
    // The first point of a stroke is taken however near the last one is. Later ones need the
    // spacing: steps of 0.002 and 0.003 add up to 0.005 and are dropped, 0.004 and 0.003 pass.
    if (buffer.count > 0 && !penLift)
    {
        const Sketch::Point& last = buffer.points[buffer.count - 1u];
        // The board position goes through scene units and back, so a point drawn exactly one spacing
        // away may come out a rounding error short of it; such a point still counts as far enough.
        if (std::abs(q.x - last.x) + std::abs(q.y - last.y) < spacing - spacingTolerance)
            return;
    }
    buffer.points[buffer.count++] = q;
    penLift = false;
    changed = true;
}

void SketchStroke::moveSketch(juce::Point<float> d, juce::Rectangle<float> board)
{
    if (!moveOrigin.has_value() || board.getWidth() <= 0.0f || board.getHeight() <= 0.0f)
        return;
    juce::Point<float> delta{(d.x - moveOrigin->x) / board.getWidth(),
                             (d.y - moveOrigin->y) / board.getHeight()};
    juce::Point<float> lo{1.0f, 1.0f};
    juce::Point<float> hi{0.0f, 0.0f};
    for (std::uint16_t i = 0; i < moveBase.count; ++i)
    {
        lo = {std::min(lo.x, moveBase.points[i].x), std::min(lo.y, moveBase.points[i].y)};
        hi = {std::max(hi.x, moveBase.points[i].x), std::max(hi.y, moveBase.points[i].y)};
    }
    const auto limit = [](float v, float low, float high)
    {
        // A drawing spanning 0.2 to 0.7 may move by -0.2 to 0.3, so a pull of 0.5 becomes 0.3. The
        // maximum keeps the upper limit from falling below the lower one.
        const float lower = -low;
        const float upper = std::max(1.0f - high, -low);
        return v < lower ? lower : std::min(v, upper);
    };
    delta = {limit(delta.x, lo.x, hi.x), limit(delta.y, lo.y, hi.y)};
    // Each move starts from moveBase, not from the last result, so steps do not add up and
    // returning to the origin restores the drawing and clears changed.
    buffer = moveBase;
    for (std::uint16_t i = 0; i < buffer.count; ++i)
    {
        // Clamped against rounding: a stored sketch keeps every point inside the unit square.
        buffer.points[i].x = std::clamp(buffer.points[i].x + delta.x, 0.0f, 1.0f);
        buffer.points[i].y = std::clamp(buffer.points[i].y + delta.y, 0.0f, 1.0f);
    }
    changed = delta.x != 0.0f || delta.y != 0.0f;
}

void SketchStroke::end()
{
    sketching = false;
    moveOrigin.reset();
}

void SketchStroke::abandon()
{
    // end leaves changed as it is for the caller to read, so abandoning has to clear it. The
    // buffer keeps its edits.
    changed = false;
    end();
}

juce::Point<float> padPosition(juce::Point<float> d, juce::Rectangle<float> pad)
{
    const float x = (d.x - pad.getX()) / std::max(1.0f, pad.getWidth());
    const float y = (d.y - pad.getY()) / std::max(1.0f, pad.getHeight());
    // A point a quarter of the way across and down gives 25 and 75.
    return {x < 0.0f ? 0.0f : std::min(1.0f, x) * 100.0f,
            y < 0.0f ? 100.0f : (1.0f - std::min(1.0f, y)) * 100.0f};
}
juce::Rectangle<float> padArea(juce::Rectangle<float> opening)
{
    // Limiting the inset to half the side stops a small opening from turning inside out: 400 by 20
    // becomes 370 by 0.
    return opening.reduced(std::min(puckReach, opening.getWidth() / 2.0f),
                           std::min(puckReach, opening.getHeight() / 2.0f));
}
} // namespace pomwick::ui
