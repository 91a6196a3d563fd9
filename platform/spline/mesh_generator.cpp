/*
 * Sweeps a rectangle along part of a spline by placing rings of eight vertices and joining
 * neighbouring rings with triangles. Refresh() checks the settings before it touches a buffer,
 * turns the arc length into a ring count, then asks the spline for one frame per ring and has the
 * vertices written from it. Triangle indices depend on nothing but the ring count, so they are
 * rewritten only when that changes.
 */
#include "platform/spline/mesh_generator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace marivex {

namespace {

// One face of the cross-section: its two corners in frame coordinates (x right, y up, world units
// from the curve) and its outward normal in the same coordinates.
struct Face {
  glm::vec2 from;
  glm::vec2 to;
  glm::vec2 normal;
};

constexpr int kFaceCount = 4;

}  // namespace

bool MeshGenerator::IsInitialised() const {
  return pathInput.spline != nullptr && pathInput.spline->IsInitialised() &&
         rectangle.width > 0.0f && rectangle.height > 0.0f && extrusion.resolution >= 1;
}

int MeshGenerator::PieceCount(float length) const {
  // A stretch a hair longer than a round length is not given a piece of its own for the hair.
  constexpr float kSlack = 0.01f;
  // With resolution 30, a length of 10 gives 3 pieces, 10.02 gives 3.006 and still 3, and 10.1
  // gives 3.03 and so 4. The slack is a share of a piece, not world units.
  const float pieces = length * static_cast<float>(extrusion.resolution) / kResolutionLength;
  // A zero length still yields one piece, because Refresh() divides by the piece count.
  return std::max(1, static_cast<int>(std::ceil(pieces - kSlack)));
}

// Reads the spline without a null check, so it may run only after IsInitialised() has passed.
bool MeshGenerator::RangeIsValid() const {
  const int count = pathInput.spline->ControlPointCount();
  return pathInput.startControlPoint >= 0 &&
         pathInput.startControlPoint < pathInput.endControlPoint &&
         pathInput.endControlPoint < count;
}

bool MeshGenerator::Refresh() {
  if (!IsInitialised()) {
    log::Error("MeshGenerator " + name_ + ": not ready to build (spline, rectangle, resolution)");
    return false;
  }
  if (!RangeIsValid()) {
    log::Error("MeshGenerator " + name_ + ": control points " +
               std::to_string(pathInput.startControlPoint) + " to " +
               std::to_string(pathInput.endControlPoint) + " are not a stretch of the spline's " +
               std::to_string(pathInput.spline->ControlPointCount()));
    return false;
  }

  const Spline& spline = *pathInput.spline;
  const ControlPoint& start = spline.GetControlPoint(pathInput.startControlPoint);
  const ControlPoint& end = spline.GetControlPoint(pathInput.endControlPoint);
  // Each piece needs a ring at both ends: 3 pieces make 4 rings and 32 vertices.
  const int ringCount = PieceCount(end.Distance() - start.Distance()) + 1;
  const auto vertexCount = static_cast<std::size_t>(ringCount * kVerticesPerRing);
  positions_.resize(vertexCount);
  normals_.resize(vertexCount);
  uvs_.resize(vertexCount);
  if (indexedRings_ != ringCount) WriteIndices(ringCount);

  const float textureLength = volume.textureLength > 0.0f ? volume.textureLength : rectangle.width;
  const float last = static_cast<float>(ringCount - 1);
  float along = 0.0f;  // world units from the start of the stretch
  // Ring 0 lies on the start point, so the first chord measured from here is zero and V begins at
  // the offset.
  glm::vec3 previous = start.Position();
  for (int ring = 0; ring < ringCount; ++ring) {
    const float share = static_cast<float>(ring) / last;
    SplineFrame frame;
    if (pathInput.useCache) {
      along = (end.Distance() - start.Distance()) * share;
      frame = spline.FrameAtDistance(start.Distance() + along);
    } else {
      frame = spline.FrameAt(glm::mix(start.Parameter(), end.Parameter(), share));
      along += glm::distance(previous, frame.position);
      previous = frame.position;
    }
    // Overwritten for each ring, so the far end's V remains after the loop. A width of 4, no
    // texture length and a stretch of 10 end at the offset plus 2.5.
    endV_ = volume.vOffset + along / textureLength;
    WriteRing(ring, frame, endV_);
  }
  ++version_;
  return true;
}

// Ring vertices go face by face, corner `from` before `to`, so the very last vertex of the mesh
// sits on the far end of the stretch.
void MeshGenerator::WriteRing(int ring, const SplineFrame& frame, float v) {
  const float halfWidth = 0.5f * rectangle.width;
  const float halfHeight = 0.5f * rectangle.height;
  // Neighbouring faces repeat their common corner instead of sharing it, so each keeps a flat
  // normal and its own U starting at 0.
  const Face faces[kFaceCount] = {
      {{-halfWidth, halfHeight}, {halfWidth, halfHeight}, {0.0f, 1.0f}},     // top
      {{halfWidth, halfHeight}, {halfWidth, -halfHeight}, {1.0f, 0.0f}},     // right side
      {{halfWidth, -halfHeight}, {-halfWidth, -halfHeight}, {0.0f, -1.0f}},  // bottom
      {{-halfWidth, -halfHeight}, {-halfWidth, halfHeight}, {-1.0f, 0.0f}},  // left side
  };
  const float textureLength = volume.textureLength > 0.0f ? volume.textureLength : rectangle.width;
  const glm::vec3 right = frame.Right();
  std::size_t vertex = static_cast<std::size_t>(ring * kVerticesPerRing);
  for (const Face& face : faces) {
    const glm::vec3 normal = right * face.normal.x + frame.up * face.normal.y;
    const float faceWidth = glm::distance(face.from, face.to);
    for (const glm::vec2 corner : {face.from, face.to}) {
      const float u = corner == face.from ? 0.0f : faceWidth / textureLength;
      positions_[vertex] = frame.position + right * corner.x + frame.up * corner.y;
      normals_[vertex] = normal;
      uvs_[vertex] = volume.swapUV ? glm::vec2(v, u) : glm::vec2(u, v);
      ++vertex;
    }
  }
}

void MeshGenerator::WriteIndices(int ringCount) {
  indices_.clear();
  indices_.reserve(static_cast<std::size_t>((ringCount - 1) * kFaceCount * 6));
  for (int ring = 0; ring + 1 < ringCount; ++ring) {
    for (int face = 0; face < kFaceCount; ++face) {
      // Ring 1, face 2 gives 12 and 13, joined to 20 and 21 in the next ring. On the top face the
      // first triangle's edges run forward and right, and their cross product points up.
      const auto from = static_cast<std::uint32_t>(ring * kVerticesPerRing + face * 2);
      const std::uint32_t to = from + 1;
      const std::uint32_t nextFrom = from + kVerticesPerRing;
      const std::uint32_t nextTo = to + kVerticesPerRing;
      indices_.insert(indices_.end(), {from, nextFrom, to, to, nextFrom, nextTo});
    }
  }
  indexedRings_ = ringCount;
}

}  // namespace marivex
