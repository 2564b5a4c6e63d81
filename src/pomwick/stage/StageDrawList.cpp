/*
 * Turns one stage frame into an ordered list of textured quads, back to front, that a renderer can
 * draw without knowing the scene. The build first fits the framing into the view, then projects
 * and depth-sorts the nodes, and emits backdrop, nodes with their shadows and edges, header, and
 * finally the sketch, with or without its board. Each draw passes through one gate that drops
 * pictures the frame does not have. Corners stay in world units beside the fit and offsets, so the
 * vertex step needs values from the same build. List order is paint order, so moving an add call
 * changes what covers what.
 */
#include "pomwick/stage/StageDrawList.h"

#include "pomwick/stage/BoardFrame.h"
#include "pomwick/stage/DrawingSurface.h"
#include "pomwick/stage/GroundProfile.h"
#include "pomwick/stage/Projection.h"

#include <algorithm>
#include <cmath>

namespace pomwick::stage
{
namespace
{
constexpr float halfPi = 1.57079637f;
// Equals the fold shading at angle 0: 0.62 + 0.38 * 0.9 = 0.962. The flat ground therefore meets
// the first fold strip without a visible step; change it together with that formula.
constexpr float groundShade = 0.962f;
// Equals the fold shading at a quarter turn: 0.62 + 0.38 * 0.44 = 0.7872, so the cliff continues
// the last fold strip.
constexpr float cliffShade = 0.7872f;
// The side panels are 300 units wide against 1200 for the middle one, so a quarter of the picture
// keeps the same scale, and u ending at 1 meets the middle panel's u of 0 as a repeat would.
constexpr StageDraw::Area leftQuarter{0.75f, 0.0f, 0.25f,
                                      1.0f}; // the picture's right quarter, left of the scene
constexpr StageDraw::Area rightQuarter{0.0f, 0.0f, 0.25f, 1.0f}; // its left quarter, right of the scene

// The quad enlarged from its top-left corner, in homogeneous form, to fit the tape picture.
Quad enlargedForTape(const Quad& quad)
{
    // Both factors are measured from the top-left corner, which stays put: a flat quad 110 units
    // each way becomes 180 wide and 150 high.
    constexpr float across = 1.6363636f; // 18 / 11
    constexpr float down = 1.3636364f;   // 15 / 11
    // Corners are multiplied by their weights so that stretching is linear along the surface;
    // scaling the screen positions directly would bend the perspective.
    const auto homogeneous = [&quad](std::size_t i)
    {
        return std::array<float, 3>{quad.corners[i].x * quad.weights[i], quad.corners[i].y * quad.weights[i],
                                    quad.weights[i]};
    };
    const auto tl = homogeneous(0), tr = homogeneous(1), bl = homogeneous(2);
    Quad result = quad;
    // Corner 0 is kept. The bottom-right corner is rebuilt from the other three as tl + a * (tr -
    // tl) + b * (bl - tl), so the quad's own fourth corner is not read.
    for (std::size_t corner = 1; corner < 4; ++corner)
    {
        const float a = (corner == 1 || corner == 3) ? across : 0.0f;
        const float b = (corner == 2 || corner == 3) ? down : 0.0f;
        std::array<float, 3> p{};
        for (std::size_t k = 0; k < 3; ++k)
            p[k] = tl[k] + a * (tr[k] - tl[k]) + b * (bl[k] - tl[k]);
        // Dividing by the new weight returns to screen position, and that weight is kept for
        // perspective-correct sampling.
        result.corners[corner] = {p[0] / p[2], p[1] / p[2]};
        result.weights[corner] = p[2];
    }
    return result;
}

// Sets corners and full opacity only; weights, shade and depth keep the defaults of Quad.
Quad flatQuad(juce::Rectangle<float> world)
{
    Quad quad;
    quad.corners = {{{world.getX(), world.getY()},
                     {world.getRight(), world.getY()},
                     {world.getX(), world.getBottom()},
                     {world.getRight(), world.getBottom()}}};
    quad.opacity = 1.0f;
    return quad;
}

// Four flat drawing points placed on a surface, each with its weight.
template<typename Place>
Quad placed(juce::Rectangle<float> flat, Place&& place)
{
    // The points follow the corner order the draws use: top-left, top-right, bottom-left,
    // bottom-right. `place` returns the screen point and its weight as a pair.
    Quad quad;
    const juce::Point<float> points[] = {flat.getTopLeft(), flat.getTopRight(), flat.getBottomLeft(),
                                         flat.getBottomRight()};
    for (std::size_t i = 0; i < 4; ++i)
    {
        const auto [screen, weight] = place(points[i]);
        quad.corners[i] = {screen.x, screen.y};
        quad.weights[i] = weight;
    }
    quad.opacity = 1.0f;
    return quad;
}
} // namespace

// Object 0 uses the band node's own picture, negative objects share slot 9 of the object pictures,
// and 1 to 8 have their own slots. Larger numbers are clamped, so 12 gives the same picture as 8.
int objectPicture(int object)
{
    if (object == 0)
        return nodeTexture + static_cast<int>(Node::band);
    if (object < 0)
        return objectTexture + 9;
    return objectTexture + juce::jmin(object, 8);
}

// Floats are compared exactly, so the smallest change makes two lists differ. The fit and offsets
// count too, because equal world corners land on other pixels when they change. The count is
// compared before the draws.
bool StageDrawList::operator==(const StageDrawList& other) const
{
    return count == other.count && fit == other.fit && dx == other.dx && dy == other.dy &&
           left == other.left && top == other.top && right == other.right && bottom == other.bottom &&
           frontY == other.frontY && cliffBottom == other.cliffBottom &&
           std::equal(begin(), end(), other.begin());
}

void StageDrawList::add(const StageDraw& draw, const StageFrame& frame)
{
    // The slot range is tested before it indexes `present`. A draw that fails is dropped silently,
    // so callers may add optional pictures unchecked, but every later draw then moves up one place
    // in the list.
    if (count < capacity && draw.texture >= 0 && draw.texture < textureCount &&
        frame.present[static_cast<std::size_t>(draw.texture)])
        draws[count++] = draw;
}

void StageDrawList::addQuad(int texture, const Quad& quad, int surface, StageDraw::Area area,
                            const StageFrame& frame)
{
    // Copy and blur keep their defaults, so this adds the picture itself and never a drop shadow
    // or paper edge. The quad's depth is not carried over; order in the list stands in for it.
    StageDraw draw;
    draw.texture = texture;
    draw.corners = quad.corners;
    draw.weights = quad.weights;
    draw.area = area;
    draw.opacity = quad.opacity;
    draw.shade = quad.shade;
    draw.surface = surface;
    add(draw, frame);
}

void StageDrawList::addRectangle(int texture, juce::Rectangle<float> world, int surface, StageDraw::Area area,
                                 float shade, const StageFrame& frame)
{
    Quad quad = flatQuad(world);
    quad.shade = shade;
    addQuad(texture, quad, surface, area, frame);
}

// Makes two triangles sharing the edge between corners 1 and 2. World positions go to view pixels
// through the fit and offsets, then to -1..1 with y flipped: the world's `left` gives -1 and `top`
// gives 1. The weight is passed on undivided with each vertex.
std::array<StageDrawList::Vertex, 6> StageDrawList::vertices(const StageDraw& draw, float width,
                                                             float height) const
{
    const auto& a = draw.area;
    const auto vertex = [&](std::size_t corner, float u, float v)
    {
        const auto& p = draw.corners[corner];
        return Vertex{2.0f * (p.x * fit + dx) / width - 1.0f, 1.0f - 2.0f * (p.y * fit + dy) / height, u, v,
                      draw.weights[corner]};
    };
    const float u0 = a.u, u1 = a.u + a.width, v0 = a.v, v1 = a.v + a.height;
    return {vertex(0, u0, v0), vertex(1, u1, v0), vertex(2, u0, v1),
            vertex(2, u0, v1), vertex(1, u1, v0), vertex(3, u1, v1)};
}

// Rebuilds the whole list from nothing. The view, the framing and, in an instrument scene, the
// back quad need a size above zero, since all of them are used as divisors.
void StageDrawList::build(const StageFrame& frame, float width, float height)
{
    count = 0;
    const auto& settings = frame.settings;
    const auto& input = frame.input;
    const auto& framing = frame.framing;
    // The smaller ratio shows the whole framing and the offsets centre it. A 1200 x 600 framing at
    // the origin in a 1200 x 900 view gives fit 1 and dy 150, so `top` is -150 and `bottom` is
    // 750: the backdrop has to fill beyond the framing.
    fit = juce::jmin(width / framing.getWidth(), height / framing.getHeight());
    dx = (width - framing.getWidth() * fit) / 2.0f - framing.getX() * fit;
    dy = (height - framing.getHeight() * fit) / 2.0f - framing.getY() * fit;
    left = -dx / fit;
    top = -dy / fit;
    right = (width - dx) / fit;
    bottom = (height - dy) / fit;
    frontY = input.frontY;
    cliffBottom = input.cliffBottom;

    std::array<Quad, nodeCount> quads;
    std::array<std::size_t, nodeCount> order{};
    for (std::size_t i = 0; i < nodeCount; ++i)
    {
        quads[i] = project(i, settings, input);
        // Stable insertion sort by depth: equal depths keep index order.
        std::size_t j = i;
        // The strict comparison is what keeps ties in index order: depths -5, 3, -5 give the order
        // 0, 2, 1. Only quads projected so far are compared.
        while (j > 0 && quads[order[j - 1]].depth > quads[i].depth)
        {
            order[j] = order[j - 1];
            --j;
        }
        order[j] = i;
    }

    const bool instrument = input.instrumentScene;
    const bool vertical = instrument && input.verticalCliff;
    const float camera = settings.camera;
    const GroundProfile ground(camera, input.frontY);
    // Where the wall ends and the ground begins: the ground's projected far edge with a vertical
    // cliff, otherwise the front line.
    const float topLine = vertical ? ground.screenY(GroundProfile::farEdge()) : input.frontY;
    const float cliffTopY = ground.screenY(GroundProfile::cliffTop());
    // One picture repeat spans 1200 units across and 360 down. Across it is tied to world x, so a
    // view from -300 to 1500 gives u -0.25 and width 1.5; down it starts afresh at y0.
    const auto groundArea = [this](float y0, float y1) {
        return StageDraw::Area{left / 1200.0f, 0.0f, (right - left) / 1200.0f, (y1 - y0) / 360.0f};
    };

    if (instrument)
    {
        // The wall fills the view, but its picture keeps the place of the back quad. Where the
        // view is larger, the area runs outside 0..1, which the wall surface kind stretches from
        // the border.
        const Quad& back = quads[Node::back];
        const float boxWidth = back.corners[1].x - back.corners[0].x;
        const float boxHeight = back.corners[2].y - back.corners[0].y;
        addRectangle(nodeTexture + static_cast<int>(Node::back),
                     juce::Rectangle<float>::leftTopRightBottom(left, top, right, topLine), StageDraw::wall,
                     {(left - back.corners[0].x) / boxWidth, (top - back.corners[0].y) / boxHeight,
                      (right - left) / boxWidth, (topLine - top) / boxHeight},
                     1.0f, frame);
        if (!vertical)
        {
            if (input.frontY < bottom)
                addRectangle(groundTexture,
                             juce::Rectangle<float>::leftTopRightBottom(left, input.frontY, right, bottom),
                             StageDraw::groundBackground, groundArea(input.frontY, bottom), 1.0f, frame);
        }
        else
        {
            if (topLine < cliffTopY)
                addRectangle(groundTexture,
                             juce::Rectangle<float>::leftTopRightBottom(left, topLine, right, cliffTopY),
                             StageDraw::groundBackground, groundArea(topLine, cliffTopY), groundShade, frame);
            // The deeper of view bottom and cliff bottom is taken, so the cliff behind the scene
            // reaches the lower edge of the view even when the cliff proper ends above it.
            const auto deep = ground.cliffBottom(juce::jmax(bottom, input.cliffBottom) - input.frontY);
            for (const auto& [x0, x1] : {std::pair{0.0f, 1200.0f}, {-1200.0f, 0.0f}, {1200.0f, 2400.0f}})
                addQuad(groundTexture,
                        ground.panel(x0, x1, GroundProfile::cliffTop(), deep, 1.0f, cliffShade),
                        StageDraw::groundBackground, {}, frame);
        }
    }

    bool layersDrawn = false;
    for (const std::size_t p : order)
    {
        // The back node was already drawn as the wall; drawing it again here would cover the
        // ground behind the scene.
        if (instrument && p == Node::back)
            continue;
        const Quad& quad = quads[p];
        const bool verticalFloor = vertical && p == Node::floor;

        // The drawer and slate go in once, just before the first node at depth 0 or more, so nodes
        // with negative depth lie under them and the rest over them.
        if (!layersDrawn && quad.depth >= 0.0f)
        {
            layersDrawn = true;
            addRectangle(drawerTexture, {0.0f, 240.0f, 1200.0f, 200.0f}, StageDraw::plain, {}, 1.0f, frame);
            if (frame.slateBounds.getWidth() > 0.0f && frame.slateBounds.getHeight() > 0.0f)
                addRectangle(slateTexture, frame.slateBounds, StageDraw::plain, {}, 1.0f, frame);
        }

        if (verticalFloor)
        {
            const auto far = GroundProfile::farEdge();
            const auto near = GroundProfile::nearEdge();
            addQuad(groundTexture, ground.panel(-300.0f, 0.0f, far, near, quad.opacity, groundShade),
                    StageDraw::groundTop, leftQuarter, frame);
            addQuad(groundTexture, ground.panel(1200.0f, 1500.0f, far, near, quad.opacity, groundShade),
                    StageDraw::groundTop, rightQuarter, frame);
            // These faces end at the input's cliff bottom, not the view's, and use opacity 1, so
            // they stay solid while the ground's top fades with the floor node.
            const auto deep = ground.cliffBottom(input.cliffBottom - input.frontY);
            const auto cliffTop = GroundProfile::cliffTop();
            addQuad(groundTexture, ground.panel(0.0f, 1200.0f, cliffTop, deep, 1.0f, cliffShade),
                    StageDraw::cliffFace, {}, frame);
            addQuad(groundTexture, ground.panel(-300.0f, 0.0f, cliffTop, deep, 1.0f, cliffShade),
                    StageDraw::cliffFace, leftQuarter, frame);
            addQuad(groundTexture, ground.panel(1200.0f, 1500.0f, cliffTop, deep, 1.0f, cliffShade),
                    StageDraw::cliffFace, rightQuarter, frame);
        }

        // While an outgoing band is shown, pass 0 draws it first and pass 1 lays the current one
        // over it. Other nodes start at pass 1 and are drawn once.
        const bool outgoingPass = p == Node::band && frame.outgoingShown();
        for (int pass = outgoingPass ? 0 : 1; pass < 2; ++pass)
        {
            const bool current = pass == 1;
            Quad passQuad = quad;
            const Part* part = &settings.parts[p];
            int texture = nodeTexture + static_cast<int>(p);
            if (!current)
            {
                // The outgoing band is projected from copies with its own part and material,
                // leaving the frame's settings untouched for the current pass.
                Settings withOutgoing = settings;
                withOutgoing.parts[Node::band] = frame.outgoing;
                Input outgoingInput = input;
                outgoingInput.object = frame.outgoingMaterial;
                passQuad = project(Node::band, withOutgoing, outgoingInput);
                part = &frame.outgoing;
                texture = objectPicture(frame.outgoingMaterial);
            }
            else if (verticalFloor)
            {
                passQuad = ground.panel(0.0f, 1200.0f, GroundProfile::farEdge(), GroundProfile::nearEdge(),
                                        quad.opacity, groundShade);
                texture = groundTexture;
            }
            else if (p == Node::band)
            {
                // The tape picture needs a larger quad than the ordinary object picture, so both
                // change together. Without that picture, object 8 falls back to its object slot on
                // the quad as projected.
                if (input.object == 8 && frame.present[tapeTexture])
                {
                    passQuad = enlargedForTape(quad);
                    texture = tapeTexture;
                }
                else
                    texture = objectPicture(input.object);
            }
            // Skips the shadow and edge along with the picture, so neither shows alone. The
            // negated comparison also rejects an opacity that is not a number.
            if (!frame.present[static_cast<std::size_t>(texture)] || !(passQuad.opacity > 0.0f))
                continue;

            // One draw is reused for up to three copies, added from bottom to top: shadow, paper
            // edge, picture. Corners, opacity and copy must be set again before each add.
            StageDraw draw;
            draw.texture = texture;
            draw.weights = passQuad.weights;
            draw.shade = passQuad.shade;
            draw.surface = verticalFloor ? StageDraw::groundTop
                                         : (instrument && p == Node::floor ? StageDraw::instrumentFloor
                                                                           : StageDraw::plain);
            draw.blur = draw.surface == StageDraw::plain ? 0.006f : 20.0f;
            const auto shifted = [&passQuad](float byX, float byY)
            {
                auto corners = passQuad.corners;
                for (auto& corner : corners)
                    corner = {corner.x + byX, corner.y + byY};
                return corners;
            };
            if (part->shadow > 0.0f)
            {
                // Nearer nodes throw their shadow further: depth 100 shifts it by 6.8 and 10.6
                // units. Negative depth counts as 0, which leaves the base shift of 5 and 8.
                const float d = juce::jmax(passQuad.depth, 0.0f);
                draw.corners = shifted(5.0f + 0.018f * d, 8.0f + 0.026f * d);
                draw.opacity = part->shadow * passQuad.opacity;
                draw.copy = StageDraw::dropShadow;
                add(draw, frame);
            }
            if (part->edge > 0.0f)
            {
                draw.corners = shifted(part->edge, part->edge);
                draw.opacity = passQuad.opacity;
                draw.copy = StageDraw::paperEdge;
                add(draw, frame);
            }
            draw.corners = passQuad.corners;
            draw.opacity = passQuad.opacity;
            draw.copy = StageDraw::image;
            add(draw, frame);
        }

        if (verticalFloor)
        {
            // The rounded edge between ground top and cliff is made of 24 flat strips over a
            // quarter turn. A strip's end angle is computed just as the next one's start, so
            // neighbours share an edge.
            for (int k = 0; k < 24; ++k)
            {
                const float a0 = static_cast<float>(k) * halfPi / 24.0f;
                const float a1 = static_cast<float>(k + 1) * halfPi / 24.0f;
                // Shade is taken at the strip's middle angle, running from about 0.967 on the
                // first strip to 0.798 on the last.
                const float am = (static_cast<float>(k) + 0.5f) * halfPi / 24.0f;
                const float shade = 0.62f + 0.38f * (0.9f * std::cos(am) + 0.44f * std::sin(am));
                const auto top0 = GroundProfile::fold(a0);
                const auto top1 = GroundProfile::fold(a1);
                addQuad(foldTexture, ground.panel(0.0f, 1200.0f, top0, top1, quad.opacity, shade),
                        StageDraw::foldStrip, {}, frame);
                addQuad(foldTexture, ground.panel(-300.0f, 0.0f, top0, top1, quad.opacity, shade),
                        StageDraw::foldStrip, leftQuarter, frame);
                addQuad(foldTexture, ground.panel(1200.0f, 1500.0f, top0, top1, quad.opacity, shade),
                        StageDraw::foldStrip, rightQuarter, frame);
            }
        }
    }

    // Added after all nodes, so the header lies over them whatever their depth.
    addRectangle(headerTexture, frame.headerBounds, StageDraw::plain, {}, 1.0f, frame);

    if (!vertical)
    {
        addRectangle(sketchTexture, frame.sketchBounds, StageDraw::plain, {}, 1.0f, frame);
        return;
    }
    const DrawingSurface surface(settings, input);
    // Any surface but 0 puts the sketch straight onto the plane, with a weight per corner for
    // perspective, and no board is drawn.
    if (input.surface != 0)
    {
        addQuad(sketchTexture,
                placed(frame.sketchBounds,
                       [&surface](juce::Point<float> p) {
                           return std::pair{surface.planeToScreen(p), surface.planeWeight(p)};
                       }),
                StageDraw::plain, {}, frame);
        return;
    }
    // Without a sketch the board, its shadow and its frame are left out too.
    if (!frame.present[sketchTexture])
        return;

    const auto& board = input.board;
    // A single weight serves every corner, since the board is lifted evenly: camera 1000 and lift
    // 100 give 0.9. Equal weights cancel in sampling, so the picture is not skewed.
    const float boardWeight = (camera - board.lift) / camera;
    const auto onBoard = [&surface, boardWeight](juce::Point<float> p) {
        return std::pair{surface.boardToScreen(p), boardWeight};
    };
    Quad boardQuad = placed(surface.boardArea(), onBoard);
    Quad shadow = boardQuad;
    // The shadow slides away as the board rises; a lift of 20 moves it 11 right and 17 down. It is
    // added first so that the board covers it.
    for (auto& corner : shadow.corners)
        corner = {corner.x + 0.55f * board.lift, corner.y + 0.85f * board.lift};
    shadow.opacity = board.shadow;
    addQuad(chalkTexture, shadow, StageDraw::boardShadow, {}, frame);
    addQuad(chalkTexture, boardQuad, StageDraw::plain, {}, frame);
    addQuad(sketchTexture, placed(frame.sketchBounds, onBoard), StageDraw::plain, {}, frame);
    // The frame goes on last, over the edges of board and sketch, each slice taking its own part
    // of the frame picture.
    for (const auto& slice : BoardFrame::slices(surface.boardArea()))
    {
        Quad frameQuad = placed(slice.flat, onBoard);
        frameQuad.opacity = board.frameOpacity;
        addQuad(boardFrameTexture, frameQuad, StageDraw::plain, slice.area, frame);
    }
}
} // namespace pomwick::stage
