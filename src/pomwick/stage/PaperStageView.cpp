#include "pomwick/stage/PaperStageView.h"

#include "pomwick/stage/DefaultScene.h"
#include "pomwick/stage/DrawerGeometry.h"
#include "pomwick/stage/DrawingSurface.h"
#include "pomwick/stage/Framing.h"
#include "pomwick/stage/Projection.h"
#include "pomwick/stage/SceneFile.h"

#include <cmath>

namespace pomwick::stage
{
struct PaperStageView::Native
{
    juce::RectangleList<int> overlays;

    juce::Image slateImage, drawerImage, headerImage, tapeImage, sketchImage;
    juce::Rectangle<float> headerBounds, sketchBounds, slateBounds;

    Part outgoing = []
    {
        Part part;
        part.opacity = 1.0f;
        return part;
    }();
    int outgoingMaterial = -1;

    drawer::Settings drawer;
    float drawerOpenness = -1.0f;
    bool drawerShown = false;

    Settings settings = DefaultScene::settings();
    Input input;
    juce::Rectangle<float> framing{0.0f, 0.0f, worldWidth, worldHeight};
};

namespace
{
bool polygonContains(const Quad& quad, juce::Point<float> point)
{
    juce::Path path;
    path.startNewSubPath(quad.corners[0].x, quad.corners[0].y);
    path.lineTo(quad.corners[1].x, quad.corners[1].y);
    path.lineTo(quad.corners[3].x, quad.corners[3].y);
    path.lineTo(quad.corners[2].x, quad.corners[2].y);
    path.closeSubPath();
    return path.contains(point, juce::Path::defaultToleranceForTesting);
}

int roundHalfEven(float value)
{
    return static_cast<int>(std::nearbyint(value));
}
} // namespace

PaperStageView::PaperStageView() : native(std::make_unique<Native>())
{
    setInterceptsMouseClicks(false, false);
}

PaperStageView::~PaperStageView() = default;

Settings PaperStageView::defaults()
{
    return DefaultScene::settings();
}

juce::String PaperStageView::serialize(const Settings& settings, Input input)
{
    return SceneFile::serialize(settings, input);
}

bool PaperStageView::parse(const juce::String& text, Settings& settings, Input& input, juce::String& message)
{
    return SceneFile::parse(text, settings, input, message);
}

void PaperStageView::update(const Settings& settings, Input input, juce::Rectangle<float> viewport)
{
    native->settings = settings;
    native->input = input;
    setViewportFraming(viewport);
    repaint();
}

void PaperStageView::setViewportFraming(juce::Rectangle<float> viewport)
{
    if (viewport.getWidth() > 0.0f && viewport.getHeight() > 0.0f)
        native->framing = viewport;
}

void PaperStageView::updateOutgoing(const Part& part, int material)
{
    native->outgoing = part;
    native->outgoingMaterial = material;
}

void PaperStageView::updateHeader(const juce::Image& image, juce::Rectangle<float> bounds)
{
    native->headerImage = image;
    native->headerBounds = bounds;
}

void PaperStageView::updateSketch(const juce::Image& image, juce::Rectangle<float> bounds)
{
    native->sketchImage = image;
    native->sketchBounds = bounds;
}

void PaperStageView::updateSlate(const juce::Image& image, juce::Rectangle<float> bounds)
{
    native->slateImage = image;
    native->slateBounds = image.isValid() ? bounds : juce::Rectangle<float>();
}

void PaperStageView::updateDrawer(const drawer::Settings& settings, float openness, bool shown)
{
    const float o = juce::jlimit(0.0f, 1.0f, openness);
    if (shown == native->drawerShown)
    {
        if (!shown)
            return;
        if (o == native->drawerOpenness && settings == native->drawer)
            return;
    }
    native->drawerShown = shown;
    native->drawerOpenness = o;
    native->drawer = settings;
    if (!shown)
        native->drawerImage = {};
}

void PaperStageView::setControlOverlays(const juce::RectangleList<int>& rectangles)
{
    if (&rectangles != &native->overlays)
        native->overlays = rectangles;
}

const juce::RectangleList<int>& PaperStageView::controlOverlays() const
{
    return native->overlays;
}

juce::Rectangle<float> PaperStageView::framing() const
{
    return native->framing;
}

void PaperStageView::resized()
{
    setControlOverlays(juce::RectangleList<int>(native->overlays));
}

juce::Point<float> PaperStageView::worldPosition(juce::Point<float> local) const
{
    if (getWidth() < 1 || getHeight() < 1)
        return {};
    return Framing::fit(static_cast<float>(getWidth()), static_cast<float>(getHeight()), native->framing)
        .toWorld(local);
}

juce::Point<float> PaperStageView::localPosition(juce::Point<float> world) const
{
    return Framing::fit(static_cast<float>(getWidth()), static_cast<float>(getHeight()), native->framing)
        .toLocal(world);
}

juce::Point<float> PaperStageView::drawingWorldPosition(juce::Point<float> local) const
{
    const auto world = worldPosition(local);
    if (!DrawingSurface::applies(native->input))
        return world;
    return DrawingSurface(native->settings, native->input).toFlat(world);
}

juce::Rectangle<int> PaperStageView::sketchLocalBounds() const
{
    const auto framing =
        Framing::fit(static_cast<float>(getWidth()), static_cast<float>(getHeight()), native->framing);
    juce::Rectangle<float> area;
    if (!DrawingSurface::applies(native->input))
    {
        const auto& b = native->sketchBounds;
        const auto a = framing.toLocal(b.getTopLeft());
        const auto c = framing.toLocal(b.getBottomRight());
        area = juce::Rectangle<float>(juce::jmin(a.x, c.x), juce::jmin(a.y, c.y), std::abs(c.x - a.x),
                                      std::abs(c.y - a.y));
    }
    else
    {
        const DrawingSurface surface(native->settings, native->input);
        const auto source = surface.onBoard() ? surface.boardArea() : native->sketchBounds;
        const juce::Point<float> corners[] = {source.getTopLeft(), source.getTopRight(),
                                              source.getBottomLeft(), source.getBottomRight()};
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
        for (std::size_t i = 0; i < 4; ++i)
        {
            const auto p = framing.toLocal(surface.toScreen(corners[i]));
            left = i == 0 ? p.x : juce::jmin(left, p.x);
            top = i == 0 ? p.y : juce::jmin(top, p.y);
            right = i == 0 ? p.x + 1.0f : juce::jmax(right, p.x + 1.0f);
            bottom = i == 0 ? p.y + 1.0f : juce::jmax(bottom, p.y + 1.0f);
        }
        area = juce::Rectangle<float>::leftTopRightBottom(left, top, right, bottom);
    }
    return {roundHalfEven(area.getX()), roundHalfEven(area.getY()), roundHalfEven(area.getWidth()),
            roundHalfEven(area.getHeight())};
}

int PaperStageView::targetAt(juce::Point<float> local) const
{
    const auto framing =
        Framing::fit(static_cast<float>(getWidth()), static_cast<float>(getHeight()), native->framing);
    if (!(framing.scale > 0.0f))
        return none;
    const auto world = worldPosition(local);

    for (const std::size_t node : {Node::feet, Node::body, Node::wing, Node::head, Node::band})
    {
        const Quad quad = project(node, native->settings, native->input);
        if (!(quad.opacity > 0.0f))
            continue;
        if (polygonContains(quad, world))
            return node == Node::band ? soundObject : mascotTarget;
    }

    if (native->outgoing.opacity > 0.0f)
    {
        Settings withOutgoing = native->settings;
        withOutgoing.parts[Node::band] = native->outgoing;
        if (polygonContains(project(Node::band, withOutgoing, native->input), world))
            return soundObject;
    }

    if (native->drawerShown)
    {
        for (const auto& shape : drawer::geometry(native->drawerOpenness, native->drawer))
        {
            if (shape.count < 3 || !(shape.alpha > 0.0f) || !shape.outlined)
                continue;
            juce::Path path;
            path.startNewSubPath(shape.points[0].x, shape.points[0].y);
            for (int i = 1; i < shape.count; ++i)
                path.lineTo(shape.points[static_cast<std::size_t>(i)].x,
                            shape.points[static_cast<std::size_t>(i)].y);
            path.closeSubPath();
            if (path.contains(world, juce::Path::defaultToleranceForTesting))
                return drawerTarget;
        }
    }
    return none;
}
} // namespace pomwick::stage
