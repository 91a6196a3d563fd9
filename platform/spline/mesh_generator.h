#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/spline/spline.h"

namespace marivex {

// Sweeps a rectangle along a stretch of a spline into a solid box mesh: top, bottom and two sides
// with outward normals (no end caps, so consecutive stretches join into one road). The settings
// follow the stages of the sweep: path input, rectangle cross-section, extrusion, volume mesh.
// The generator never rebuilds on its own; Refresh() does.
//
// The mesh is in the spline's space (the world). Its buffers belong to the generator and are
// reused: once a stretch of a given number of pieces has been built, rebuilding one of that many
// pieces or fewer allocates nothing. MeshVersion() grows with every rebuild so a renderer knows to
// upload again. Triangles are wound so that cross(p1 - p0, p2 - p0) points along the outward
// normal.
class MeshGenerator {
 public:
  struct PathInput {
    const Spline* spline = nullptr;
    int startControlPoint = 0;  // index of the control point the stretch starts at
    int endControlPoint = 1;    // index of the control point it ends at (after the start)
    // On: cross-sections are spaced evenly in world units through the spline's sample cache.
    // Off: they are spaced evenly in the spline parameter and measured chord by chord.
    bool useCache = true;
  };
  struct RectangleInput {
    float width = 1.0f;   // world units across
    float height = 1.0f;  // world units thick; the curve runs through the middle
  };
  struct ShapeExtrusion {
    // Pieces per kResolutionLength world units along the stretch; every stretch has at least one.
    // A density rather than a count per control point, so a stretch of points set far apart is
    // no coarser than one of points set close together.
    int resolution = 30;
  };
  static constexpr float kResolutionLength = 100.0f;
  // The mesh has one material slot, 0; these shape its texture coordinates.
  struct VolumeMesh {
    bool swapUV = false;         // store (V, U): V then runs along the texture's x axis
    float vOffset = 0.0f;        // added to V, to continue the texture of the stretch before
    float textureLength = 0.0f;  // world units per texture repeat along and across; 0 = width
  };

  explicit MeshGenerator(std::string name = {}) : name_(std::move(name)) {}

  PathInput pathInput;
  RectangleInput rectangle;
  ShapeExtrusion extrusion;
  VolumeMesh volume;

  const std::string& Name() const { return name_; }

  // Ready to build: a spline that is a curve, a rectangle of positive size and a resolution.
  bool IsInitialised() const;
  // Rebuilds the mesh. On bad settings it logs why, keeps the previous mesh and returns false.
  bool Refresh();

  const std::vector<glm::vec3>& Positions() const { return positions_; }
  const std::vector<glm::vec3>& Normals() const { return normals_; }
  const std::vector<glm::vec2>& Uvs() const { return uvs_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }
  // V (along the road, offset included) at the far end of the stretch, whether or not U and V are
  // swapped: the offset the next stretch needs is its fractional part.
  float EndV() const { return endV_; }
  std::uint64_t MeshVersion() const { return version_; }

 private:
  static constexpr int kVerticesPerRing = 8;  // two per face, four faces

  bool RangeIsValid() const;
  int PieceCount(float length) const;  // pieces of a stretch `length` world units long
  void WriteRing(int ring, const SplineFrame& frame, float v);
  void WriteIndices(int ringCount);

  std::string name_;
  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec2> uvs_;
  std::vector<std::uint32_t> indices_;
  int indexedRings_ = 0;
  float endV_ = 0.0f;
  std::uint64_t version_ = 0;
};

}  // namespace marivex
