#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings.h"
#include "platform/files/file_resource_loader.h"
#include "platform/headless/headless_resource_loader.h"
#include "platform/storage/key_value_store.h"
#include "progress/game_db.h"
#include "run/run_tuning.h"

namespace marivex {

// Where a program's content and progress live, as its command line gives them.
struct ContentOptions {
  std::string dataDir;  // empty: the device's data folder
  std::string content;  // empty: the content root found by ContentRoot()
  std::string lang;     // empty: the system's language
  SettingsOverrides settings;
};

// The folders resources are read from: the authored content, then what the build generated.
std::vector<std::filesystem::path> ContentRoots();

// Content from files; what no file answers yet comes from the placeholder loader, so a resource
// still missing from the content shows as a plain cube or a tone instead of stopping the game.
// A path the files lack is asked of them (and logged) once, not at every placement.
class FallbackResourceLoader : public ResourceLoader {
 public:
  explicit FallbackResourceLoader(std::vector<std::filesystem::path> roots);

  TexturePtr LoadTexture(std::string_view path) override;
  MeshPtr LoadMesh(std::string_view path) override;
  MaterialPtr LoadMaterial(std::string_view path) override;
  std::shared_ptr<const NodeTemplate> LoadTemplate(std::string_view path) override;
  AudioClipPtr LoadAudioClip(std::string_view path) override;

 private:
  template <class Pointer>
  Pointer Load(std::string_view path, Pointer (ResourceLoader::*load)(std::string_view));

  FileResourceLoader files_;
  HeadlessResourceLoader placeholders_;
  std::set<std::string> lacking_;  // kind and path of what the files do not have
};

// What a game process reads once at start: the database, the run tuning, the settings and the
// progress store.
struct GameContent {
  std::shared_ptr<const GameDB> db;
  RunTuning tuning;
  Settings settings;
  std::unique_ptr<KeyValueStore> store;
};

// Points the device and the content root where `options` say.
void ConfigureContent(const ContentOptions& options);

// The database, the run tuning and the settings ("settings.json" of the content root, with
// `overrides` applied), or the reason printed to stderr with `program` in front and nothing
// (the caller exits with status 2).
std::optional<GameContent> LoadAuthoredContent(const char* program,
                                               const SettingsOverrides& overrides = {});

// ConfigureContent, LoadAuthoredContent and the progress store of the data folder.
std::optional<GameContent> LoadContent(const ContentOptions& options, const char* program);

}  // namespace marivex
