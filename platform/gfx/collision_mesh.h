#pragma once

#include "platform/gfx/mesh.h"
#include "platform/scene/node.h"

namespace marivex {

// The mesh a node's trigger volume is shaped from, as authored objects carry it. Trigger volumes
// themselves are boxes and spheres (platform/scene/collider.h); whoever builds one takes its size
// from this mesh's bounds. Made with node.Add<CollisionMesh>().
class CollisionMesh {
 public:
  explicit CollisionMesh(Node& node) : node_(&node) {}

  Node& node() const { return *node_; }
  const MeshPtr& mesh() const { return mesh_; }
  void SetMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }

 private:
  Node* node_;
  MeshPtr mesh_;
};

}  // namespace marivex
