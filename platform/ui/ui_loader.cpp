/*
 * Builds UI object trees from JSON and keeps the templates among them for copying. Text from a
 * file is parsed, then TreeBuilder walks the document recursively, filling each object's rectangle
 * and widgets before attaching its children. The first fault stops the walk, and the error string
 * shared by the reader and the builder gains the origin and object path on the way out. UiLibrary
 * maps names to files on top of this: screens are read anew on each load, while templates stay
 * cached and are cloned.
 */
#include "platform/ui/ui_loader.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/json_reader.h"
#include "platform/ui/ui_widget_readers.h"

namespace marivex::ui {

namespace {

// Equal min and max pin the object to a point of its parent; where they differ, it spans that
// share of the parent on that axis.
struct AnchorPreset {
  std::string_view name;
  glm::vec2 min, max;
};

constexpr AnchorPreset kAnchorPresets[] = {
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}},        {"top", {0.5f, 1.0f}, {0.5f, 1.0f}},
    {"bottom", {0.5f, 0.0f}, {0.5f, 0.0f}},        {"left", {0.0f, 0.5f}, {0.0f, 0.5f}},
    {"right", {1.0f, 0.5f}, {1.0f, 0.5f}},         {"topLeft", {0.0f, 1.0f}, {0.0f, 1.0f}},
    {"topRight", {1.0f, 1.0f}, {1.0f, 1.0f}},      {"bottomLeft", {0.0f, 0.0f}, {0.0f, 0.0f}},
    {"bottomRight", {1.0f, 0.0f}, {1.0f, 0.0f}},   {"stretch", {0.0f, 0.0f}, {1.0f, 1.0f}},
    {"stretchTop", {0.0f, 1.0f}, {1.0f, 1.0f}},    {"stretchBottom", {0.0f, 0.0f}, {1.0f, 0.0f}},
    {"stretchMiddle", {0.0f, 0.5f}, {1.0f, 0.5f}}, {"stretchLeft", {0.0f, 0.0f}, {0.0f, 1.0f}},
    {"stretchRight", {1.0f, 0.0f}, {1.0f, 1.0f}},  {"stretchCenter", {0.5f, 0.0f}, {0.5f, 1.0f}},
};

bool ReadAnchorPreset(JsonReader& reader, RectTransform& rect) {
  std::string preset;
  if (!reader.Read("anchor", preset)) return false;
  // Without a preset the anchors keep the values they already have.
  if (preset.empty()) return true;
  for (const AnchorPreset& known : kAnchorPresets) {
    if (known.name == preset) {
      rect.anchorMin = known.min;
      rect.anchorMax = known.max;
      return true;
    }
  }
  return reader.Fail("unknown anchor preset \"" + preset + "\"");
}

// The preset is read first so that explicit anchors override it: "stretch" with "anchorMin" [0,
// 0.5] ends as (0, 0.5) to (1, 1). The chain stops at the first member that fails, leaving that
// fault in the error.
bool ReadRect(JsonReader& reader, RectTransform& rect) {
  return ReadAnchorPreset(reader, rect) && reader.Read("anchorMin", rect.anchorMin) &&
         reader.Read("anchorMax", rect.anchorMax) && reader.Read("pivot", rect.pivot) &&
         reader.Read("size", rect.sizeDelta) && reader.Read("pos", rect.anchoredPosition) &&
         reader.Read("scale", rect.localScale) && reader.Read("rotation", rect.rotation);
}

// Lives for one build. It holds references to the loader and the caller's error string and a view
// of the origin, so all three must outlast it.
class TreeBuilder {
 public:
  TreeBuilder(const UiLoader& loader, std::string_view origin, std::string& error)
      : loader_(loader), origin_(origin), error_(error) {}

  std::unique_ptr<UiObject> Build(const nlohmann::json& description,
                                  const std::string& parentPath) {
    if (!description.is_object()) {
      Fail(parentPath, "a child that is not an object");
      return nullptr;
    }
    // The name is checked before anything else because the paths in later errors are made from it;
    // a nameless object is reported under its parent's path.
    const auto nameIt = description.find("name");
    if (nameIt == description.end() || !nameIt->is_string() || nameIt->get<std::string>().empty()) {
      Fail(parentPath, "an object without a \"name\"");
      return nullptr;
    }
    const std::string name = nameIt->get<std::string>();
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    auto object = std::make_unique<UiObject>(name);
    JsonReader reader(description, error_);
    std::string ignoredName;
    bool active = true;
    // The name is already known; reading it again makes the reader count it as read for
    // CheckAllRead below.
    if (!reader.Read("name", ignoredName) || !reader.Read("active", active) ||
        !ReadRect(reader, object->rect()) || !ReadWidgets(reader, *object, loader_.atlas())) {
      Locate(path);
      return nullptr;
    }
    if (const auto children = description.find("children"); children != description.end()) {
      // The list is walked here rather than through the reader, so it has to be marked by hand.
      reader.MarkRead("children");
      if (!children->is_array()) {
        Fail(path, "\"children\" is not a list");
        return nullptr;
      }
      for (const nlohmann::json& childDescription : *children) {
        std::unique_ptr<UiObject> child = Build(childDescription, path);
        // The nested call has already put the path in the error; calling Locate again would prefix
        // it twice. The partly built tree is freed on return.
        if (!child) return nullptr;
        object->AddChild(std::move(child));
      }
    }
    if (!reader.CheckAllRead()) {
      Locate(path);
      return nullptr;
    }
    object->SetActive(active);
    return object;
  }

 private:
  void Fail(const std::string& path, const std::string& fault) {
    error_ = fault;
    Locate(path);
  }
  // Wraps whatever fault is already in error_, so it must run once, after the fault is written. A
  // bad child reads like "Panel_Game.json: Panel_Game/Button_Start: fault".
  void Locate(const std::string& path) {
    error_ = std::string(origin_) + ": " + (path.empty() ? "(top)" : path) + ": " + error_;
  }

  const UiLoader& loader_;
  std::string_view origin_;
  std::string& error_;
};

}  // namespace

std::unique_ptr<UiObject> UiLoader::LoadFile(const std::filesystem::path& file,
                                             std::string& error) const {
  std::string text;
  if (!ReadFileText(file, text)) {
    error = file.string() + ": cannot be read";
    return nullptr;
  }
  return Parse(text, file.string(), error);
}

std::unique_ptr<UiObject> UiLoader::Parse(std::string_view json, std::string_view origin,
                                          std::string& error) const {
  nlohmann::json document;
  try {
    // parse reports malformed text by throwing; it is turned into the error string that callers of
    // the loader expect.
    document = nlohmann::json::parse(json);
  } catch (const nlohmann::json::parse_error& fault) {
    error = std::string(origin) + ": not JSON (" + fault.what() + ")";
    return nullptr;
  }
  return Build(document, origin, error);
}

std::unique_ptr<UiObject> UiLoader::Build(const nlohmann::json& document, std::string_view origin,
                                          std::string& error) const {
  TreeBuilder builder(*this, origin, error);
  std::unique_ptr<UiObject> root = builder.Build(document, "");
  // Only the root records where the tree came from.
  if (root) root->SetSourceFile(std::string(origin));
  return root;
}

// The atlas is kept as a plain pointer and consulted on each load, so it must outlive the library.
UiLibrary::UiLibrary(std::filesystem::path folder, const SpriteAtlas* atlas)
    : folder_(std::move(folder)), loader_(atlas) {}

std::filesystem::path UiLibrary::ScreenFile(std::string_view id) const {
  // The extension is joined to the string, not set with replace_extension, so a dot inside an id
  // survives.
  return folder_ / (std::string(id) + ".json");
}

std::filesystem::path UiLibrary::TemplateFile(std::string_view name) const {
  return folder_ / "Prefabs" / "UI" / (std::string(name) + ".json");
}

// Names come from code, but a name that climbs out of the folder is refused all the same.
static bool SafeName(std::string_view name) {
  // A leading slash is refused because joining an absolute path with the / operator discards the
  // folder. The ".." test is by text, so "a..b" is refused as well.
  return !name.empty() && name.find("..") == std::string_view::npos && name.front() != '/' &&
         name.find('\\') == std::string_view::npos;
}

std::unique_ptr<UiObject> UiLibrary::LoadScreen(std::string_view id, std::string& error) const {
  if (!SafeName(id)) {
    error = "\"" + std::string(id) + "\" is not a screen id";
    return nullptr;
  }
  return loader_.LoadFile(ScreenFile(id), error);
}

const UiObject* UiLibrary::FindTemplate(std::string_view name, std::string& error) {
  const std::string key(name);
  // A cached name returns without touching the disk.
  if (const auto it = templates_.find(key); it != templates_.end()) return it->second.get();
  if (!SafeName(name)) {
    error = "\"" + key + "\" is not a template name";
    return nullptr;
  }
  std::unique_ptr<UiObject> tree = loader_.LoadFile(TemplateFile(name), error);
  if (!tree) return nullptr;
  // Only successful reads are stored, so a failed template is tried again on the next call. The
  // map holds pointers to the trees, so a returned address stays valid when later templates make
  // the map grow.
  return templates_.emplace(key, std::move(tree)).first->second.get();
}

UiObject* UiLibrary::Instantiate(UiObject& parent, std::string_view name, std::string& error) {
  const UiObject* source = FindTemplate(name, error);
  if (source == nullptr) return nullptr;
  // The cached tree stays as it was read; the parent takes ownership of the copy, and the returned
  // pointer refers to that copy.
  std::unique_ptr<UiObject> copy = source->Clone();
  copy->rect().localScale = glm::vec2(1.0f);
  return &parent.AddChild(std::move(copy));
}

bool UiLibrary::LoadAllScreens(UiObject& canvasRoot, std::string& error) const {
  std::vector<std::filesystem::path> files;
  std::error_code fault;
  // This iterator does not descend, which keeps the templates under "Prefabs" out of the screens.
  for (const auto& entry : std::filesystem::directory_iterator(folder_, fault)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files.push_back(entry.path());
  }
  if (fault) {
    error = folder_.string() + ": cannot be listed (" + fault.message() + ")";
    return false;
  }
  // Directory order is unspecified; sorting makes the order of children, and so of drawing, the
  // same on each run.
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files) {
    std::unique_ptr<UiObject> screen = loader_.LoadFile(file, error);
    // Screens added before the fault remain under canvasRoot.
    if (!screen) return false;
    canvasRoot.AddChild(std::move(screen));
  }
  return true;
}

bool UiLibrary::CheckAllTemplates(std::string& error) {
  const std::filesystem::path root = folder_ / "Prefabs" / "UI";
  std::error_code fault;
  // A folder without templates passes, as there is nothing to check.
  if (!std::filesystem::is_directory(root, fault)) return true;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root, fault)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::filesystem::path relative = std::filesystem::relative(entry.path(), root, fault);
    relative.replace_extension();
    // generic_string puts "/" between folders on every platform, so the name matches what callers
    // pass: "Items/ItemCurrency.json" becomes "Items/ItemCurrency".
    names.push_back(relative.generic_string());
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    // Checking a template means loading it, so the ones that pass are already cached for
    // Instantiate.
    if (FindTemplate(name, error) == nullptr) return false;
  }
  return true;
}

}  // namespace marivex::ui
