/*
 * Feeds hand-built SDL events to SdlEventTranslator and checks the engine events it appends to a
 * list, then sends a few through SDL's own queue and a headless SdlPlatform. Positions start at
 * SDL's top left in window units or fractions and end as drawable pixels from the bottom left. The
 * translator remembers which fingers are down between calls, so the order of events matters and
 * each test begins with a fresh one.
 */
#include "SdlTestSupport.h"

#include "platform/sdl/SdlEventTranslator.h"

#include <SDL.h>

namespace platform {
namespace {

using engine::Key;
using engine::PixelSize;
using engine::PlatformEvent;
using engine::PlatformEventType;

// Used for both window and drawable unless a test passes another size, so one window unit is one
// pixel.
const PixelSize kWindow{540, 960};

SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, not in window units as for the mouse. The
// touch device is the same throughout, so only id tells fingers apart.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

// One translator sees the whole list in order, so finger state carries over from event to event.
// An event may add nothing to out, so results need not line up with inputs.
std::vector<PlatformEvent> TranslateAll(SdlEventTranslator& t, std::initializer_list<SDL_Event> events,
                                        PixelSize window = kWindow, PixelSize drawable = kWindow) {
    std::vector<PlatformEvent> out;
    for (const SDL_Event& e : events) t.Translate(e, window, drawable, out);
    return out;
}

TEST(SdlEventTranslator, MousePositionsArePixelCentresFromTheBottomLeft) {
    SdlEventTranslator t;
    auto out = TranslateAll(t, {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
                       MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 0, 959)});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, PlatformEventType::PointerDown);
    EXPECT_EQ(out[0].pointerId, engine::kPointerMouseLeft);
    // Half a pixel reaches the centre and y is flipped: 960 - 20 - 0.5 = 939.5.
    EXPECT_EQ(out[0].position, (engine::Vector2{10.5f, 939.5f}));
    EXPECT_FALSE(out[0].isTouch);
    EXPECT_EQ(out[1].type, PlatformEventType::PointerUp);
    EXPECT_EQ(out[1].pointerId, engine::kPointerMouseRight);
    EXPECT_EQ(out[1].position, (engine::Vector2{0.5f, 0.5f})) << "the bottom row is y = 0";
}

TEST(SdlEventTranslator, HighDensityScreensScaleWindowPositionsToPixels) {
    SdlEventTranslator t;
    auto out = TranslateAll(t, {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20)}, kWindow, PixelSize{1080, 1920});
    ASSERT_EQ(out.size(), 1u);
    // The half is added before scaling by two: 10.5 becomes 21 and 939.5 becomes 1879. Scaling
    // first would give 20.5 for x.
    EXPECT_EQ(out[0].position, (engine::Vector2{21.f, 1879.f}));
}

TEST(SdlEventTranslator, MouseMotionReportsHeldButtonAndUpwardDelta) {
    SdlEventTranslator t;
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 100;
    move.motion.y = 100;
    move.motion.xrel = 3;
    move.motion.yrel = 4;
    move.motion.state = SDL_BUTTON_LMASK;
    // The same move with no button held: it is still reported, but not as pressed.
    SDL_Event hover = move;
    hover.motion.state = 0;
    auto out = TranslateAll(t, {move, hover});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out[0].pressed);
    EXPECT_EQ(out[0].delta, (engine::Vector2{3.f, -4.f})) << "SDL's down is the engine's minus y";
    EXPECT_FALSE(out[1].pressed);
}

TEST(SdlEventTranslator, TouchesGetSmallReusedIdsAndSynthesizedMouseIsDropped) {
    SdlEventTranslator t;
    auto out = TranslateAll(t, {
                          Finger(SDL_FINGERDOWN, 1001, 0.5f, 0.25f),
                          MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 270, 240, SDL_TOUCH_MOUSEID),
                          Finger(SDL_FINGERDOWN, 1002, 0.1f, 0.9f),
                          Finger(SDL_FINGERMOTION, 1001, 0.5f, 0.5f),
                          Finger(SDL_FINGERUP, 1001, 0.5f, 0.5f),
                          Finger(SDL_FINGERDOWN, 1003, 0.f, 1.f),
                          Finger(SDL_FINGERMOTION, 4242, 0.2f, 0.2f),  // never landed
                      });
    // Seven events go in and five come out: the mouse press marked as made from a touch and the
    // move of an unknown finger are dropped. Passing the first on would report one touch as two
    // presses.
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].type, PlatformEventType::PointerDown);
    EXPECT_EQ(out[0].pointerId, 0);
    EXPECT_TRUE(out[0].isTouch);
    // Touches take no half-pixel shift: 0.5 * 540 = 270 and (1 - 0.25) * 960 = 720.
    EXPECT_EQ(out[0].position, (engine::Vector2{270.f, 720.f}));
    EXPECT_EQ(out[1].pointerId, 1);
    EXPECT_EQ(out[2].type, PlatformEventType::PointerMove);
    EXPECT_EQ(out[2].pointerId, 0);
    EXPECT_TRUE(out[2].pressed);
    EXPECT_EQ(out[3].type, PlatformEventType::PointerUp);
    EXPECT_EQ(out[3].pointerId, 0);
    EXPECT_FALSE(out[3].pressed);
    // 1001 held id 0 and 1002 still holds 1; once 1001 lifts, 1003 takes 0 rather than 2.
    EXPECT_EQ(out[4].pointerId, 0) << "the freed id is reused";
    EXPECT_EQ(out[4].position, (engine::Vector2{0.f, 0.f}));
    // 1002 and 1003 remain; the stray move of 4242 did not count as a landing.
    EXPECT_EQ(t.FingersDown(), 2u);
}

TEST(SdlEventTranslator, KeysMapToEngineKeysWithEscapeAndAndroidBackAsBack) {
    SdlEventTranslator t;
    SDL_Event repeat = KeyEvent(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT);
    repeat.key.repeat = 1;
    auto out = TranslateAll(t, {KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE), KeyEvent(SDL_KEYUP, SDLK_AC_BACK), repeat,
                       KeyEvent(SDL_KEYDOWN, SDLK_7), KeyEvent(SDL_KEYDOWN, SDLK_F12), KeyEvent(SDL_KEYDOWN, SDLK_CAPSLOCK)});
    // Caps Lock has no engine key here but still yields an event, so six in means six out.
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[0].key, Key::Back);
    EXPECT_EQ(out[0].type, PlatformEventType::KeyDown);
    EXPECT_EQ(out[1].key, Key::Back);
    EXPECT_EQ(out[1].type, PlatformEventType::KeyUp);
    EXPECT_EQ(out[2].key, Key::A);
    EXPECT_TRUE(out[2].repeat);
    EXPECT_TRUE(out[2].shift);
    EXPECT_EQ(out[3].key, Key::Num7);
    EXPECT_EQ(out[4].key, Key::F12);
    EXPECT_EQ(out[5].key, Key::Unknown);
}

TEST(SdlEventTranslator, TextInputCompositionAndQuit) {
    SdlEventTranslator t;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The text field is a fixed array inside the event, so the copy is bounded. The two characters
    // take five bytes in UTF-8 and must come out unchanged.
    SDL_strlcpy(text.text.text, "жん", sizeof text.text.text);
    SDL_Event edit{};
    edit.type = SDL_TEXTEDITING;
    SDL_strlcpy(edit.edit.text, "にほ", sizeof edit.edit.text);
    edit.edit.start = 1;
    edit.edit.length = 0;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    auto out = TranslateAll(t, {text, edit, background, quit});
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].type, PlatformEventType::TextInput);
    EXPECT_EQ(out[0].text, "жん");
    EXPECT_EQ(out[1].type, PlatformEventType::TextEditing);
    EXPECT_EQ(out[1].text, "にほ");
    EXPECT_EQ(out[1].editCursor, 1);
    EXPECT_EQ(out[2].type, PlatformEventType::AppPause);
    EXPECT_EQ(out[3].type, PlatformEventType::Quit);
}

// Through the real event queue of a headless window.
TEST(SdlPlatformEvents, QueuedEventsArriveInOrderAndResizeFollowsTheWindow) {
    SdlPlatform platform;
    SdlPlatformOptions options = testing::HeadlessOptions("events");
    options.audio = false;
    ASSERT_TRUE(platform.Init(options)) << platform.Error();
    platform.PollEvents();  // whatever the window said when it opened

    SDL_Event down = MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 900);
    SDL_Event key = KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL copies the event into its queue and returns 1 only if it was added; 0 means a filter
    // dropped it.
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    std::vector<PlatformEvent> events = platform.PollEvents();
    std::vector<PlatformEventType> types;
    for (const PlatformEvent& e : events)
        if (e.type != PlatformEventType::PointerMove) types.push_back(e.type);
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0], PlatformEventType::PointerDown);
    EXPECT_EQ(types[1], PlatformEventType::KeyDown);
    EXPECT_EQ(types[2], PlatformEventType::Quit);
    // The headless window is 960 high, so y is 960 - 900 - 0.5 = 59.5.
    EXPECT_EQ(events[0].position, (engine::Vector2{100.5f, 59.5f}));

    platform.SetWindowSize(600, 800);
    bool resized = false;
    // Other events may come with the resize, so the list is searched; each resize found has to
    // carry the new size.
    for (const PlatformEvent& e : platform.PollEvents()) {
        if (e.type == PlatformEventType::WindowResized) {
            resized = true;
            EXPECT_EQ(e.size, (PixelSize{600, 800}));
        }
    }
    EXPECT_TRUE(resized);
    EXPECT_EQ(platform.Renderer().ScreenSize(), (PixelSize{600, 800}));
    EXPECT_EQ(platform.Services().ScreenSize(), (PixelSize{600, 800}));
    platform.Shutdown();
    // Polling after shutdown has to give an empty list.
    EXPECT_TRUE(platform.PollEvents().empty());
}

}  // namespace
}  // namespace platform
