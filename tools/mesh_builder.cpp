/*
 * Builds balls, boxes, prisms and ribbons as indexed triangles and writes them out as OBJ text.
 * The shape functions append corners with AddVertex first and join them by index afterwards,
 * because AddTriangle reads the stored positions and normals to choose the winding. A wrong normal
 * therefore turns a face inside out, whatever order its corners are named in. Shapes that share
 * corners by grid arithmetic start from the current vertex count, so several shapes can go into
 * one mesh.
 */
#include "tools/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>

#include "platform/core/log.h"

namespace marivex::tools {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The point of a sphere at u around (0 at -z) and v down from the top pole.
glm::vec3 SpherePoint(float u, float v) {
  // The signs make u run from -z towards -x: at v = 0.5, u = 0 gives (0, 0, -1) and u = 0.25 gives
  // (-1, 0, 0).
  const float polar = v * kPi;
  const float around = u * 2.0f * kPi;
  return {-std::sin(polar) * std::sin(around), std::cos(polar),
          -std::sin(polar) * std::cos(around)};
}

// Grid positions along one edge of a rounded box face: `bandSteps` rows across each rounded band,
// none over the flat middle. The normals are those of the round, so even one row per band shades
// as a curve; a wide round shows its outline and needs more.
std::vector<float> EdgeSteps(float half, float radius, int bandSteps) {
  // One step still yields two positions, the inner ends of both bands. When the radius equals
  // `half` they coincide, and AddTriangle drops the empty quads between them.
  constexpr int kMiddleSteps = 1;  // the flat middle of a face needs no inner rows
  if (radius <= 0.0f) return {-half, half};
  std::vector<float> steps;
  // The cosine crowds the rows towards the outer edge. With half 0.5, radius 0.3 and two band
  // steps the positions are -0.5, -0.412, -0.2, 0.2, 0.412 and 0.5.
  for (int i = 0; i < bandSteps; ++i) {
    steps.push_back(-half + radius * (1.0f - std::cos(0.5f * kPi * static_cast<float>(i) /
                                                      static_cast<float>(bandSteps))));
  }
  for (int i = 0; i <= kMiddleSteps; ++i) {
    steps.push_back(-half + radius +
                    (2.0f * (half - radius)) * static_cast<float>(i) / kMiddleSteps);
  }
  for (int i = bandSteps - 1; i >= 0; --i) {
    steps.push_back(half - radius * (1.0f - std::cos(0.5f * kPi * static_cast<float>(i) /
                                                     static_cast<float>(bandSteps))));
  }
  return steps;
}

struct BoxFace {
  glm::vec3 normal;
  glm::vec3 right;  // picture x, seen from outside
  glm::vec3 up;     // picture -y
};

// Right and up suit a space with x right, y up and z away from the viewer, so the -z face has +x
// on its right. The picture's top lies towards +z on the top face and towards -z on the bottom
// one.
constexpr BoxFace kBoxFaces[] = {
    {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
};

// Lays a grid over the sharp-edged face, then pulls each point onto the rounded surface.
// Neighbouring faces start from the same points along their common edge and pull them to the same
// place with the same normal, so the round closes without a gap and shades smoothly across the
// join.
void AddBoxFace(MeshBuilder& mesh, const BoxFace& face, glm::vec3 half, float radius,
                int bandSteps) {
  // The axes are unit vectors along x, y or z, so the dot product with the absolute axis just
  // picks the matching half size.
  const float halfRight = glm::dot(glm::abs(face.right), half);
  const float halfUp = glm::dot(glm::abs(face.up), half);
  const float depth = glm::dot(glm::abs(face.normal), half);
  const std::vector<float> across = EdgeSteps(halfRight, radius, bandSteps);
  const std::vector<float> down = EdgeSteps(halfUp, radius, bandSteps);
  const glm::vec3 inner = half - glm::vec3(radius);
  const auto first = static_cast<std::uint32_t>(mesh.vertexCount());
  for (const float y : down) {
    for (const float x : across) {
      const glm::vec3 flat = face.normal * depth + face.right * x + face.up * y;
      // The nearest point of the box shrunk by the radius. Over the flat middle the offset from it
      // is straight along the face normal; in a band it leans outwards, up to 45 degrees along an
      // edge between two faces.
      const glm::vec3 core = glm::clamp(flat, -inner, inner);
      const glm::vec3 out = flat - core;
      // With radius 0 the core is the point itself and the offset vanishes, so the face normal
      // stands in for a direction that cannot be normalised.
      const glm::vec3 normal = glm::length(out) > 1e-6f ? glm::normalize(out) : face.normal;
      // Taken from the flat grid rather than the rounded position, so the picture reaches 0 and 1
      // exactly at the face's borders.
      const glm::vec2 uv(0.5f + 0.5f * x / halfRight, 0.5f - 0.5f * y / halfUp);
      mesh.AddVertex(radius > 0.0f ? core + normal * radius : flat, normal, uv);
    }
  }
  const auto columns = static_cast<std::uint32_t>(across.size());
  for (std::uint32_t row = 0; row + 1 < down.size(); ++row) {
    for (std::uint32_t column = 0; column + 1 < columns; ++column) {
      const std::uint32_t corner = first + row * columns + column;
      mesh.AddQuad(corner, corner + 1, corner + columns + 1, corner + columns);
    }
  }
}

}  // namespace

// The three arrays grow together, which lets one index stand for position, normal and texture
// coordinate. The normal may have any length except zero.
std::uint32_t MeshBuilder::AddVertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
  positions_.push_back(position);
  normals_.push_back(glm::normalize(normal));
  uvs_.push_back(uv);
  return static_cast<std::uint32_t>(positions_.size() - 1);
}

void MeshBuilder::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  // The length of this cross product is twice the triangle's area, so the limit below is in
  // squared mesh units.
  const glm::vec3 facing = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
  // A sliver at a sphere's pole has no area; it draws nothing either way.
  if (glm::length(facing) < 1e-6f) return;
  const glm::vec3 normal = normals_[a] + normals_[b] + normals_[c];
  // Exchanging two corners reverses the winding. Callers may thus list corners in either
  // direction, but the normals must already point to the visible side.
  if (glm::dot(facing, normal) < 0.0f) std::swap(b, c);
  indices_.insert(indices_.end(), {a, b, c});
}

// Splits along the diagonal from a to c. Each half is wound and tested for area separately, so a
// quad with two corners at a pole keeps its one real triangle.
void MeshBuilder::AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
}

// `comment` must be a single line, since only its start is marked as a comment in the file.
bool MeshBuilder::WriteObj(const std::string& path, const std::string& comment) const {
  std::ofstream file(path, std::ios::trunc);
  file << "# " << comment << "\n";
  char line[128];
  for (const glm::vec3& p : positions_) {
    std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n", p.x, p.y, p.z);
    file << line;
  }
  for (const glm::vec2& uv : uvs_) {
    std::snprintf(line, sizeof line, "vt %.6f %.6f\n", uv.x, 1.0f - uv.y);
    file << line;
  }
  for (const glm::vec3& n : normals_) {
    std::snprintf(line, sizeof line, "vn %.6f %.6f %.6f\n", n.x, n.y, n.z);
    file << line;
  }
  for (std::size_t i = 0; i < indices_.size(); i += 3) {
    file << "f";
    for (std::size_t k = 0; k < 3; ++k) {
      // OBJ counts from 1, and the same number serves all three lists because they were written in
      // the same order.
      const std::uint32_t index = indices_[i + k] + 1;
      file << ' ' << index << '/' << index << '/' << index;
    }
    file << "\n";
  }
  // A stream that failed to open stays failed and ignores the writes, so it needs no test before
  // this one.
  if (!file) {
    log::Error("cannot write mesh " + path);
    return false;
  }
  return true;
}

// `segments` and `rings` must be at least 1. The first and last columns lie in the same place but
// carry u = 0 and u = 1; sharing them would squeeze the whole picture backwards into the last
// segment. With 20 segments and 10 rings that makes 21 * 11 = 231 vertices.
void AddUvSphere(MeshBuilder& mesh, float radius, int segments, int rings) {
  const auto first = static_cast<std::uint32_t>(mesh.vertexCount());
  for (int ring = 0; ring <= rings; ++ring) {
    for (int segment = 0; segment <= segments; ++segment) {
      const glm::vec2 uv(static_cast<float>(segment) / static_cast<float>(segments),
                         static_cast<float>(ring) / static_cast<float>(rings));
      const glm::vec3 direction = SpherePoint(uv.x, uv.y);
      mesh.AddVertex(direction * radius, direction, uv);
    }
  }
  const auto columns = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t ring = 0; ring < static_cast<std::uint32_t>(rings); ++ring) {
    for (std::uint32_t segment = 0; segment < static_cast<std::uint32_t>(segments); ++segment) {
      const std::uint32_t corner = first + ring * columns + segment;
      mesh.AddQuad(corner, corner + 1, corner + columns + 1, corner + columns);
    }
  }
}

// No corner is shared, because a shared vertex could hold only one normal and the facets would
// blend.
void AddFacetedSphere(MeshBuilder& mesh, float radius, int segments, int rings) {
  const auto at = [&](int segment, int ring) {
    return glm::vec2(static_cast<float>(segment) / static_cast<float>(segments),
                     static_cast<float>(ring) / static_cast<float>(rings));
  };
  const auto addFacet = [&](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    const glm::vec3 pa = SpherePoint(a.x, a.y) * radius;
    const glm::vec3 pb = SpherePoint(b.x, b.y) * radius;
    const glm::vec3 pc = SpherePoint(c.x, c.y) * radius;
    // The direction from the centre through the middle of the facet, which always points outwards
    // and serves all three corners.
    const glm::vec3 normal = glm::normalize(pa + pb + pc);
    // The order in which the arguments are evaluated does not matter, as each call returns its own
    // corner's index. At the poles the triangle may be dropped while its three vertices stay,
    // unused.
    mesh.AddTriangle(mesh.AddVertex(pa, normal, a), mesh.AddVertex(pb, normal, b),
                     mesh.AddVertex(pc, normal, c));
  };
  for (int ring = 0; ring < rings; ++ring) {
    for (int segment = 0; segment < segments; ++segment) {
      addFacet(at(segment, ring), at(segment + 1, ring), at(segment + 1, ring + 1));
      addFacet(at(segment, ring), at(segment + 1, ring + 1), at(segment, ring + 1));
    }
  }
}

void AddRoundedBox(MeshBuilder& mesh, glm::vec3 size, float cornerRadius, int bandSteps) {
  const glm::vec3 half = 0.5f * size;
  // A radius beyond the smallest half size would make the shrunken inner box negative and its
  // clamp bounds cross.
  const float radius = std::clamp(cornerRadius, 0.0f, std::min({half.x, half.y, half.z}));
  // Without at least one band row the faces of a rounded box would stop short of their edges and
  // leave gaps.
  const int steps = std::max(bandSteps, 1);
  for (const BoxFace& face : kBoxFaces) AddBoxFace(mesh, face, half, radius, steps);
}

// Neighbouring outline points must differ, as a side's normal comes from the edge between them. A
// clockwise outline would turn the sides inwards. Caps and sides have separate vertices, which
// keeps the rim sharp.
void AddConvexPrism(MeshBuilder& mesh, const std::vector<glm::vec2>& outline, float depth,
                    glm::vec2 extentMin, glm::vec2 extentMax) {
  const float half = 0.5f * depth;
  const glm::vec2 extent = extentMax - extentMin;
  for (const float side : {-1.0f, 1.0f}) {
    const glm::vec3 normal(0.0f, 0.0f, side);
    std::vector<std::uint32_t> cap;
    for (const glm::vec2 point : outline) {
      glm::vec2 uv((point.x - extentMin.x) / extent.x, (extentMax.y - point.y) / extent.y);
      if (side > 0.0f) uv.x = 1.0f - uv.x;  // the back face seen from behind
      cap.push_back(mesh.AddVertex(glm::vec3(point, side * half), normal, uv));
    }
    // A fan from the first point covers the outline only while it is convex; other shapes must be
    // split into convex pieces first.
    for (std::size_t i = 1; i + 1 < cap.size(); ++i) mesh.AddTriangle(cap[0], cap[i], cap[i + 1]);
  }
  float perimeter = 0.0f;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const glm::vec2 from = outline[i];
    const glm::vec2 to = outline[(i + 1) % outline.size()];
    const glm::vec2 edge = to - from;
    const glm::vec3 normal(edge.y, -edge.x, 0.0f);  // outward for a counter-clockwise outline
    // Measured against the perimeter of the bounds, so u grows evenly with length but need not
    // reach 1: a circle of radius 0.5 in a 1 x 1 extent ends near 3.14 / 4 = 0.79.
    const float u0 = perimeter / (2.0f * (extent.x + extent.y));
    perimeter += glm::length(edge);
    const float u1 = perimeter / (2.0f * (extent.x + extent.y));
    mesh.AddQuad(mesh.AddVertex(glm::vec3(from, -half), normal, {u0, 0.0f}),
                 mesh.AddVertex(glm::vec3(to, -half), normal, {u1, 0.0f}),
                 mesh.AddVertex(glm::vec3(to, half), normal, {u1, 1.0f}),
                 mesh.AddVertex(glm::vec3(from, half), normal, {u0, 1.0f}));
  }
}

// Needs at least one segment. Each row adds a left and a right vertex that the quads on both sides
// share. From width 0.8 to 0.1 over length 6, the halfway row lies at z = -3 with a half width of
// 0.225.
void AddRibbon(MeshBuilder& mesh, float length, float startWidth, float endWidth, int segments) {
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  const auto first = static_cast<std::uint32_t>(mesh.vertexCount());
  for (int i = 0; i <= segments; ++i) {
    const float v = static_cast<float>(i) / static_cast<float>(segments);
    const float halfWidth = 0.5f * (startWidth + (endWidth - startWidth) * v);
    mesh.AddVertex({-halfWidth, 0.0f, -length * v}, up, {0.0f, v});
    mesh.AddVertex({halfWidth, 0.0f, -length * v}, up, {1.0f, v});
  }
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
    const std::uint32_t corner = first + 2 * i;
    // Left and right of this row, then right and left of the next, which goes around the quad
    // instead of crossing it.
    mesh.AddQuad(corner, corner + 1, corner + 3, corner + 2);
  }
}

void AddFrontQuad(MeshBuilder& mesh, float size, float z) {
  const float half = 0.5f * size;
  const glm::vec3 normal(0.0f, 0.0f, -1.0f);
  mesh.AddQuad(mesh.AddVertex({-half, half, z}, normal, {0.0f, 0.0f}),
               mesh.AddVertex({half, half, z}, normal, {1.0f, 0.0f}),
               mesh.AddVertex({half, -half, z}, normal, {1.0f, 1.0f}),
               mesh.AddVertex({-half, -half, z}, normal, {0.0f, 1.0f}));
}

}  // namespace marivex::tools
