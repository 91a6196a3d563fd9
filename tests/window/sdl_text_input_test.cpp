#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/sdl_text_input.h"

namespace marivex {
namespace {

struct RecordingSink final : ui::TextInputSink {
  void OnTextInput(std::string_view utf8) override { seen.push_back("text:" + std::string(utf8)); }
  void OnTextEditing(std::string_view composition, int cursor) override {
    seen.push_back("compose:" + std::string(composition) + "@" + std::to_string(cursor));
  }
  void OnEditKey(ui::EditKey key) override {
    seen.push_back("key:" + std::to_string(static_cast<int>(key)));
  }
  std::vector<std::string> seen;
};

TEST(SdlTextEvents, ReachTheSinkAndOtherEventsDoNot) {
  RecordingSink sink;
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strcpy(event.text.text, "明");
  EXPECT_TRUE(ForwardTextEvent(event, sink));
  // SDL_Event is a union, so it is cleared before each reuse to keep bytes of the previous event
  // out of the next.
  event = SDL_Event{};
  event.type = SDL_TEXTEDITING;
  std::strcpy(event.edit.text, "ming");
  event.edit.start = 2;
  EXPECT_TRUE(ForwardTextEvent(event, sink));
  event = SDL_Event{};
  event.type = SDL_TEXTEDITING_EXT;
  // SDL leaves freeing this heap text to whoever receives the event, so it is an SDL_strdup copy,
  // not a literal.
  event.editExt.text = SDL_strdup("zhongwen");
  event.editExt.start = 8;
  EXPECT_TRUE(ForwardTextEvent(event, sink));
  event = SDL_Event{};
  event.type = SDL_MOUSEMOTION;
  EXPECT_FALSE(ForwardTextEvent(event, sink));
  EXPECT_EQ(sink.seen,
            (std::vector<std::string>{"text:明", "compose:ming@2", "compose:zhongwen@8"}));
}

// Typed text longer than an event holds is queued in pieces cut between characters.
TEST(SdlTextEvents, PushedTextArrivesWholeInPiecesOfWholeCharacters) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  const std::string text = "Rollo 小球滚动小球滚动小球滚动 ok";  // 45 bytes
  PushTextInput(text);
  RecordingSink sink;
  int events = 0;
  for (SDL_Event event; SDL_PollEvent(&event);) {
    if (event.type != SDL_TEXTINPUT) continue;
    ++events;
    EXPECT_TRUE(ForwardTextEvent(event, sink));
  }
  SDL_Quit();
  EXPECT_EQ(events, 2);
  std::string joined;
  for (const std::string& seen : sink.seen) {
    ASSERT_EQ(seen.rfind("text:", 0), 0u);
    joined += seen.substr(5);
  }
  EXPECT_EQ(joined, text);
  EXPECT_EQ(sink.seen[0], "text:Rollo 小球滚动小球滚动");  // 30 bytes: the next character would cut
}

}  // namespace
}  // namespace marivex
