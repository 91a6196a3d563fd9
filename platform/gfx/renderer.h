#pragma once

#include <string_view>

#include "platform/gfx/material.h"
#include "platform/gfx/mesh.h"
#include "platform/scene/node.h"

namespace marivex {

// Draws a mesh with a material at its node. Made with node.Add<Renderer>().
class Renderer {
 public:
  explicit Renderer(Node& node) : node_(&node) {}

  Node& node() const { return *node_; }

  const MeshPtr& mesh() const { return mesh_; }
  void SetMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }
  const MaterialPtr& material() const { return material_; }
  void SetMaterial(MaterialPtr material) { material_ = std::move(material); }

  // The block is copied, as the engine does: changing the caller's block later changes nothing.
  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  void GetPropertyBlock(MaterialPropertyBlock& block) const { block = block_; }
  const MaterialPropertyBlock& propertyBlock() const { return block_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  // Enabled, on a node active in the hierarchy, with a mesh that has triangles and a material.
  bool IsVisible() const;

  // What the renderer shows for a property: the block's value, else the material's.
  TexturePtr ShownTexture(std::string_view property) const;
  glm::vec4 ShownColor(std::string_view property) const;
  float ShownFloat(std::string_view property) const;

 private:
  Node* node_;
  MeshPtr mesh_;
  MaterialPtr material_;
  MaterialPropertyBlock block_;
  bool enabled_ = true;
};

}  // namespace marivex
