#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/gfx/material.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/resource_loader.h"
#include "platform/gfx/texture.h"
#include "platform/scene/node_template.h"

// Readers of the file formats of FileResourceLoader. Each gives null and the reason in `error`
// when its input cannot be read or breaks the format; `name` becomes the object's name.
namespace marivex {

std::shared_ptr<Texture> ReadPngTexture(const std::filesystem::path& file, std::string name,
                                        std::string& error);

// Faces are triangulated; a vertex is made per distinct position/uv/normal triple. Either every
// corner has a uv (a normal) or none has. V is flipped so that 0 is the picture's top row.
MeshPtr ReadObjMesh(const std::filesystem::path& file, std::string name, std::string& error);

std::shared_ptr<AudioClip> ReadWaveClip(const std::filesystem::path& file, std::string name,
                                        std::string& error);

// {"shader": "Standard" | "Unlit" | "Particle", "color": [r, g, b, a] (as "_Color"),
//  "textures": {"_MainTex": "Texture/..."}, "floats": {"_Glow": 0.5}}; only "shader" is needed.
// Textures come from `loader`; one it cannot give breaks the material.
MaterialPtr ParseMaterial(std::string_view json, std::string name, ResourceLoader& loader,
                          std::string& error);

// A node: {"name", "tag", "position": [x, y, z], "rotation": [x, y, z] (Euler degrees),
// "scale": [x, y, z], "active", "mesh", "material", "collisionMesh", "particles": {...},
// "children": [node, ...]}. All but "name" may be left out. "mesh" (with "material") gives the
// node a Renderer, "collisionMesh" a CollisionMesh, "particles" a ParticleEffect drawn with
// "material" (keys as the fields of ParticleSettings, "color" as [r, g, b, a]). Meshes and
// materials come from `loader` when the template is read; one it cannot give breaks the
// template. Unknown keys break it too, so a misspelt key is found at once.
std::shared_ptr<const NodeTemplate> ParseTemplate(std::string_view json, ResourceLoader& loader,
                                                  std::string& error);

}  // namespace marivex
