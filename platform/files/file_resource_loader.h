#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/resource_loader.h"

namespace marivex {

// Reads content from files under a list of root folders, looked at in order (the authored
// content folder first, then the folder the build generates into), so an authored file can stand
// in for a generated one. A resource path names a file by adding the extension of its kind:
// - texture "<path>.png": 8-bit RGBA rows from the top;
// - mesh "<path>.obj": Wavefront OBJ, triangles with v/vt/vn; texture coordinates are turned to
//   run from the top of the picture, as textures do;
// - material "<path>.json": {"shader", "color", "textures": {property: texture path},
//   "floats": {property: number}};
// - template "<path>.json": a tree of nodes (see resource_files.h);
// - audio clip "<path>.wav": PCM, stereo mixed to mono.
// Every loaded object is cached by path, so the same path gives the same object each time.
// Unsafe paths, missing files and files that cannot be read give null and one error line
// naming the path; nothing is cached for them.
class FileResourceLoader : public ResourceLoader {
 public:
  explicit FileResourceLoader(std::vector<std::filesystem::path> roots);

  TexturePtr LoadTexture(std::string_view path) override;
  MeshPtr LoadMesh(std::string_view path) override;
  MaterialPtr LoadMaterial(std::string_view path) override;
  std::shared_ptr<const NodeTemplate> LoadTemplate(std::string_view path) override;
  AudioClipPtr LoadAudioClip(std::string_view path) override;

  // The file answering `path` with `extension` (".png"): under the first root that has it, or
  // empty when no root has it.
  std::filesystem::path Locate(std::string_view path, std::string_view extension) const;

  const std::vector<std::filesystem::path>& roots() const { return roots_; }

 private:
  template <class Pointer>
  using Cache = std::map<std::string, Pointer, std::less<>>;

  template <class Pointer, class Read>
  Pointer Load(Cache<Pointer>& cache, std::string_view path, std::string_view extension,
               const Read& read);

  std::vector<std::filesystem::path> roots_;
  Cache<TexturePtr> textures_;
  Cache<MeshPtr> meshes_;
  Cache<MaterialPtr> materials_;
  Cache<std::shared_ptr<const NodeTemplate>> templates_;
  Cache<AudioClipPtr> clips_;
};

}  // namespace marivex
