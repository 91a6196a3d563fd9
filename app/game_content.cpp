/*
 * Turns command-line choices into the content, settings and progress store a game runs on, and
 * answers resource requests from files with placeholders behind them. ConfigureContent has to run
 * before the content root or the data folder is used, so LoadContent calls it first.
 */
#include "app/game_content.h"

#include <iostream>
#include <typeinfo>

#include "platform/device/device.h"
#include "run/content_paths.h"

namespace marivex {

std::vector<std::filesystem::path> ContentRoots() {
  std::vector<std::filesystem::path> roots = {ContentRoot()};
#ifdef MARIVEX_GENERATED_DIR
  // Added after the authored root, so an authored file wins over a generated one of the same path.
  roots.emplace_back(MARIVEX_GENERATED_DIR);
#endif
  return roots;
}

FallbackResourceLoader::FallbackResourceLoader(std::vector<std::filesystem::path> roots)
    : files_(std::move(roots)) {}

TexturePtr FallbackResourceLoader::LoadTexture(std::string_view path) {
  return Load(path, &ResourceLoader::LoadTexture);
}
MeshPtr FallbackResourceLoader::LoadMesh(std::string_view path) {
  return Load(path, &ResourceLoader::LoadMesh);
}
MaterialPtr FallbackResourceLoader::LoadMaterial(std::string_view path) {
  return Load(path, &ResourceLoader::LoadMaterial);
}
std::shared_ptr<const NodeTemplate> FallbackResourceLoader::LoadTemplate(std::string_view path) {
  return Load(path, &ResourceLoader::LoadTemplate);
}
AudioClipPtr FallbackResourceLoader::LoadAudioClip(std::string_view path) {
  return Load(path, &ResourceLoader::LoadAudioClip);
}

// One body serves every kind: the member pointer names the base class's virtual method, so the
// same pointer calls the override of either loader.
template <class Pointer>
Pointer FallbackResourceLoader::Load(std::string_view path,
                                     Pointer (ResourceLoader::*load)(std::string_view)) {
  // The type is part of the key because a path lacking as a mesh may still exist as a material.
  const std::string key = std::to_string(typeid(Pointer).hash_code()) + ":" + std::string(path);
  if (!lacking_.contains(key)) {
    // Only misses are remembered; a path that was found goes to files_ again next time.
    if (Pointer found = (files_.*load)(path)) return found;
    lacking_.insert(key);
  }
  return (placeholders_.*load)(path);
}

void ConfigureContent(const ContentOptions& options) {
  device::DeviceSettings settings;
  settings.dataDirOverride = options.dataDir;
  settings.languageOverride = options.lang;
  device::Configure(settings);
  if (!options.content.empty()) SetContentRoot(options.content);
}

std::optional<GameContent> LoadAuthoredContent(const char* program,
                                               const SettingsOverrides& overrides) {
  // Filled step by step, but a caller never sees it half filled: a failure in any of the three
  // reads returns nothing. The store stays null here.
  GameContent content;
  try {
    content.db = LoadGameDB(ContentRoot());
    content.tuning = LoadRunTuning(ContentRoot() / "scenes" / "main.json");
    content.settings = Overridden(LoadSettings(ContentRoot() / "settings.json"), overrides);
  } catch (const SettingsError& error) {
    std::cerr << program << ": " << error.what() << "\n";
    return std::nullopt;
  } catch (const ContentError& error) {
    std::cerr << program << ": content error: " << error.what() << "\n";
    return std::nullopt;
  } catch (const TuningError& error) {
    std::cerr << program << ": " << error.what() << "\n";
    return std::nullopt;
  }
  return content;
}

std::optional<GameContent> LoadContent(const ContentOptions& options, const char* program) {
  ConfigureContent(options);
  std::optional<GameContent> content = LoadAuthoredContent(program, options.settings);
  // Opened only once the content has loaded, so a content error leaves the store unopened.
  if (content) content->store = OpenSqliteStore(device::DataFolder());
  return content;
}

}  // namespace marivex
