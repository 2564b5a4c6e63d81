/*
 * Draws a StageDrawList off screen with OpenGL 3.3 on an EGL context and reads the result back
 * into a JUCE RGB image. Device owns the context and the OpenGL objects; uploads and rendering
 * first make that context current on the calling thread. Pictures go into numbered texture slots,
 * and a draw whose slot is empty is left out of the frame. A layer can be built ahead on a
 * background thread, which lets go of the context so that the thread calling create can take it
 * over. When no layer can be made, the caller gets null and a reason.
 */
#include "pomwick/stage/GlStageLayer.h"

#include "pomwick/stage/StagePaper.h"

#include <juce_opengl/juce_opengl.h>

// The X11 types are not needed: EGL opens its own connection to the default display.
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>

namespace pomwick::stage
{
using namespace juce::gl;

// The colour each frame is cleared to, so it shows wherever no draw covers it or a picture is
// transparent.
const juce::Colour GlStageLayer::clearColour{stagePaper};

namespace
{
// The frame is drawn upside down in OpenGL's terms (its window origin is bottom-left) so that the
// rows read back come top first, as JUCE stores pictures; gl_FragCoord then counts pixels from the
// top-left like the drawable's own coordinates.
constexpr const char* vertexSource = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in float weight;
out vec2 uv;
void main()
{
    uv = texCoord;
    gl_Position = vec4(position.x * weight, -position.y * weight, 0.0, weight);
}
)";

// U: opacity, shade, copy (0 picture, 1 drop shadow, 2 paper edge), blur, surface, dx, dy, fitX,
// fitY, front line, cliff bottom.
constexpr const char* fragmentSource = R"(#version 330 core
in vec2 uv;
out vec4 colour;
uniform sampler2D picture;
uniform float U[11];

float meanAlpha(float step)
{
    float sum = 0.0;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            sum += texture(picture, uv + vec2(float(i), float(j)) * step).a;
    return sum / 9.0;
}

void main()
{
    float opacity = U[0], shade = U[1], copy = U[2], blur = U[3], surface = U[4];
    if (surface > 8.5)
    {
        vec4 c = texture(picture, uv);
        colour = vec4(c.rgb * opacity * shade, c.a * opacity);
        return;
    }
    vec2 world = (gl_FragCoord.xy - vec2(U[5], U[6])) / max(vec2(0.01), vec2(U[7], U[8]));
    const float radius = 20.0;
    float corner = clamp((abs(world.x - 600.0) - (600.0 - radius)) / radius, 0.0, 1.0);
    float frontLine = U[9] - radius * (1.0 - sqrt(1.0 - corner * corner));
    bool floorPiece = surface > 0.5 && surface < 1.5;
    if (floorPiece && world.y > frontLine)
        discard;
    if (surface > 7.5)
    {
        float a = meanAlpha(0.004) * opacity;
        colour = vec4(vec3(0.12, 0.18, 0.13) * a, a);
        return;
    }
    if (copy > 1.5)
    {
        float a = texture(picture, uv).a * opacity;
        colour = vec4(vec3(0.72, 0.69, 0.60) * a, a);
        return;
    }
    if (copy > 0.5)
    {
        float a = meanAlpha(blur) * opacity;
        colour = vec4(vec3(0.24, 0.28, 0.23) * a, a);
        return;
    }
    vec4 c = texture(picture, uv);
    if (floorPiece && frontLine - world.y < 1.0)
        c.rgb = vec3(0.37, 0.43, 0.28) * c.a;
    colour = vec4(c.rgb * opacity * shade, c.a * opacity);
}
)";

// eglGetError reports on the latest EGL call of this thread, so call this straight after the
// failing step, before any other EGL call.
juce::String eglFailure(const char* step)
{
    return juce::String(step) + " failed (EGL error 0x" +
           juce::String::toHexString(static_cast<int>(eglGetError())) + ")";
}

// The process's connection to the display, kept once it is made: EGL displays are shared by every
// context of the process and closing one under another context would break it. A failure is not
// kept, so a later stage may try again.
EGLDisplay sharedDisplay(juce::String& reason)
{
    static EGLDisplay display = EGL_NO_DISPLAY;
    if (display != EGL_NO_DISPLAY)
        return display;
    // The default X11 display is named by DISPLAY, so without it there is nothing to connect to,
    // and this gives a clearer reason than an EGL error code.
    if (std::getenv("DISPLAY") == nullptr)
    {
        reason = "no display (DISPLAY is not set)";
        return EGL_NO_DISPLAY;
    }
    EGLDisplay d = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, EGL_DEFAULT_DISPLAY, nullptr);
    if (d == EGL_NO_DISPLAY)
    {
        reason = eglFailure("eglGetPlatformDisplay");
        return EGL_NO_DISPLAY;
    }
    EGLint major = 0, minor = 0;
    if (eglInitialize(d, &major, &minor) != EGL_TRUE)
    {
        reason = eglFailure("eglInitialize");
        return EGL_NO_DISPLAY;
    }
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
    {
        reason = eglFailure("eglBindAPI");
        return EGL_NO_DISPLAY;
    }
    // Stored only after all three steps have passed, so a half-initialised display is not handed
    // to a later caller.
    display = d;
    return display;
}

// Only the exact value "1" counts; an unset or empty variable, or a word such as "true", leaves
// OpenGL in use.
bool softwareRequested()
{
    const char* value = std::getenv("POMWICK_SOFTWARE_STAGE");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// Returns 0 when the source does not compile, with the shader object already deleted, so the
// caller has nothing to clean up.
GLuint compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

// Holds the EGL context and everything made in it. Zero names and the EGL_NO_ values mean "not
// made yet", which lets close run after open has stopped at any step. There is no destructor that
// cleans up: make calls close after a failed open, and ~GlStageLayer calls it for a device in use.
struct GlStageLayer::Device
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;

    GLuint program = 0, vertexArray = 0, vertexBuffer = 0;
    GLint uniforms = -1, pictureUniform = -1;
    // Clamp-to-zero (ordinary pictures), repeat (ground backgrounds), clamp-to-edge (the wall).
    GLuint edgeSampler = 0, repeatSampler = 0, zeroSampler = 0;
    // One texture per picture slot; 0 marks an empty slot.
    std::array<GLuint, textureCount> textures{};
    GLuint frameBuffer = 0, colourBuffer = 0;
    // Size of the present frame buffer, or 0 x 0 when there is no usable one.
    int frameWidth = 0, frameHeight = 0;
    // Longest picture side makeTexture accepts: OpenGL's own limit from buildPipeline, unless
    // setTextureSideLimit replaces it.
    int sideLimit = 0;
    juce::String name;
    // Six vertices of five floats (x, y, u, v, weight) for each draw of a full list. The OpenGL
    // buffer is allocated at this same size, so a change of the vertex layout must alter the 5
    // here, the stride and the offsets together.
    std::array<float, StageDrawList::capacity * 6 * 5> vertexData{};

    // Fails while the context is current on another thread, since a context can belong to one
    // thread at a time.
    bool makeCurrent() const { return eglMakeCurrent(display, surface, surface, context) == EGL_TRUE; }
    // Leaves the context current on no thread, so that another may make it current.
    void release() const { eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }

    // Makes the context and the pipeline; on failure `reason` says which step failed.
    bool open(juce::String& reason)
    {
        display = sharedDisplay(reason);
        if (display == EGL_NO_DISPLAY)
            return false;
        // Asks for desktop OpenGL on an off-screen surface with at least 8 bits a channel, as name
        // and value pairs closed by EGL_NONE.
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                           EGL_PBUFFER_BIT,
                                           EGL_RENDERABLE_TYPE,
                                           EGL_OPENGL_BIT,
                                           EGL_RED_SIZE,
                                           8,
                                           EGL_GREEN_SIZE,
                                           8,
                                           EGL_BLUE_SIZE,
                                           8,
                                           EGL_ALPHA_SIZE,
                                           8,
                                           EGL_NONE};
        EGLConfig config = nullptr;
        EGLint found = 0;
        // eglChooseConfig can succeed and still match nothing, so the count is tested as well.
        if (eglChooseConfig(display, configAttributes, &config, 1, &found) != EGL_TRUE || found < 1)
        {
            reason = found < 1 ? juce::String("no EGL configuration for an OpenGL pbuffer")
                               : eglFailure("eglChooseConfig");
            return false;
        }
        // Version 3.3 core matches the "#version 330 core" line of both shaders.
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                            3,
                                            EGL_CONTEXT_MINOR_VERSION,
                                            3,
                                            EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                            EGL_NONE};
        // The bound API is a per-thread setting, and sharedDisplay returns early once the display
        // is kept. Without this call, a second device opened on another thread would ask for a
        // context of EGL's default API, OpenGL ES.
        eglBindAPI(EGL_OPENGL_API);
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
        if (context == EGL_NO_CONTEXT)
        {
            reason = eglFailure("eglCreateContext (OpenGL 3.3 core)");
            return false;
        }
        // The frame goes to a frame buffer; the surface only lets the context be made current.
        const EGLint surfaceAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
        if (surface == EGL_NO_SURFACE)
        {
            reason = eglFailure("eglCreatePbufferSurface");
            return false;
        }
        if (!makeCurrent())
        {
            reason = eglFailure("eglMakeCurrent");
            return false;
        }
        // Loading looks the functions up through the current context, so it has to follow
        // makeCurrent. It runs once per process, and later devices use the same function pointers.
        static const bool loaded = []
        {
            juce::gl::loadFunctions();
            return true;
        }();
        juce::ignoreUnused(loaded);
        // A null pointer here means the lookup failed; calling through it would crash.
        if (glCreateShader == nullptr || glGenSamplers == nullptr)
        {
            reason = "the OpenGL functions could not be loaded";
            return false;
        }
        if (!buildPipeline())
        {
            reason = "the shader or pipeline could not be built";
            return false;
        }
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        name = renderer != nullptr ? juce::String(renderer) : juce::String("OpenGL");
        return true;
    }

    // Builds the program, the vertex layout and the three samplers in the current context. On
    // failure, whatever was made stays in the fields for close to delete.
    bool buildPipeline()
    {
        const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
        const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
        if (vertex != 0 && fragment != 0)
        {
            // Linked only when both shaders compiled; otherwise program stays 0 and the link test
            // below fails.
            program = glCreateProgram();
            glAttachShader(program, vertex);
            glAttachShader(program, fragment);
            glLinkProgram(program);
        }
        // A shader attached to a program is only marked for deletion and goes when the program
        // does, so both can be given up here whether or not linking worked.
        if (vertex != 0)
            glDeleteShader(vertex);
        if (fragment != 0)
            glDeleteShader(fragment);
        GLint linked = GL_FALSE;
        if (program != 0)
            glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE)
            return false;
        // The location of "U" is that of its first element; one glUniform1fv call with a count of
        // 11 then fills the whole array.
        uniforms = glGetUniformLocation(program, "U");
        pictureUniform = glGetUniformLocation(program, "picture");

        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenBuffers(1, &vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        // Only reserves the space; render fills the part it needs with glBufferSubData each frame.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(vertexData)), nullptr, GL_STREAM_DRAW);
        // 20 bytes a vertex: position at byte 0, texture coordinates at 8, weight at 16, matching
        // shader locations 0, 1 and 2.
        constexpr GLsizei stride = 5 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));

        // A sampler bound to a texture unit overrides the texture's own filter and wrap settings,
        // so the wrap can be chosen per draw without touching the texture. The transparent border
        // colour takes effect only with GL_CLAMP_TO_BORDER.
        const auto sampler = [](GLint wrap)
        {
            GLuint s = 0;
            glGenSamplers(1, &s);
            glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
            glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
            const float transparent[] = {0.0f, 0.0f, 0.0f, 0.0f};
            glSamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, transparent);
            return s;
        };
        edgeSampler = sampler(GL_CLAMP_TO_EDGE);
        repeatSampler = sampler(GL_REPEAT);
        zeroSampler = sampler(GL_CLAMP_TO_BORDER);

        GLint maxSide = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
        sideLimit = maxSide;
        // One check covers the calls above, since OpenGL keeps an error flag until it is read.
        return glGetError() == GL_NO_ERROR;
    }

    // A new texture holding the picture, premultiplied as JUCE keeps it; 0 when it cannot be made.
    GLuint makeTexture(const juce::Image& picture) const
    {
        // Too large a picture is turned away before any conversion or upload.
        if (picture.getWidth() > sideLimit || picture.getHeight() > sideLimit)
            return 0;
        const juce::Image argb = picture.convertedToFormat(juce::Image::ARGB);
        const juce::Image::BitmapData pixels(argb, juce::Image::BitmapData::readOnly);
        // Empties error flags left by earlier calls, so that the check after the upload tells of
        // this texture alone.
        while (glGetError() != GL_NO_ERROR)
        {
        }
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Only level 0 is uploaded; naming it the last level keeps the texture complete without
        // mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // The row length is counted in pixels, not bytes: a stride of 48 bytes at 4 bytes a pixel
        // gives 12, which lets a picture 10 pixels wide skip its padding.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, pixels.lineStride / pixels.pixelStride);
        // JUCE's ARGB pixels lie in memory as B, G, R, A.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, argb.getWidth(), argb.getHeight(), 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, pixels.data);
        // Pixel store settings belong to the context and would otherwise carry over into later
        // uploads.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        if (glGetError() != GL_NO_ERROR)
        {
            glDeleteTextures(1, &texture);
            return 0;
        }
        return texture;
    }

    // Also sets the caller's name to 0, so a slot reads as empty afterwards and a second call does
    // nothing.
    void deleteTexture(GLuint& texture)
    {
        if (texture != 0)
            glDeleteTextures(1, &texture);
        texture = 0;
    }

    // Keeps the frame buffer while the size stays the same and rebuilds it otherwise. The new
    // buffer is left bound only when it was rebuilt, so render binds it itself.
    bool sizeFrame(int width, int height)
    {
        if (width == frameWidth && height == frameHeight && frameBuffer != 0)
            return true;
        if (frameBuffer != 0)
            glDeleteFramebuffers(1, &frameBuffer);
        if (colourBuffer != 0)
            glDeleteRenderbuffers(1, &colourBuffer);
        frameBuffer = colourBuffer = 0;
        // The size is forgotten before anything can fail. If the new frame buffer turns out
        // incomplete, the next call finds 0 x 0, deletes the leftovers and tries again, instead of
        // taking them for a match.
        frameWidth = frameHeight = 0;
        GLint maxSide = 0;
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSide);
        if (width > maxSide || height > maxSide)
            return false;
        glGenRenderbuffers(1, &colourBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glGenFramebuffers(1, &frameBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return false;
        frameWidth = width;
        frameHeight = height;
        return true;
    }

    // Works after a partial open as well: each object is deleted only if it exists, and OpenGL
    // objects only if the context can be made current. The display itself stays open because other
    // contexts share it.
    void close()
    {
        if (context != EGL_NO_CONTEXT && makeCurrent())
        {
            for (auto& texture : textures)
                deleteTexture(texture);
            const GLuint samplers[] = {edgeSampler, repeatSampler, zeroSampler};
            // The pointer is null if the functions were never loaded. The names need no test of
            // their own, as OpenGL ignores zeros here; the deletions below are guarded by their
            // non-zero names instead.
            if (glDeleteSamplers != nullptr)
                glDeleteSamplers(3, samplers);
            if (frameBuffer != 0)
                glDeleteFramebuffers(1, &frameBuffer);
            if (colourBuffer != 0)
                glDeleteRenderbuffers(1, &colourBuffer);
            if (vertexBuffer != 0)
                glDeleteBuffers(1, &vertexBuffer);
            if (vertexArray != 0)
                glDeleteVertexArrays(1, &vertexArray);
            if (program != 0)
                glDeleteProgram(program);
        }
        if (display != EGL_NO_DISPLAY)
        {
            // A context that is still current would only be marked for destruction, so it is
            // released first.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (surface != EGL_NO_SURFACE)
                eglDestroySurface(display, surface);
            if (context != EGL_NO_CONTEXT)
                eglDestroyContext(display, context);
        }
    }
};

// For callers with no use for the reason; it takes a prepared layer in the same way.
std::unique_ptr<GlStageLayer> GlStageLayer::create()
{
    juce::String reason;
    return create(reason);
}

namespace
{
// A layer made ahead on a thread of its own, with its reason.
struct Prepared
{
    std::unique_ptr<GlStageLayer> layer;
    juce::String reason;
};

// Guards both the future and the flag below, which may be used from several threads.
std::mutex preparedMutex;
std::future<Prepared> prepared;
// Set by the first prepare and not cleared again, so there is one background build per process at
// most, even after its layer was taken or dropped.
bool preparing = false;
} // namespace

// Starts the background build and returns without waiting for it. Later calls do nothing.
void GlStageLayer::prepare()
{
    const std::lock_guard lock(preparedMutex);
    if (preparing)
        return;
    preparing = true;
    prepared = std::async(std::launch::async,
                          []
                          {
                              Prepared made;
                              made.layer = make(made.reason);
                              // The context is made current again on the thread that draws.
                              if (made.layer != nullptr)
                                  made.layer->device->release();
                              return made;
                          });
}

// Tells whether prepare was ever called, not whether a layer is still waiting.
bool GlStageLayer::prepareStarted()
{
    const std::lock_guard lock(preparedMutex);
    return preparing;
}

// True also when nothing is pending: never started, already taken, or dropped. The zero wait only
// polls, so a true result means the next create does not have to wait for the background thread.
bool GlStageLayer::preparedReady()
{
    const std::lock_guard lock(preparedMutex);
    return !prepared.valid() || prepared.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Takes the future out under the lock but waits for it outside, so that other callers are not held
// up. The layer that get returns is destroyed at once, on this thread, which can make the context
// current because the builder released it.
void GlStageLayer::dropPrepared()
{
    std::future<Prepared> pending;
    {
        const std::lock_guard lock(preparedMutex);
        pending = std::move(prepared);
    }
    if (pending.valid())
        pending.get();
}

std::unique_ptr<GlStageLayer> GlStageLayer::create(juce::String& reason)
{
    {
        const std::lock_guard lock(preparedMutex);
        // The prepared result is used once: get waits for the builder if needed and leaves the
        // future invalid, so the next create builds a fresh layer. The lock is held during that
        // wait. A failed build is handed on as null with its reason, without another attempt here.
        if (prepared.valid())
        {
            auto made = prepared.get();
            reason = made.reason;
            return std::move(made.layer);
        }
    }
    return make(reason);
}

// Tries to open a device up to four times and wraps the first that works. On success reason holds
// the renderer's name, on failure the last error.
std::unique_ptr<GlStageLayer> GlStageLayer::make(juce::String& reason)
{
    if (softwareRequested())
    {
        reason = "POMWICK_SOFTWARE_STAGE=1 asks for software";
        return nullptr;
    }
    // Making a context can fail for a moment while the display server is busy (many clients
    // starting at once): a few more tries, a little later each time, before giving up.
    constexpr int attempts = 4;
    juce::String failure;
    for (int attempt = 1;; ++attempt)
    {
        // Each try starts from a new Device, so nothing is left over from the failed one.
        auto device = std::make_unique<Device>();
        if (device->open(failure))
        {
            reason = device->name;
            // A successful open does not touch failure, so it still holds the previous try's
            // error.
            if (attempt > 1)
                reason << ", try " << attempt << " after " << failure;
            return std::unique_ptr<GlStageLayer>(new GlStageLayer(std::move(device)));
        }
        device->close();
        // Without DISPLAY another try cannot succeed, so the loop ends at once.
        if (attempt == attempts || std::getenv("DISPLAY") == nullptr)
        {
            reason = failure + (attempt > 1 ? " (" + juce::String(attempt) + " tries)" : juce::String());
            return nullptr;
        }
        // Waits 50, 100 and 200 ms after tries 1, 2 and 3, so giving up takes 350 ms of sleep in
        // all.
        juce::Thread::sleep(25 << attempt);
    }
}

GlStageLayer::GlStageLayer(std::unique_ptr<Device> d) : device(std::move(d)) {}

// Destroy the layer where its context can be made current, as close deletes the OpenGL objects
// only then.
GlStageLayer::~GlStageLayer()
{
    device->close();
}

// Like replacePictures for one slot, except on failure: the old texture is then dropped too, so
// the slot ends up empty instead of showing an outdated picture.
bool GlStageLayer::setPicture(int slot, const juce::Image& picture)
{
    const Replacement one[] = {{slot, picture}};
    if (replacePictures(one))
        return true;
    if (slot >= 0 && slot < textureCount && device->makeCurrent())
        device->deleteTexture(device->textures[static_cast<std::size_t>(slot)]);
    return false;
}

// Replaces all the given pictures or none. New textures are first collected in made, and the slots
// change only once every upload has worked; after a failure the new ones are deleted and the old
// ones stay. An invalid picture empties its slot, and slot numbers out of range are skipped.
bool GlStageLayer::replacePictures(std::span<const Replacement> replacements)
{
    auto& d = *device;
    if (!d.makeCurrent())
        return false;
    std::array<GLuint, textureCount> made{};
    std::array<bool, textureCount> replaced{};
    bool complete = true;
    for (const auto& r : replacements)
    {
        if (r.slot < 0 || r.slot >= textureCount)
            continue;
        const auto slot = static_cast<std::size_t>(r.slot);
        // If a slot is listed twice the last entry wins, and the texture made for the earlier one
        // is deleted here.
        d.deleteTexture(made[slot]);
        // Marked before the validity test, so that an invalid picture also counts as a
        // replacement, by 0.
        replaced[slot] = true;
        if (!r.picture.isValid())
            continue;
        made[slot] = d.makeTexture(r.picture);
        if (made[slot] == 0)
        {
            complete = false;
            break;
        }
    }
    for (std::size_t slot = 0; slot < textureCount; ++slot)
    {
        if (!complete)
            d.deleteTexture(made[slot]);
        else if (replaced[slot])
        {
            d.deleteTexture(d.textures[slot]);
            d.textures[slot] = made[slot];
        }
    }
    return complete;
}

// Looks only at the stored names, so it needs no current context and accepts any number.
bool GlStageLayer::hasTexture(int slot) const
{
    return slot >= 0 && slot < textureCount && device->textures[static_cast<std::size_t>(slot)] != 0;
}

juce::String GlStageLayer::rendererName() const
{
    return device->name;
}

int GlStageLayer::textureSideLimit() const
{
    return device->sideLimit;
}

// Affects later uploads only; textures already in their slots stay.
void GlStageLayer::setTextureSideLimit(int pixels)
{
    device->sideLimit = pixels;
}

// Draws the list into the frame buffer and copies the pixels to target, which must be a non-empty
// RGB image because the read-back writes three bytes a pixel. A false from the first test leaves
// target untouched.
bool GlStageLayer::render(const StageDrawList& list, juce::Image& target)
{
    auto& d = *device;
    const int width = target.getWidth(), height = target.getHeight();
    if (target.getFormat() != juce::Image::RGB || width < 1 || height < 1 || !d.makeCurrent() ||
        !d.sizeFrame(width, height))
        return false;

    glBindFramebuffer(GL_FRAMEBUFFER, d.frameBuffer);
    glViewport(0, 0, width, height);
    glClearColor(clearColour.getFloatRed(), clearColour.getFloatGreen(), clearColour.getFloatBlue(), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    // Shader output is premultiplied, so the source is added as it is; multiplying by alpha again
    // would darken soft edges.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(d.program);
    glUniform1i(d.pictureUniform, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(d.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, d.vertexBuffer);

    // Every vertex of the frame in one upload; each draw then takes its six.
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    // Relies on the list holding no more than capacity draws, the size vertexData was made for.
    std::size_t floats = 0;
    for (const auto& draw : list)
        for (const auto& v : list.vertices(draw, w, h))
        {
            d.vertexData[floats++] = v.x;
            d.vertexData[floats++] = v.y;
            d.vertexData[floats++] = v.u;
            d.vertexData[floats++] = v.v;
            d.vertexData[floats++] = v.w;
        }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(floats * sizeof(float)), d.vertexData.data());

    GLint first = 0;
    for (const auto& draw : list)
    {
        const GLuint texture =
            hasTexture(draw.texture) ? d.textures[static_cast<std::size_t>(draw.texture)] : 0;
        if (texture != 0)
        {
            // The order must match the U list of the fragment shader. The shader turns pixels into
            // world units with these values: at dx 100 and fit 2, pixel 300 is world x 100. The
            // one fit serves both axes.
            const float values[11] = {draw.opacity,
                                      draw.shade,
                                      static_cast<float>(draw.copy),
                                      draw.blur,
                                      static_cast<float>(draw.surface),
                                      list.dx,
                                      list.dy,
                                      list.fit,
                                      list.fit,
                                      list.frontY,
                                      list.cliffBottom};
            glUniform1fv(d.uniforms, 11, values);
            glBindTexture(GL_TEXTURE_2D, texture);
            // Above 9 edge pixels are stretched, above 8 up to 9 the picture repeats, and at 8 or
            // below anything outside it is transparent.
            glBindSampler(0, draw.surface > 9   ? d.edgeSampler
                             : draw.surface > 8 ? d.repeatSampler
                                                : d.zeroSampler);
            glDrawArrays(GL_TRIANGLES, first, 6);
        }
        // Advances for skipped draws too, since their vertices were uploaded all the same: if the
        // second draw has no texture, the third still starts at vertex 12.
        first += 6;
    }

    // JUCE's RGB pictures store B, G, R per pixel with rows padded to four bytes, as OpenGL packs.
    const juce::Image::BitmapData pixels(target, juce::Image::BitmapData::writeOnly);
    // At a width of 5, each row is 15 bytes of pixels padded to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // Waits until the draws are finished, so the picture is complete when render returns.
    glReadPixels(0, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, pixels.data);
    // An error from any step of the frame still shows here, and target may then be incomplete.
    return glGetError() == GL_NO_ERROR;
}
} // namespace pomwick::stage
