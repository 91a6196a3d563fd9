/*
 * Builds small meshes, textures and a complete scene in code, so that rendering can be exercised
 * without asset files. The mesh and texture functions return shared pointers, which AddRenderer
 * attaches to a node together with a material of its own. RunLikeScene puts these together in its
 * constructor: once it is built, the camera is placed, the obstacles carry their digits and the
 * particle burst is already under way. Its registry creates the nodes, and the plain pointers
 * beside it are shortcuts to the ones a user is likely to need.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include <glm/glm.hpp>

#include "platform/gfx/camera.h"
#include "platform/gfx/particle_effect.h"
#include "platform/gfx/renderer.h"
#include "platform/scene/node_registry.h"

namespace marivex::testing_scene {

// A picture of one colour, with a see-through border when `border` is above zero.
inline TexturePtr SolidTexture(glm::u8vec4 color, int side = 16, int border = 0) {
  auto texture = std::make_shared<Texture>();
  texture->width = texture->height = side;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // With side 16 and border 3, columns and rows 3 to 12 stay solid, a 10 by 10 square. A
      // border of half the side or more leaves nothing visible. The edge keeps its colour and
      // loses only alpha, so filtering across it brings in no foreign colour.
      const bool edge = x < border || y < border || x >= side - border || y >= side - border;
      texture->rgba.insert(texture->rgba.end(),
                           {color.r, color.g, color.b, edge ? std::uint8_t{0} : color.a});
    }
  }
  return texture;
}

inline TexturePtr CheckerTexture() {
  auto texture = std::make_shared<Texture>();
  texture->width = texture->height = 32;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Squares are 16 pixels wide, so the picture is two by two and tiles without a seam. The
      // blue channel gets 20 more, at most 245, which still fits a byte.
      const bool light = ((x / 16) + (y / 16)) % 2 == 0;
      const std::uint8_t value = light ? 225 : 150;
      texture->rgba.insert(texture->rgba.end(),
                           {value, value, static_cast<std::uint8_t>(value + 20), 255});
    }
  }
  return texture;
}

// A rectangle in the x-y plane facing -z (towards a camera behind it), `width` x `height`, its
// picture upright (texture coordinates count from the top of a picture).
inline MeshPtr QuadMesh(float width, float height, float uvRepeat = 1.0f) {
  auto mesh = std::make_shared<Mesh>("quad");
  const float w = width * 0.5f, h = height * 0.5f;
  // Corners run from bottom left to bottom right, top right and top left. The bottom ones get v =
  // uvRepeat and the top ones 0, so a repeat of 2 shows the picture twice in each direction.
  mesh->Set({{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}},
            {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}},
            {{0, uvRepeat}, {1, uvRepeat}, {1, 0}, {0, 0}}, {0, 2, 1, 0, 3, 2});
  return mesh;
}

// A flat road along +z from z = `start` on for `length`, `width` wide, facing up.
inline MeshPtr RoadMesh(float width, float length, float start = -60.0f) {
  auto mesh = std::make_shared<Mesh>("road");
  const float w = width * 0.5f;
  const float end = start + length;
  // The picture spans the width once and repeats length / width times along the road, which keeps
  // its squares square: a 60 by 600 road gets 10 repeats.
  mesh->Set({{-w, 0, start}, {w, 0, start}, {w, 0, end}, {-w, 0, end}},
            {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}},
            {{0, 0}, {1, 0}, {1, length / width}, {0, length / width}}, {0, 2, 1, 0, 3, 2});
  return mesh;
}

// A cube of edge 1 around the origin. Each face has four vertices of its own, 24 in all, because
// corners shared between faces could not hold a separate flat normal for each.
inline MeshPtr CubeMesh() {
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;
  for (int axis = 0; axis < 3; ++axis) {
    for (const float side : {-1.0f, 1.0f}) {
      glm::vec3 normal(0.0f), u(0.0f), v(0.0f);
      normal[axis] = side;
      // The other two axes follow in cyclic order and span the face. On the +x face u is y and v
      // is z, so corner (1, 0) lands at (0.5, 0.5, -0.5).
      u[(axis + 1) % 3] = 1.0f;
      v[(axis + 2) % 3] = 1.0f;
      // Taken before the corners are added, so the face's indices count from its own first vertex:
      // 0, 4, 8 and so on.
      const auto first = static_cast<std::uint32_t>(positions.size());
      for (const glm::vec2 corner :
           {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}) {
        positions.push_back(0.5f * normal + (corner.x - 0.5f) * u + (corner.y - 0.5f) * v);
        normals.push_back(normal);
        uvs.push_back(corner);
      }
      for (const std::uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(first + index);
    }
  }
  auto mesh = std::make_shared<Mesh>("cube");
  mesh->Set(positions, normals, uvs, indices);
  return mesh;
}

// A sphere of radius 0.5 around the origin, as a grid of rings + 1 rows by segments + 1 columns.
// Both arguments must be at least 1, since they are divisors. The defaults give 13 * 19 = 247
// vertices.
inline MeshPtr SphereMesh(int rings = 12, int segments = 18) {
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;
  for (int r = 0; r <= rings; ++r) {
    const float polar =
        std::numbers::pi_v<float> * static_cast<float>(r) / static_cast<float>(rings);
    // The last column repeats the position of the first with u = 1 instead of 0; without it the
    // final strip would squeeze the whole picture backwards.
    for (int s = 0; s <= segments; ++s) {
      const float around =
          2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(segments);
      const glm::vec3 n(std::sin(polar) * std::cos(around), std::cos(polar),
                        std::sin(polar) * std::sin(around));
      positions.push_back(0.5f * n);
      normals.push_back(n);
      uvs.emplace_back(static_cast<float>(s) / static_cast<float>(segments),
                       1.0f - static_cast<float>(r) / static_cast<float>(rings));
    }
  }
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      // b lies directly below a in the next row. With a stride of 19, row 1 and column 2 give a =
      // 21 and b = 40. At the poles one triangle of each cell has no area, which does no harm.
      const std::uint32_t a = r * stride + s, b = a + stride;
      indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
  auto mesh = std::make_shared<Mesh>("sphere");
  mesh->Set(positions, normals, uvs, indices);
  return mesh;
}

// Each call makes a new material, so a colour or texture set on one node does not reach another,
// while the mesh may be shared. The texture may be null when a property block supplies it.
inline Renderer& AddRenderer(Node& node, MeshPtr mesh, TexturePtr texture,
                             glm::vec4 color = glm::vec4(1.0f)) {
  auto material = std::make_shared<Material>("Standard", node.name());
  material->SetTexture("_MainTex", std::move(texture));
  material->SetColor("_Color", color);
  Renderer& renderer = node.Add<Renderer>();
  renderer.SetMesh(std::move(mesh));
  renderer.SetMaterial(std::move(material));
  return renderer;
}

// A run-like scene: a road, rows of three obstacles each showing one of ten digit pictures,
// a ball and a burst of particles, seen from behind and above like the game's camera.
struct RunLikeScene {
  static constexpr int kRows = 20;
  static constexpr int kDigits = 10;

  NodeRegistry registry;
  Camera* camera = nullptr;
  Node* ball = nullptr;
  ParticleEffect* burst = nullptr;
  MeshPtr roadMesh;
  std::vector<TexturePtr> digits;

  RunLikeScene() {
    Node& cameraNode = registry.Create("Camera");
    // The camera sits above and behind the scene; the road begins at z = -60, behind it, so its
    // near end stays out of view.
    cameraNode.SetPosition({0.0f, 14.0f, -26.0f});
    cameraNode.SetRotation(EulerDegrees({18.0f, 0.0f, 0.0f}));
    camera = &cameraNode.Add<Camera>();

    roadMesh = RoadMesh(60.0f, 600.0f);
    AddRenderer(registry.Create("Road"), roadMesh, CheckerTexture());

    for (int d = 0; d < kDigits; ++d) {
      // Runs from 0 to 0.9, so red rises and blue falls without leaving the range of a byte: digit
      // 5 gets red 155 and blue 150.
      const float hue = static_cast<float>(d) / kDigits;
      digits.push_back(SolidTexture({static_cast<std::uint8_t>(60 + 190 * hue), 40,
                                     static_cast<std::uint8_t>(250 - 200 * hue), 255},
                                    16, 3));
    }
    // One cube, one quad and one body texture serve all 60 obstacles.
    const MeshPtr cube = CubeMesh();
    const MeshPtr face = QuadMesh(8.0f, 6.0f);
    const TexturePtr body = SolidTexture({240, 240, 235, 255});
    for (int row = 0; row < kRows; ++row) {
      for (int lane = 0; lane < 3; ++lane) {
        Node& obstacle = registry.Create("Obstacle");
        // Lanes lie at x = -18, 0 and 18 and rows from z = 30 to 448, all on the road, which ends
        // at 540. At height 4 a box 8 tall stands exactly on it.
        obstacle.SetPosition({-18.0f + 18.0f * static_cast<float>(lane), 4.0f,
                              30.0f + 22.0f * static_cast<float>(row)});
        obstacle.SetLocalScale({12.0f, 8.0f, 3.0f});
        AddRenderer(obstacle, cube, body);
        Node& number = registry.Create("Number", &obstacle);
        // The cube's front is at -0.5; the extra 0.01, scaled by the parent's depth of 3, holds
        // the number 0.03 in front so the two surfaces do not fight for depth.
        number.SetLocalPosition({0.0f, 0.0f, -0.51f});
        // Undoes the parent's scale, so the quad keeps its 8 by 6 size on the 12 by 8 front.
        number.SetLocalScale({1.0f / 12.0f, 1.0f / 8.0f, 1.0f / 3.0f});
        Renderer& renderer = AddRenderer(number, face, nullptr);
        MaterialPropertyBlock block;
        // Digits follow each other along the lanes and wrap after ten: row 3, lane 1 is number 10
        // and shows digit 0.
        block.SetTexture("_MainTex", digits[static_cast<std::size_t>((row * 3 + lane) % kDigits)]);
        renderer.SetPropertyBlock(block);
      }
    }

    ball = &registry.Create("Ball");
    ball->SetPosition({0.0f, 3.0f, 6.0f});
    // Scaling the 0.5 radius by 6 makes it 3, equal to the ball's height, so it rests on the road.
    ball->SetLocalScale(glm::vec3(6.0f));
    AddRenderer(*ball, SphereMesh(), SolidTexture({255, 200, 40, 255}));

    Node& effectNode = registry.Create("Burst");
    effectNode.SetPosition({12.0f, 6.0f, 16.0f});
    ParticleSettings settings;
    settings.maxParticles = 48;
    // Equal to maxParticles, so the burst fills the pool exactly.
    settings.burstCount = 48;
    settings.startSpeed = 9.0f;
    settings.startSize = 1.6f;
    settings.lifetime = 1.5f;
    settings.color = {1.0f, 0.45f, 0.1f, 1.0f};
    burst = &effectNode.Add<ParticleEffect>(settings);
    burst->Play();
    // Moves the burst 0.3 seconds into its 1.5-second life, so the first picture shows particles
    // spread out and not bunched at their origin.
    burst->Advance(0.3f);
  }
};

}  // namespace marivex::testing_scene
