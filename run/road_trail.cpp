/*
 * Spots a rebuilt section by its changed version, hands its saved shape to the trail, then saves
 * the new one.
 */
#include "run/road_trail.h"

namespace marivex {

void RoadTrail::Watch(const std::vector<MeshPtr>& sections) {
  watched_.clear();
  watched_.reserve(sections.size());
  for (const MeshPtr& section : sections) {
    Watched& watched = watched_.emplace_back();
    watched.section = section;
    CopyShape(*section, watched.previous);
    watched.version = section->version();
  }
}

void RoadTrail::Update() {
  for (Watched& watched : watched_) {
    if (watched.section->version() == watched.version) continue;
    // Copy this first: the next line overwrites the old shape. If several sections changed, the
    // last in the list wins.
    CopyShape(watched.previous, *mesh_);
    CopyShape(*watched.section, watched.previous);
    watched.version = watched.section->version();
  }
}

void RoadTrail::CopyShape(const Mesh& from, Mesh& to) {
  to.Assign(from.positions(), from.normals(), from.uvs(), from.indices());
}

}  // namespace marivex
