/*
 * Draws scenes into a window on SDL's dummy video and software render drivers and checks single
 * pixels of the result. Input goes the other way: Send and Mouse push SDL events into the queue
 * and let the window handle them at once, and the tests look at what reached the scene, the device
 * or the window. The expected coordinates rest on the size of 720 x 540, whose centre is (360,
 * 270).
 */
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "engine/backends/window/Window.h"
#include "engine/engine.h"
#include "engine/render/Backdrop.h"
#include "engine/ui/Canvas.h"
#include "tests/engine/runtime/Recorder.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

using Rgb = std::array<int, 3>;
constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

MATCHER_P(IsAbout, rgb, "") {
    return std::ranges::equal(arg, rgb, [](int a, int b) { return std::abs(a - b) <= 6; });
}

// One colour in its top-left quarter, another in the rest.
std::shared_ptr<Texture> Marked(int width, int height, Rgb topLeft, Rgb rest) {
    auto picture = std::make_shared<Texture>(width, height);
    auto* out = picture->Pixels().data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The copy returns the position after the three colour bytes, which is where the
            // opaque alpha byte goes.
            out = std::ranges::copy(x < width / 2 && y < height / 2 ? topLeft : rest, out).out;
            *out++ = 255;
        }
    return picture;
}

// A window of 720 x 540, so a canvas unit is a pixel. The tests of the whole
// program meet a real display and OpenGL.
class WindowTest : public ::testing::Test {
protected:
    // Has to run before the first fixture is built, because SDL picks its drivers when video and
    // renderer are set up.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
    }

    // The rectangle lies around (360, 270), so a size of 100 x 100 covers x from 310 to 410 and y
    // from 220 to 320.
    template <class Widget>
    Widget& AddCentred(Vec2 size) {
        auto& rect = scene.Create<ui::RectTransform>("widget", &canvas)
                         .NeedComponent<ui::RectTransform>("rectangle");
        rect.sizeDelta = size;
        return rect.Object().AddComponent<Widget>();
    }
    Rgb At(int x, int y) {
        const Texture shot = window.Snapshot();
        const auto* pixel = &shot.Pixels().at((y * shot.Width() + x) * 4);
        return {pixel[0], pixel[1], pixel[2]};
    }
    void Send(SDL_Event event) {
        SDL_PushEvent(&event);
        window.HandleInput();
    }
    void Send(SDL_WindowEventID kind, int width = 0, int height = 0) {
        SDL_Event event{SDL_WINDOWEVENT};
        event.window.event = kind;
        event.window.data1 = width;
        event.window.data2 = height;
        Send(event);
    }
    void Mouse(SDL_EventType type, int x, int y) {
        SDL_Event event{type};
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        Send(event);
    }

    // The window is given rt and device, so it is declared after them and destroyed before them.
    SystemDevice device{720, 540};
    Runtime rt;
    Window window{"test", rt, device};
    Scene& scene = rt.ActiveScene();
    SceneObject& canvas = scene.Create("canvas").AddComponent<ui::Canvas>().Object();
};

TEST_F(WindowTest, ASurfaceLiesUprightOnTheFittedBackdropWithItsAlpha) {
    auto& backdrop = scene.Create("camera").AddComponent<Backdrop>();
    backdrop.picture = Marked(100, 100, kBlack, kBlue);  // fills x from 90 to 630
    backdrop.projection = {100, {50, 50}};
    auto& mesh = scene.Create("surface").AddComponent<MeshRenderer>();
    mesh.GetTransform().localPosition = {0, 0, 20};  // half the picture wide: x from 225 to 495
    mesh.GetTransform().SetLocalEulerAngles({-90, 0, 0});
    mesh.GetMaterial().picture = Marked(64, 64, kRed, kGreen);

    // The surface covers y from 135 to 405, so the first three points lie just inside its corners,
    // the fourth beside it on the backdrop and the last beyond the backdrop.
    EXPECT_THAT(At(230, 140), IsAbout(kRed));
    EXPECT_THAT(At(490, 140), IsAbout(kGreen));
    EXPECT_THAT(At(230, 400), IsAbout(kGreen));
    EXPECT_THAT(At(500, 400), IsAbout(kBlue));
    EXPECT_THAT(At(640, 400), IsAbout(kBlack));

    mesh.GetMaterial().picture = Marked(32, 32, kGreen, kRed);
    mesh.GetMaterial().color.a = 0.25f;
    // A quarter of red over three quarters of blue: 255 * 0.25 is about 64 and 255 * 0.75 about
    // 191.
    EXPECT_THAT(At(480, 390), IsAbout(Rgb{64, 0, 191}));
    mesh.SetEnabled(false);
    EXPECT_THAT(At(480, 390), IsAbout(kBlue));
}

TEST_F(WindowTest, AHugePictureKeepsItsProportionsAndFadesWithItsPanel) {
    auto& picture = AddCentred<ui::Picture>({400, 400});
    picture.texture = Marked(1000, 2000, kRed, kGreen);
    picture.keepProportions = true;
    // Half as wide as it is high, the picture shrinks to 200 x 400 and covers x from 260 to 460;
    // the rest of the widget stays empty.
    EXPECT_THAT(At(265, 75), IsAbout(kRed));
    EXPECT_THAT(At(455, 465), IsAbout(kGreen));
    EXPECT_THAT(At(465, 465), IsAbout(kBlack));

    canvas.AddComponent<ui::PanelGroup>().alpha = 0.5f;
    EXPECT_THAT(At(265, 75), IsAbout(Rgb{128, 0, 0}));
}

TEST_F(WindowTest, AnyTextIsDrawnAndStaysInsideItsLabel) {
    auto& label = AddCentred<ui::Label>({200, 60});
    for (auto flow : {ui::Label::Flow::Centred, ui::Label::Flow::Console}) {
        // Accented text, bytes that are not valid UTF-8 with a NUL among them, and a line far too
        // long for the label. The explicit length 3 keeps the NUL from ending the string.
        for (const std::string& text :
             {std::string("Città"), std::string("\0\xFF\x1B", 3), std::string(100000, 'W')}) {
            label.flow = flow;
            label.text = text;
            const Texture shot = window.Snapshot();
            // Counts the pixels with any red in them; the label spans x from 260 to 459 and y from
            // 240 to 299.
            int inside = 0, outside = 0;
            for (int y = 0; y < 540; ++y)
                for (int x = 0; x < 720; ++x)
                    if (shot.Pixels()[(y * 720 + x) * 4] > 0)
                        ++(x >= 260 && x < 460 && y >= 240 && y < 300 ? inside : outside);
            EXPECT_GT(inside, 50) << text.size();
            EXPECT_EQ(outside, 0) << text.size();
        }
    }
}

TEST_F(WindowTest, AVibrationLightsTheEdgeForAMoment) {
    device.Vibrate();
    EXPECT_GT(At(1, 270)[0], 150);
    EXPECT_THAT(At(360, 270), IsAbout(kBlack));
    rt.RunFrame(0.5);
    EXPECT_THAT(At(1, 270), IsAbout(kBlack));
}

TEST_F(WindowTest, AClickIsAPressAndAReleaseOnTheSameButton) {
    int clicks = 0;
    AddCentred<ui::Button>({100, 100}).onClick.Add([&] { ++clicks; });
    // Only the third pair presses and releases within the button, which spans x from 310 to 410.
    // The first leaves it before the release, and the second enters it after the press.
    for (auto [down, up] : {std::pair{360, 10}, {10, 360}, {360, 380}}) {
        Mouse(SDL_MOUSEBUTTONDOWN, down, 270);
        EXPECT_EQ(clicks, 0);
        Mouse(SDL_MOUSEBUTTONUP, up, 270);
    }
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowTest, ItsSizeFocusMinimisingAndClosingAreTheApps) {
    // Empties the queue of events left from creating the window, before the recorder can note
    // them.
    window.HandleInput();
    scene.Create("app").AddComponent<enginetest::Recorder>();
    enginetest::Trace trace;
    enginetest::g_trace = &trace;
    // Five events give four entries: SHOWN after RESTORED must not resume the app a second time.
    for (auto kind :
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
          SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_FOCUS_GAINED})
        Send(kind);
    enginetest::g_trace = nullptr;
    EXPECT_THAT(trace, ElementsAre("app.blur", "app.pause", "app.resume", "app.focus"));

    Send(SDL_WINDOWEVENT_SIZE_CHANGED, 400, 800);
    EXPECT_EQ(device.ScreenWidth(), 400);
    EXPECT_EQ(device.ScreenHeight(), 800);

    EXPECT_FALSE(window.WasClosed());
    Send(SDL_Event{SDL_QUIT});
    EXPECT_TRUE(window.WasClosed());
}

}  // namespace
