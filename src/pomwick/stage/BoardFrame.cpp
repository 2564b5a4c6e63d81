#include "pomwick/stage/BoardFrame.h"

#include <algorithm>

namespace pomwick::stage
{
namespace
{
// A rail's height in world units: its design height, or the picture's share of a shorter board.
float railHeight(juce::Rectangle<float> board)
{
    return BoardFrame::railShare * std::min(std::max(board.getHeight(), 0.0f), BoardFrame::designHeight);
}
} // namespace

std::array<BoardFrame::Slice, 3> BoardFrame::slices(juce::Rectangle<float> board)
{
    const float rail = railHeight(board);
    const float middle = std::max(0.0f, board.getHeight() - 2.0f * rail);
    // Half a unit of overlap, as a share of the picture's rows at the middle slice's scale.
    const float overlap = middle > 0.0f ? std::min(0.5f, rail) : 0.0f;
    const float rows = middle > 0.0f ? (1.0f - 2.0f * railShare) * overlap / middle : 0.0f;
    return {{{board.withHeight(rail), {0.0f, 0.0f, 1.0f, railShare}},
             {{board.getX(), board.getY() + rail - overlap, board.getWidth(), middle + 2.0f * overlap},
              {0.0f, railShare - rows, 1.0f, 1.0f - 2.0f * railShare + 2.0f * rows}},
             {board.withTrimmedTop(board.getHeight() - rail), {0.0f, 1.0f - railShare, 1.0f, railShare}}}};
}

juce::Rectangle<float> BoardFrame::opening(juce::Rectangle<float> board)
{
    const float side = sideShare * board.getWidth();
    const float rail = railThickness / railShare * railHeight(board);
    return board.reduced(side, rail);
}
} // namespace pomwick::stage
