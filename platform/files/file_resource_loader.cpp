/*
 * Finds, reads and caches resources kept as files. The public load methods differ only in cache,
 * extension and reader, and Load does the shared work: it checks the path, looks in the cache,
 * locates the file, reads it and stores the result. Materials and templates pass this same loader
 * to their parsers, so one load can start others before it has finished.
 */
#include "platform/files/file_resource_loader.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/text_file.h"
#include "platform/files/resource_files.h"

namespace marivex {
namespace {

// A path as it may appear in the log: control characters would let a path forge log lines.
std::string Shown(std::string_view path) {
  std::string shown(path);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return shown;
}

bool ReadText(const std::filesystem::path& file, std::string& text, std::string& error) {
  return ReadTextFile(file, text, error);
}

}  // namespace

FileResourceLoader::FileResourceLoader(std::vector<std::filesystem::path> roots)
    : roots_(std::move(roots)) {}

std::filesystem::path FileResourceLoader::Locate(std::string_view path,
                                                 std::string_view extension) const {
  // The extension is appended, not substituted, so a dot in the name survives: "icons/v1.2" with
  // ".png" gives "icons/v1.2.png".
  std::string relative(path);
  relative.append(extension);
  for (const std::filesystem::path& root : roots_) {
    std::filesystem::path candidate = root / relative;
    // Passing an error code keeps a failed query from throwing.
    std::error_code failure;
    // A folder or other non-file under the resource's name is a broken resource, not a
    // missing one: it is reported as such rather than passed over for the next root.
    if (std::filesystem::exists(candidate, failure)) return candidate;
  }
  return {};
}

// `read` gets the file, the resource path as a name and the error text to fill, and returns null
// on failure. Failures return before the cache is filled, so a later call for the same path tries
// again.
template <class Pointer, class Read>
Pointer FileResourceLoader::Load(Cache<Pointer>& cache, std::string_view path,
                                 std::string_view extension, const Read& read) {
  // Comes first so that a refused path reaches neither the cache nor the file system.
  if (!IsSafeResourcePath(path)) {
    log::Error("Refused resource path: " + Shown(path));
    return nullptr;
  }
  if (const auto it = cache.find(path); it != cache.end()) return it->second;
  const std::filesystem::path file = Locate(path, extension);
  if (file.empty()) {
    log::Error("Missing resource: " + std::string(path));
    return nullptr;
  }
  std::string error;
  Pointer loaded;
  // If the file is not a regular one, `loaded` stays null and the branch below reports it.
  if (IsRegularFile(file, error)) loaded = read(file, std::string(path), error);
  if (!loaded) {
    log::Error("Broken resource: " + std::string(path) + " (" + file.string() + "): " + error);
    return nullptr;
  }
  // Entries are not removed or replaced, so a file changed on disk later is not read again by this
  // loader.
  cache.emplace(std::string(path), loaded);
  return loaded;
}

TexturePtr FileResourceLoader::LoadTexture(std::string_view path) {
  return Load(textures_, path, ".png",
              [](const std::filesystem::path& file, std::string name, std::string& error) {
                return TexturePtr(ReadPngTexture(file, std::move(name), error));
              });
}

MeshPtr FileResourceLoader::LoadMesh(std::string_view path) {
  return Load(meshes_, path, ".obj", &ReadObjMesh);
}

MaterialPtr FileResourceLoader::LoadMaterial(std::string_view path) {
  // Textures named by the material come through this loader too. When one is missing, the log gets
  // a line for the texture and then another for the material.
  return Load(materials_, path, ".json",
              [this](const std::filesystem::path& file, std::string name, std::string& error) {
                std::string text;
                if (!ReadText(file, text, error)) return MaterialPtr();
                return ParseMaterial(text, std::move(name), *this, error);
              });
}

std::shared_ptr<const NodeTemplate> FileResourceLoader::LoadTemplate(std::string_view path) {
  return Load(templates_, path, ".json",
              [this](const std::filesystem::path& file, std::string, std::string& error) {
                std::string text;
                if (!ReadText(file, text, error)) return std::shared_ptr<const NodeTemplate>();
                return ParseTemplate(text, *this, error);
              });
}

AudioClipPtr FileResourceLoader::LoadAudioClip(std::string_view path) {
  return Load(clips_, path, ".wav",
              [](const std::filesystem::path& file, std::string name, std::string& error) {
                return AudioClipPtr(ReadWaveClip(file, std::move(name), error));
              });
}

}  // namespace marivex
