/*
 * Gives each file under the content roots a kind from its extension and folder, then asks a file
 * loader for it as that kind, so a broken resource is found without playing. CheckContent sets the
 * roots first, reads the authored data through them, and passes the roots and the tuning on to
 * CheckResources. Kind ties the steps together: it decides the extension to strip, the loader
 * method to call and the word printed on failure.
 */
#include "app/content_check.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <system_error>

#include "app/game_content.h"
#include "platform/files/file_resource_loader.h"
#include "run/run_tuning.h"

namespace marivex {
namespace {

enum class Kind { Picture, Mesh, Sound, Material, Template };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Picture:
      return "picture";
    case Kind::Mesh:
      return "mesh";
    case Kind::Sound:
      return "sound";
    case Kind::Material:
      return "material";
    case Kind::Template:
      return "template";
  }
  return "resource";
}

const char* Extension(Kind kind) {
  switch (kind) {
    case Kind::Picture:
      return ".png";
    case Kind::Mesh:
      return ".obj";
    case Kind::Sound:
      return ".wav";
    case Kind::Material:
    case Kind::Template:
      return ".json";
  }
  return "";
}

// The kind a file under a root stands for, if any; JSON outside Materials/ and Prefabs/ is data
// that the database and tuning readers check.
bool KindOf(const std::filesystem::path& relative, Kind& kind) {
  const std::string extension = relative.extension().string();
  // For a file directly under the root this is the file's own name, so "settings.json" matches
  // neither folder and is not taken for a resource.
  const std::string top = relative.begin()->string();
  if (extension == ".png")
    kind = Kind::Picture;
  else if (extension == ".obj")
    kind = Kind::Mesh;
  else if (extension == ".wav")
    kind = Kind::Sound;
  else if (extension == ".json" && top == "Materials")
    kind = Kind::Material;
  else if (extension == ".json" && top == "Prefabs")
    kind = Kind::Template;
  else
    return false;
  return true;
}

// Resource path ("Materials/Road") and kind of every resource file under the roots, in order.
std::map<std::pair<std::string, Kind>, std::filesystem::path> ResourceFiles(
    const std::vector<std::filesystem::path>& roots) {
  // The key holds the kind because a picture and a mesh may share one path. The map's sorting also
  // makes the first broken resource reported the same whatever order the disk lists files in.
  std::map<std::pair<std::string, Kind>, std::filesystem::path> found;
  for (const std::filesystem::path& root : roots) {
    std::error_code failure;
    // With an error code a root that cannot be opened ends its own walk instead of throwing, and
    // the next root is tried.
    for (auto it = std::filesystem::recursive_directory_iterator(root, failure);
         !failure && it != std::filesystem::recursive_directory_iterator(); it.increment(failure)) {
      if (it->is_directory()) continue;
      const std::filesystem::path relative = it->path().lexically_relative(root);
      Kind kind;
      if (!KindOf(relative, kind)) continue;
      std::string path = relative.generic_string();
      // The loader adds the extension itself, so it is cut here: "Materials/Road.json" has 19
      // characters and loses 5, leaving "Materials/Road". KindOf matched the extension exactly, so
      // the length fits.
      path.resize(path.size() - std::string(Extension(kind)).size());
      // emplace leaves an existing entry alone, so a resource found in two roots is counted once.
      found.emplace(std::make_pair(path, kind), it->path());
    }
  }
  return found;
}

bool Loads(FileResourceLoader& loader, const std::string& path, Kind kind) {
  switch (kind) {
    case Kind::Picture:
      return loader.LoadTexture(path) != nullptr;
    case Kind::Mesh:
      return loader.LoadMesh(path) != nullptr;
    case Kind::Sound:
      return loader.LoadAudioClip(path) != nullptr;
    case Kind::Material:
      return loader.LoadMaterial(path) != nullptr;
    case Kind::Template:
      return loader.LoadTemplate(path) != nullptr;
  }
  return false;
}

}  // namespace

bool CheckResources(const std::vector<std::filesystem::path>& roots, const RunTuning& tuning,
                    std::ostream& out) {
  FileResourceLoader loader(roots);
  int checked = 0;
  for (const auto& [key, file] : ResourceFiles(roots)) {
    const auto& [path, kind] = key;
    if (!Loads(loader, path, kind)) {
      out << "broken " << KindName(kind) << " " << path << " ("
          << loader.Locate(path, Extension(kind)).string() << ")\n";
      return false;
    }
    ++checked;
  }
  const RunLooks& looks = tuning.looks;
  // The walk above can only meet files that exist. A look whose name matches no file shows up only
  // when it is loaded by that name, as here; these loads are not added to the count.
  const std::pair<const std::string*, Kind> named[] = {
      {&looks.numberPlateMesh, Kind::Mesh}, {&looks.numberPlateMaterial, Kind::Material},
      {&looks.numberBodyMesh, Kind::Mesh},  {&looks.numberBodyMaterial, Kind::Material},
      {&looks.changeMesh, Kind::Mesh},      {&looks.changeMaterial, Kind::Material},
      {&looks.speedMesh, Kind::Mesh},       {&looks.speedMaterial, Kind::Material},
      {&looks.ballMesh, Kind::Mesh},        {&looks.ballMaterial, Kind::Material},
      {&looks.roadMaterial, Kind::Material}};
  for (const auto& [path, kind] : named) {
    if (!Loads(loader, *path, kind)) {
      out << "broken " << KindName(kind) << " " << *path << ", named by the run tuning\n";
      return false;
    }
  }
  out << "content check: " << checked << " resources load\n";
  return true;
}

int CheckContent(const ContentOptions& options) {
  constexpr int kBroken = 2;
  // Must come first: the calls below ask for the content root that this sets.
  ConfigureContent(options);
  std::optional<GameContent> content = LoadAuthoredContent("marivex", options.settings);
  if (!content) return kBroken;
  return CheckResources(ContentRoots(), content->tuning, std::cerr) ? 0 : kBroken;
}

}  // namespace marivex
