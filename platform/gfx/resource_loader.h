#pragma once

#include <memory>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/gfx/material.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/texture.h"
#include "platform/scene/node_template.h"

namespace marivex {

// Loads authored content by resource path ("Texture/Number/5", "Prefabs/Tail/<res>",
// "Sounds/Ram"). The same path gives the same shared object every time. A missing resource gives
// null and an error line in the log naming the path; callers decide what to do without it.
class ResourceLoader {
 public:
  virtual ~ResourceLoader() = default;

  virtual TexturePtr LoadTexture(std::string_view path) = 0;
  virtual MeshPtr LoadMesh(std::string_view path) = 0;
  virtual MaterialPtr LoadMaterial(std::string_view path) = 0;
  virtual std::shared_ptr<const NodeTemplate> LoadTemplate(std::string_view path) = 0;
  virtual AudioClipPtr LoadAudioClip(std::string_view path) = 0;
};

// Whether a text is a well-formed resource path: segments separated by "/", none empty, "." or
// "..", no leading "/", no "\\" and no control characters. Loaders refuse anything else so a path
// built from content can never leave the content folder.
bool IsSafeResourcePath(std::string_view path);

}  // namespace marivex
