/*
 * Decides whether a renderer draws and which property values it shows. The three lookups share one
 * order: the renderer's own block if it holds the property, then the material, then null, white or
 * 0.
 */
#include "platform/gfx/renderer.h"

namespace marivex {

bool Renderer::IsVisible() const {
  // The mesh's null test must stay ahead of the triangle count, which reads through the pointer.
  return enabled_ && mesh_ != nullptr && mesh_->triangleCount() > 0 && material_ != nullptr &&
         node_->activeInHierarchy();
}

TexturePtr Renderer::ShownTexture(std::string_view property) const {
  if (block_.properties().HasTexture(property)) return block_.GetTexture(property);
  return material_ != nullptr ? material_->GetTexture(property) : nullptr;
}

glm::vec4 Renderer::ShownColor(std::string_view property) const {
  if (block_.properties().HasColor(property)) return block_.GetColor(property);
  return material_ != nullptr ? material_->GetColor(property) : glm::vec4(1.0f);
}

float Renderer::ShownFloat(std::string_view property) const {
  if (block_.properties().HasFloat(property)) return block_.GetFloat(property);
  return material_ != nullptr ? material_->GetFloat(property) : 0.0f;
}

}  // namespace marivex
