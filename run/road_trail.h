#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/mesh.h"

namespace marivex {

// The road just behind the ball. The road's sections are recycled to its head 0.2 s after each
// advance; a ball that stops within that time (a death, a tutorial stop) would otherwise leave
// the camera looking at where the road ends. The trail keeps the last shape a recycled section
// had until the next one is recycled, so there is always one more section behind.
//
// Once every watched section has been rebuilt at its largest size, keeping up allocates nothing.
class RoadTrail {
 public:
  RoadTrail() : mesh_(std::make_shared<Mesh>("RoadTrail")) {}

  // Starts watching the sections as they are now.
  void Watch(const std::vector<MeshPtr>& sections);
  // After a section was rebuilt, the trail takes the shape it had before.
  void Update();

  // Empty until a section has been rebuilt.
  const MeshPtr& mesh() const { return mesh_; }

 private:
  struct Watched {
    MeshPtr section;
    Mesh previous;  // the section's shape when last seen
    std::uint64_t version = 0;
  };
  static void CopyShape(const Mesh& from, Mesh& to);

  std::vector<Watched> watched_;
  MeshPtr mesh_;
};

}  // namespace marivex
