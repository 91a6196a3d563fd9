#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/utf8.h"
#include "platform/device/device.h"
#include "platform/ui/font_library.h"
#include "platform/ui/text_layout.h"
#include "progress/str_data.h"
#include "screens_rig.h"
#include "ui/online/rank_texts.h"

namespace marivex {
namespace {

namespace fs = std::filesystem;
using testing_screens::ContentUiFolder;
using testing_screens::ScreensRig;

// A copy of content/ui in a temporary folder, with one file changed.
class BrokenUi {
 public:
  // The process id keeps test processes that run side by side apart, and remove_all clears what an
  // earlier process with the same id left. Within one process the path is always the same, so only
  // one BrokenUi may exist at a time.
  BrokenUi() : folder_(fs::temp_directory_path() / ("marivex_ui_" + std::to_string(::getpid()))) {
    fs::remove_all(folder_);
    fs::copy(ContentUiFolder(), folder_, fs::copy_options::recursive);
  }
  ~BrokenUi() { fs::remove_all(folder_); }
  void Edit(const std::string& file, const std::function<void(nlohmann::json&)>& change) {
    // The reading stream is a temporary that closes at the end of this statement, before the same
    // file is opened for writing. The writing stream closes the same way, so the change is on disk
    // when Edit returns.
    nlohmann::json document = nlohmann::json::parse(std::ifstream(folder_ / file));
    change(document);
    std::ofstream(folder_ / file) << document.dump(1);
  }
  const fs::path& folder() const { return folder_; }

 private:
  fs::path folder_;
};

// Looks at direct children only, so deeper objects need one call for each level. It returns a
// reference into the document, so edits reach the file. A missing name throws, because a case that
// changed nothing would prove nothing.
nlohmann::json& Child(nlohmann::json& object, const std::string& name) {
  for (nlohmann::json& child : object["children"]) {
    if (child["name"] == name) return child;
  }
  throw std::runtime_error("no child " + name);
}

struct BadCase {
  const char* what;
  const char* file;
  std::function<void(nlohmann::json&)> change;
  std::vector<std::string> named;  // in the error
};

TEST(ScreensContent, ABrokenUiFileIsRefusedAtStartNamingTheFileAndThePath) {
  const std::vector<BadCase> cases = {
      {"missing object",
       "Panel_Game.json",
       [](nlohmann::json& doc) {
         auto& top = Child(doc, "Panel_PlayeTop");
         auto& kids = top["children"];
         for (auto it = kids.begin(); it != kids.end(); ++it) {
           if ((*it)["name"] == "Text_CurNum") {
             kids.erase(it);
             // Erasing makes the iterator invalid, so the loop must stop here.
             break;
           }
         }
       },
       {"Panel_Game.json", "Panel_PlayeTop/Text_CurNum"}},
      {"wrong widget",
       "Panel_GameOver.json",
       [](nlohmann::json& doc) {
         auto& button = Child(doc, "Button_Ads");
         auto& life = Child(button, "Text_Life");
         // The object keeps its name and is still found; only the kind of widget is wrong, so the
         // error has to say which kind was wanted.
         life.erase("text");
         life["image"] = {{"sprite", "common/coin"}};
       },
       {"Panel_GameOver.json", "Button_Ads/Text_Life", "Text"}},
      {"unknown picture",
       "Panel_Loading.json",
       [](nlohmann::json& doc) { Child(doc, "Panel")["image"]["sprite"] = "loading/nowhere"; },
       {"Panel_Loading.json", "loading/nowhere"}},
      {"template lacks its text",
       "Prefabs/UI/Items/Item_Currency.json",
       [](nlohmann::json& doc) { Child(doc, "Text")["name"] = "Label"; },
       {"Item_Currency", "Text"}},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the rig, so the folder is deleted only after the rig is gone.
    BrokenUi broken;
    broken.Edit(c.file, c.change);
    ScreensRig rig(true, broken.folder());
    std::string error;
    EXPECT_FALSE(rig.Start(error));
    for (const std::string& part : c.named) EXPECT_NE(error.find(part), std::string::npos) << error;
    // A refused start must leave no screen open, not even one whose own file is intact.
    EXPECT_EQ(rig.manager().currentScreen(), nullptr);
  }
}

// Every text the screens set, with the size they set it at.
struct Sample {
  const char* path;
  // A function rather than a string, because the text depends on the language set at the moment of
  // the call.
  std::function<std::string()> text;
  float fontSize = 0;  // 0: the authored size
};

std::string Str(STR id) {
  return StrData::GetStr(id);
}

std::vector<Sample> Samples() {
  return {
      {"Panel_Game/Panel_ReadyBotton/Text_BottonTip", [] { return Str(STR::TAPTOSTART); }},
      {"Panel_Game/Panel_ReadyBotton/Text_BottonTip2", [] { return Str(STR::TAPTOSTARTTIP); }},
      {"Panel_Game/Panel_ReadyBotton/Text_Mantra8",
       [] {
         std::string text = Str(STR::MANTRA8);
         for (auto at = text.find("\\n"); at != std::string::npos; at = text.find("\\n"))
           text.replace(at, 2, "\n");
         return text;
       }},
      {"Panel_Game/Panel_PlayeTop/Text_Tip", [] { return Str(STR::NEWMILESTONE); }, 60},
      {"Panel_Game/Panel_PlayeTop/Text_Tip", [] { return Str(STR::NEWRECORD); }, 60},
      {"Panel_Game/Panel_PlayeTop/Text_Tip", [] { return Str(STR::BONUSBALL); }, 60},
      {"Panel_Game/Panel_PlayeTop/Text_Tip", [] { return Str(STR::COMBO) + "999"; }, 60},
      {"Panel_Game/Panel_PlayeTop/Text_Tip", [] { return std::string("8"); }, 125},
      {"Panel_Game/Panel_PlayeTop/Text_BigCurScore", [] { return std::string("9999999"); }},
      {"Panel_Game/Panel_PlayeTop/Text_CurScore", [] { return std::string("9999999"); }},
      {"Panel_Game/Panel_PlayeTop/Text_TagScore", [] { return std::string("9999999"); }},
      {"Panel_Game/Panel_PlayeTop/Text_CurNum", [] { return std::string("8"); }},
      {"Panel_Game/Panel_PlayeBotton/Text_ScoreTip", [] { return std::string("+9\n+9\n+9\n"); }},
      {"Panel_Game/Panel_Guide/Text_Tip", [] { return Str(STR::GUIDETIP1); }},
      {"Panel_Game/Panel_Guide/Text_Tip", [] { return Str(STR::GUIDETIP2); }},
      {"Panel_Game/Panel_Guide/Text_Tip", [] { return Str(STR::GUIDETIP3); }},
      {"Panel_Game/Panel_Guide/Text_Tip2", [] { return Str(STR::GUIDETIP4); }},
      {"Panel_Game/Panel_Guide/Panel_MiddleObstacle/Text_Combo",
       [] { return Str(STR::COMBO) + "99"; }},
      {"Panel_Game/Panel_Guide/Panel_MiddleObstacle/Text_Score", [] { return std::string("+9"); }},
      {"Panel_GameOver/Panel_Top/Panel_Score/Text_ScoreTip", [] { return Str(STR::SCORE); }},
      {"Panel_GameOver/Panel_Top/Panel_Score/Text_Score", [] { return std::string("9999999"); }},
      {"Panel_GameOver/Panel_Top/Panel_Score/Text_BestScore",
       [] { return Str(STR::BEST) + ":9999999"; }},
      {"Panel_GameOver/Panel_Top/Panel_ShowCurrency/Text_CurrencyNum",
       [] { return std::string("99999"); }},
      {"Panel_GameOver/Button_Ads/Text_Revive", [] { return Str(STR::REVIVE); }, 50},
      {"Panel_GameOver/Button_Ads/Text_Tip", [] { return Str(STR::REVIVETIP); }},
      {"Panel_GameOver/Button_Ads/Text_Life", [] { return std::string("3"); }},
      {"Panel_GameOver/Panel_Botton/Text_BottonTip", [] { return Str(STR::TAPTOSTART); }},
      {"Panel_AdCard/Text_Title", [] { return std::string("Advertisement"); }},
      {"Panel_AdCard/Panel_Countdown/Text_Countdown", [] { return std::string("30"); }},
      {"Panel_Game/Panel_ReadyTop/Panel_Currency/Item_Currency/Text",
       [] { return std::string("9999999"); }},
      {"Panel_GameOver/Button_Ads/RankInfo/RankTip", [] { return Str(STR::RANK) + "99999"; }},
      {"Panel_GameOver/Button_Ads/RankInfo/RankTip2", [] { return std::string("9999"); }},
      {"Panel_GameOver/Button_Ads/RankInfo/RankScoreTipBg/RankScoreTip",
       [] { return StrData::GetStr(STR::RISINGUPNEEDSCORE, 99999); }},
      {"Panel_Rank/Panel_Top/Text_Title", [] { return Str(STR::RANKING_TITLE); }},
      {"Panel_Rank/Panel_Center/Panel_Header/Text_Rank", [] { return Str(STR::RANKING_RANK); }},
      {"Panel_Rank/Panel_Center/Panel_Header/Text_Name", [] { return Str(STR::RANKING_NAME); }},
      {"Panel_Rank/Panel_Center/Panel_Header/Text_Score", [] { return Str(STR::RANKING_SCORE); }},
      {"Panel_Rank/Panel_Center/Text_NoDataTip", [] { return Str(STR::RANKGETDATAFAIL); }},
      {"Panel_Rank/Panel_Center/Text_NoDataTip", [] { return RankTexts::ServiceUnreachable(); }},
      {"Panel_Rank/Panel_Center/Item_Ranking/Line/Text", [] { return Str(STR::MY_RANK); }},
      {"Panel_Rank/Panel_Center/Item_Ranking/Info/Text_Rank", [] { return std::string("99999"); }},
      // The service takes names of up to 16 characters.
      {"Panel_Rank/Panel_Center/Item_Ranking/Info/Text_Name",
       [] { return std::string("Rollo the Second"); }},
      {"Panel_Rank/Panel_Center/Item_Ranking/Info/Text_Name",
       [] { return std::string("世界排行榜世界排行榜世界排行榜世"); }},
      {"Panel_Rank/Panel_Center/Item_Ranking/Info/Text_Score",
       [] { return std::string("9999999"); }},
      {"Popup_NewRegister/Register/Title", [] { return Str(STR::NICKNAME); }},
      {"Popup_NewRegister/Register/Tip", [] { return Str(STR::ENTER_YOUR_NAME); }},
      {"Popup_NewRegister/Register/Tip", [] { return Str(STR::NICKNAME_TOO_LONG); }},
      {"Popup_NewRegister/Register/Button_Protocol/Text", [] { return Str(STR::PRTOCOL_TITLE); }},
      {"Popup_NewRegister/Register/Button_Accept/Text", [] { return Str(STR::OK); }},
      {"Popup_NewRegister/Register/Text_Agreement", [] { return Str(STR::USER_PROTOCOL); }},
      // The widest names the service takes, in both scripts.
      {"Popup_NewRegister/Register/InputField/Text",
       [] { return std::string("WWWWWWWWWWWWWWWW"); }},
      {"Popup_NewRegister/Register/InputField/Text",
       [] { return std::string("世界排行榜世界排行榜世界排行榜世"); }},
      {"Popup_Register/Register/Title", [] { return Str(STR::NICKNAME); }},
      {"Popup_Register/Register/Tip", [] { return Str(STR::NICKNAME_TOO_LONG); }},
      {"Popup_Register/Register/Button_Protocol/Text", [] { return Str(STR::PRTOCOL_TITLE); }},
      {"Popup_Register/Register/Button_Accept/Text", [] { return Str(STR::OK); }},
      {"Popup_Register/Register/Text_Agreement", [] { return Str(STR::USER_PROTOCOL); }},
      {"Popup_Register/Register/InputField/Text", [] { return std::string("WWWWWWWWWWWWWWWW"); }},
      {"Popup_Register/Protocol/Scroll View/Viewport/Content/Text",
       [] { return Str(STR::USER_PROTOCOL); }},
  };
}

TEST(ScreensContent, EveryTextFitsItsBoxInEveryLanguage) {
  ui::FontLibrary fonts;
  std::string error;
  ASSERT_TRUE(fonts.AddDefaultFaces(error)) << error;
  ScreensRig rig;
  rig.Start();
  // Boxes get their sizes from the layout, so it must run before LocalRect is read below.
  rig.canvas().Layout();
  ui::TextLayout layout;
  for (const char* locale : {"zh_CN", "en", "fr", "pt", "es", "nl", "ru"}) {
    // Must come before Samples() text is fetched, since GetStr follows the device's language.
    device::Configure(device::DeviceSettings{locale, {}});
    for (const Sample& sample : Samples()) {
      ui::UiObject* object = rig.canvas().root().Find(sample.path);
      ASSERT_NE(object, nullptr) << sample.path;
      // A copy, so the larger or smaller size set for one sample does not carry over to the next.
      ui::TextSettings settings = object->Get<ui::Text>()->settings();
      if (sample.fontSize > 0) settings.fontSize = sample.fontSize;
      const std::string text = sample.text();
      ASSERT_FALSE(text.empty()) << locale << " " << sample.path;
      // Uses the same box as on screen. fits and missing are checked apart, because a text may fit
      // and still lack a glyph.
      ui::LayOutText(fonts, DecodeUtf8(text), settings, object->LocalRect().size, layout);
      EXPECT_TRUE(layout.fits) << locale << " " << sample.path << " \"" << text << "\" at "
                               << layout.fontSize << " in " << object->LocalRect().size.x << "x"
                               << object->LocalRect().size.y;
      EXPECT_TRUE(layout.missing.empty()) << locale << " " << sample.path << " lacks a glyph";
    }
  }
  // The device settings outlive this test, so they are set back; otherwise later tests would run
  // in the last language of the list.
  device::Configure({});
}

}  // namespace
}  // namespace marivex

namespace marivex {
namespace {

// A 1125 x 2436 screen makes room for its notch: the playing face's top and the coin counter
// come down, and the game over keeps its revive and restart buttons where the others move them.
TEST(ScreensContent, TheTallNotchedScreenMovesWhatItsLayoutSays) {
  // Builds a whole rig for one screen size and returns plain numbers, as the objects are gone when
  // the lambda ends. The order of the array is the order of the checks below.
  auto positions = [](glm::vec2 screen) {
    testing_screens::ScreensRig rig(true, testing_screens::ContentUiFolder(), screen);
    rig.Start();
    auto at = [&rig](const char* path) {
      return rig.canvas().root().Find(path)->anchoredPosition().y;
    };
    return std::array<float, 4>{
        at("Panel_Game/Panel_PlayeTop"), at("Panel_Game/Panel_ReadyTop/Panel_Currency"),
        at("Panel_GameOver/Button_Ads"), at("Panel_GameOver/Panel_Top/Panel_Score")};
  };
  const auto usual = positions({540.0f, 960.0f});
  const auto tall = positions({1125.0f, 2436.0f});
  // Lower values are further down: the playing top moves down 100 and the coin counter 40. On the
  // game over the revive button goes up 130 and the score panel down 100.
  EXPECT_FLOAT_EQ(tall[0], usual[0] - 100.0f);
  EXPECT_FLOAT_EQ(tall[1], usual[1] - 40.0f);
  EXPECT_FLOAT_EQ(tall[2], usual[2] + 130.0f);
  EXPECT_FLOAT_EQ(tall[3], usual[3] - 100.0f);
}

}  // namespace
}  // namespace marivex
