/*
 * Checks how pointer, touch and key input becomes the per-frame state the game reads. The first
 * tests drive PointerFeed directly; the later ones build SDL events by hand and pass them to
 * SdlEventPump::Handle, which reaches the same PointerInput through the feed and collects keys and
 * the quit request in HostEvents. EndFrame marks the frame boundary wherever a test needs one.
 */
#include <gtest/gtest.h>

#include "platform/sdl/sdl_events.h"

namespace marivex {
namespace {

// The edges stay set until EndFrame; without those calls the earlier press and release would still
// show and the EXPECT_FALSE checks after them would fail.
TEST(PointerFeed, EdgesAlternateAndLastOneFrame) {
  PointerInput input;
  PointerFeed feed(input);
  feed.Down(10, 20);
  EXPECT_TRUE(input.held);
  EXPECT_TRUE(input.pressed);
  EXPECT_FALSE(input.released);
  EXPECT_EQ(input.x, 10);
  EXPECT_EQ(input.y, 20);
  input.EndFrame();
  feed.Down(30, 40);  // a second press while down changes nothing but the place
  EXPECT_FALSE(input.pressed);
  EXPECT_EQ(input.x, 30);
  feed.Move(50, 60);
  EXPECT_TRUE(input.held);
  EXPECT_EQ(input.y, 60);
  feed.Up(70, 80);
  EXPECT_FALSE(input.held);
  EXPECT_TRUE(input.released);
  input.EndFrame();
  feed.Up(90, 90);  // a release while up is no release
  EXPECT_FALSE(input.released);
}

// With no EndFrame between them, both edges must survive together. Code that polled only held
// would miss such a tap.
TEST(PointerFeed, AQuickTapInOneFrameShowsBothEdges) {
  PointerInput input;
  PointerFeed feed(input);
  feed.Down(1, 1);
  feed.Up(1, 1);
  EXPECT_TRUE(input.pressed);
  EXPECT_TRUE(input.released);
  EXPECT_FALSE(input.held);
}

// Matching is case-sensitive, and an unknown or empty name gives nullopt.
TEST(HostKeys, KnowsTheirNames) {
  EXPECT_EQ(HostKeyNamed("F11"), HostKey::ToggleFullscreen);
  EXPECT_EQ(HostKeyNamed("F12"), HostKey::Screenshot);
  EXPECT_EQ(HostKeyNamed("Escape"), HostKey::Escape);
  EXPECT_EQ(HostKeyNamed("f11"), std::nullopt);
  EXPECT_EQ(HostKeyNamed(""), std::nullopt);
}

// A which of SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  event.button.which = which;
  event.button.x = x;
  event.button.y = y;
  return event;
}

// The motion's button state stays 0, so a drag has to be followed from the earlier button event.
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.which = which;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

// x and y are fractions of the window from 0 to 1, as SDL reports touches.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.type = type;
  event.tfinger.fingerId = finger;
  event.tfinger.x = x;
  event.tfinger.y = y;
  return event;
}

SDL_Event KeyDown(SDL_Keycode key, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  event.key.repeat = repeat;
  return event;
}

// The member order matters: feed binds to input and pump to feed, so each must be declared after
// what it uses. gtest builds a new fixture for each test, so no press carries over.
class EventPumpTest : public testing::Test {
 protected:
  PointerInput input;
  PointerFeed feed{input};
  SdlEventPump pump{nullptr, feed};
  HostEvents events;
};

TEST_F(EventPumpTest, LeftMouseButtonDragsThePointer) {
  pump.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), events);
  EXPECT_TRUE(input.pressed);
  pump.Handle(MouseMotion(150, 210), events);
  EXPECT_EQ(input.x, 150);
  pump.Handle(MouseButton(SDL_MOUSEBUTTONUP, 160, 220), events);
  EXPECT_TRUE(input.released);
  EXPECT_EQ(input.x, 160);
}

// A touch also arrives as finger events, so taking its mouse copy too would count it twice. x
// staying 0 shows that ignored events do not move the pointer either.
TEST_F(EventPumpTest, OtherButtonsAndTouchMadeMouseEventsAreIgnored) {
  pump.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT), events);
  pump.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), events);
  pump.Handle(MouseMotion(5, 5, SDL_TOUCH_MOUSEID), events);
  EXPECT_FALSE(input.held);
  EXPECT_EQ(input.x, 0);
}

TEST_F(EventPumpTest, TheFirstFingerSteersInWindowPixels) {
  // The size has to be known first, because it scales the fractions: 0.5 * 540 = 270 and 0.25 *
  // 960 = 240.
  feed.SetScreenSize(540, 960);
  pump.Handle(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), events);
  EXPECT_TRUE(input.held);
  EXPECT_FLOAT_EQ(input.x, 270);
  EXPECT_FLOAT_EQ(input.y, 240);
  pump.Handle(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), events);    // a second finger
  pump.Handle(Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f), events);  // does not steer
  pump.Handle(MouseMotion(3, 3), events);  // nor does the mouse while a finger is down
  EXPECT_FLOAT_EQ(input.x, 270);
  pump.Handle(Finger(SDL_FINGERMOTION, 7, 0.25f, 0.25f), events);
  EXPECT_FLOAT_EQ(input.x, 135);
  // Only the finger that pressed can release; lifting finger 8 leaves 7 in control.
  pump.Handle(Finger(SDL_FINGERUP, 8, 0.1f, 0.1f), events);
  EXPECT_TRUE(input.held);
  pump.Handle(Finger(SDL_FINGERUP, 7, 0.25f, 0.5f), events);
  EXPECT_FALSE(input.held);
  EXPECT_TRUE(input.released);
}

// Keys collect in the order pressed, and one without a host meaning, such as A, adds nothing.
// Escape is only recorded as a key; quit is set by SDL_QUIT.
TEST_F(EventPumpTest, HostKeysAndClosingTheWindow) {
  pump.Handle(KeyDown(SDLK_F11), events);
  pump.Handle(KeyDown(SDLK_F11, 1), events);  // held down: no repeats
  pump.Handle(KeyDown(SDLK_a), events);
  pump.Handle(KeyDown(SDLK_F12), events);
  pump.Handle(KeyDown(SDLK_ESCAPE), events);
  EXPECT_EQ(events.keys, (std::vector<HostKey>{HostKey::ToggleFullscreen, HostKey::Screenshot,
                                               HostKey::Escape}));
  EXPECT_FALSE(events.quit);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  pump.Handle(quit, events);
  EXPECT_TRUE(events.quit);
}

}  // namespace
}  // namespace marivex
