#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/resource_loader.h"

namespace marivex {

// Answers every well-formed path under one of its content roots ("Texture", "Prefabs", "Sounds",
// ...) with placeholder data that depends only on the path, and records what was asked:
// - a texture: 16 x 16 pixels of one colour made from the path;
// - a mesh: a unit cube (24 vertices, 12 triangles);
// - a material: shader "Standard" with "_MainTex" (a placeholder texture)
//   and "_Color" (white);
// - a template: a root node named after the last path segment carrying a Renderer (the cube and a
//   material, shared by all instances) and a CollisionMesh (the same cube);
// - an audio clip: a quiet tone of `clipSeconds`, its pitch made from the path.
// Any other path is missing: null, and an error line "Missing resource: <path>".
class HeadlessResourceLoader : public ResourceLoader {
 public:
  enum class Kind { Texture, Mesh, Material, Template, AudioClip };

  struct Request {
    Kind kind;
    std::string path;
    int count = 0;  // how many times it was asked
    bool found = false;
  };

  // Content roots are first path segments; the default ones cover the game's resources.
  explicit HeadlessResourceLoader(std::vector<std::string> contentRoots = {"Texture", "Prefabs",
                                                                           "Sounds", "Meshes",
                                                                           "Materials",
                                                                           "AssetsBundle"},
                                  float clipSeconds = 0.5f);

  TexturePtr LoadTexture(std::string_view path) override;
  MeshPtr LoadMesh(std::string_view path) override;
  MaterialPtr LoadMaterial(std::string_view path) override;
  std::shared_ptr<const NodeTemplate> LoadTemplate(std::string_view path) override;
  AudioClipPtr LoadAudioClip(std::string_view path) override;

  // Every distinct request in the order first asked.
  const std::vector<Request>& requests() const { return requests_; }
  // How many times `path` was asked as `kind` (0 when never).
  int RequestCount(Kind kind, std::string_view path) const;
  // Makes a path missing from now on (a test of how the game copes without a resource).
  void MarkMissing(std::string_view path);

 private:
  bool Answers(std::string_view path) const;
  bool Record(Kind kind, std::string_view path);

  std::vector<std::string> roots_;
  float clipSeconds_;
  std::vector<std::string> missing_;
  std::vector<Request> requests_;
  std::map<std::string, TexturePtr, std::less<>> textures_;
  std::map<std::string, MeshPtr, std::less<>> meshes_;
  std::map<std::string, MaterialPtr, std::less<>> materials_;
  std::map<std::string, std::shared_ptr<const NodeTemplate>, std::less<>> templates_;
  std::map<std::string, AudioClipPtr, std::less<>> clips_;
};

}  // namespace marivex
