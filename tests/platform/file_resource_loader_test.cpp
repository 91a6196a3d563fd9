#include "platform/files/file_resource_loader.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/gfx/collision_mesh.h"
#include "platform/gfx/particle_effect.h"
#include "platform/gfx/renderer.h"
#include "platform/scene/node_registry.h"

namespace marivex {
namespace {

namespace fs = std::filesystem;

// A quad of two triangles sharing an edge: four distinct corners.
constexpr const char* kQuadObj = R"(# quad
v -0.5 -0.5 0
v 0.5 -0.5 0
v 0.5 0.5 0
v -0.5 0.5 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 -1
f 1/1/1 2/2/1 3/3/1
f 1/1/1 3/3/1 4/4/1
)";

// Writes the lowest byte first, as WAV files need. For example 8000 is 0x1F40 and in 4 bytes
// becomes 40 1F 00 00. The size must not exceed 4, or the shift would go past the 32 bits of the
// value.
void PutLittleEndian(std::string& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A RIFF/WAVE file of 16-bit PCM with `channels` interleaved channels.
std::string WaveBytes(int channels, int sampleRate, const std::vector<std::int16_t>& samples) {
  const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
  std::string bytes = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8 is 36, plus the
  // samples. Three mono samples give dataSize 6, a RIFF size of 42 and a file of 50 bytes.
  PutLittleEndian(bytes, 36 + dataSize, 4);
  bytes += "WAVEfmt ";
  PutLittleEndian(bytes, 16, 4);
  PutLittleEndian(bytes, 1, 2);
  PutLittleEndian(bytes, static_cast<std::uint32_t>(channels), 2);
  PutLittleEndian(bytes, static_cast<std::uint32_t>(sampleRate), 4);
  // Bytes per second, then bytes per frame across all channels. Stereo at 8000 Hz gives 32000 and
  // 4.
  PutLittleEndian(bytes, static_cast<std::uint32_t>(sampleRate * channels * 2), 4);
  PutLittleEndian(bytes, static_cast<std::uint32_t>(channels * 2), 2);
  PutLittleEndian(bytes, 16, 2);
  bytes += "data";
  PutLittleEndian(bytes, dataSize, 4);
  for (const std::int16_t sample : samples) {
    // The cast keeps the bit pattern of a negative sample: -1000 is 0xFC18 and is written as 18
    // FC.
    PutLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
  }
  return bytes;
}

// Two content roots in a fresh temp folder ("content" looked at before "generated") and the log
// lines written while the test runs.
class FileResourceLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder's name depends only on the test's name, so files from a run that was cut short
    // could still be there.
    fs::remove_all(base_);
    fs::create_directories(content());
    fs::create_directories(generated());
    // The sink holds a pointer to this fixture, so TearDown must put the old one back before the
    // fixture is destroyed. Lines below error level are dropped.
    previousSink_ = log::SetSink([this](log::Level level, std::string_view line) {
      if (level == log::Level::Error) errors_.emplace_back(line);
    });
  }
  void TearDown() override {
    log::SetSink(previousSink_);
    fs::remove_all(base_);
  }

  fs::path content() const { return base_ / "content"; }
  fs::path generated() const { return base_ / "generated"; }

  // Binary mode keeps the bytes exact where text mode would change line ends, which matters for
  // WAV data. The stream closes within the statement, so the file can be loaded right away.
  static void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  // A 2 x 2 picture: red, green on the top row; blue, half-clear white below.
  static void WritePng(const fs::path& file) {
    fs::create_directories(file.parent_path());
    const std::uint8_t pixels[] = {255, 0, 0,   255, 0,   255, 0,   255,
                                   0,   0, 255, 255, 255, 255, 255, 128};
    // The last argument is the length of a row in bytes: 2 pixels of 4 channels are 8. The writer
    // returns 0 when it fails.
    ASSERT_NE(stbi_write_png(file.string().c_str(), 2, 2, 4, pixels, 8), 0);
  }

  // Loads `file` ("Meshes/Ball.obj") as the kind its top folder holds; true when it loads.
  bool LoadsByItsFolder(const std::string& file) {
    // Cuts at the last dot, so "Meshes/Ball.obj" becomes "Meshes/Ball", the form the loader takes.
    const std::string path = file.substr(0, file.rfind('.'));
    if (file.starts_with("Texture/")) return loader_.LoadTexture(path) != nullptr;
    if (file.starts_with("Meshes/")) return loader_.LoadMesh(path) != nullptr;
    if (file.starts_with("Sounds/")) return loader_.LoadAudioClip(path) != nullptr;
    if (file.starts_with("Materials/")) return loader_.LoadMaterial(path) != nullptr;
    if (file.starts_with("Prefabs/")) return loader_.LoadTemplate(path) != nullptr;
    // An unknown top folder looks like a failed load here, but it logs nothing, so callers that
    // also check errors_ still notice it.
    return false;
  }

  // A folder of its own per test, so suites may run side by side.
  const fs::path base_ =
      fs::temp_directory_path() /
      ("marivex_loader_" + std::to_string(::getpid()) + "_" +
       std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  // Must come after base_: members are initialised in order of declaration, and content() and
  // generated() read base_. The two folders do not exist yet at this point; SetUp makes them.
  FileResourceLoader loader_{{content(), generated()}};
  std::vector<std::string> errors_;

 private:
  log::Sink previousSink_;
};

TEST_F(FileResourceLoaderTest, ReadsPngIntoRgbaRowsFromTheTop) {
  WritePng(generated() / "Texture/Number/5.png");
  const TexturePtr texture = loader_.LoadTexture("Texture/Number/5");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->name, "Texture/Number/5");
  EXPECT_EQ(texture->width, 2);
  EXPECT_EQ(texture->height, 2);
  ASSERT_TRUE(texture->hasPixels());
  const std::vector<std::uint8_t> expected = {255, 0, 0,   255, 0,   255, 0,   255,
                                              0,   0, 255, 255, 255, 255, 255, 128};
  // The half-clear pixel keeps its colour at 255, so the colours are not multiplied by alpha while
  // loading.
  EXPECT_EQ(texture->rgba, expected);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(FileResourceLoaderTest, ReadsObjSharingCornersAndTurnsUvsToRunFromTheTop) {
  Write(content() / "Meshes/Quad.obj", kQuadObj);
  const MeshPtr mesh = loader_.LoadMesh("Meshes/Quad");
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->name(), "Meshes/Quad");
  // The two faces name six corners, but 1/1/1 and 3/3/1 occur twice. Equal position, uv and normal
  // triples become one vertex, which leaves four.
  EXPECT_EQ(mesh->vertexCount(), 4u);
  EXPECT_EQ(mesh->triangleCount(), 2u);
  ASSERT_EQ(mesh->uvs().size(), 4u);
  ASSERT_EQ(mesh->normals().size(), 4u);
  // The first corner sits at the bottom left: v = 0 in the file, the picture's last row here.
  EXPECT_EQ(mesh->positions()[0], glm::vec3(-0.5f, -0.5f, 0.0f));
  EXPECT_EQ(mesh->uvs()[0], glm::vec2(0.0f, 1.0f));
  // The third corner has v = 1 in the file, so 1 - v puts it on the picture's first row.
  EXPECT_EQ(mesh->uvs()[2], glm::vec2(1.0f, 0.0f));
  EXPECT_EQ(mesh->normals()[1], glm::vec3(0.0f, 0.0f, -1.0f));
  EXPECT_EQ(mesh->bounds().max, glm::vec3(0.5f, 0.5f, 0.0f));
}

TEST_F(FileResourceLoaderTest, ReadsObjWithoutUvsOrNormalsAndMakesPolygonsTriangles) {
  // One face of four corners has to come out as two triangles. Its corners have positions only,
  // and the missing uvs and normals must stay empty instead of being filled with made-up values.
  Write(content() / "Meshes/Square.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
  const MeshPtr mesh = loader_.LoadMesh("Meshes/Square");
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->triangleCount(), 2u);
  EXPECT_TRUE(mesh->uvs().empty());
  EXPECT_TRUE(mesh->normals().empty());
}

struct WaveCase {
  const char* label;
  int channels;
  std::vector<std::int16_t> interleaved;
  std::vector<std::int16_t> expectedMono;
};

TEST_F(FileResourceLoaderTest, ReadsWaveMonoAndMixesStereoToMono) {
  // Each stereo pair becomes its average: (1000 + 3000) / 2 = 2000, and 100 with -100 gives 0. The
  // pairs at either end of the range add up to more than 16 bits hold, as -32768 twice is -65536,
  // so the sum needs a wider type to come back as -32768.
  const WaveCase cases[] = {
      {"mono", 1, {0, 1000, -1000, 32767}, {0, 1000, -1000, 32767}},
      {"stereo",
       2,
       {1000, 3000, -32768, -32768, 32767, 32767, 100, -100},
       {2000, -32768, 32767, 0}},
  };
  for (const WaveCase& wave : cases) {
    SCOPED_TRACE(wave.label);
    const std::string path = std::string("Sounds/") + wave.label;
    Write(generated() / (path + ".wav"), WaveBytes(wave.channels, 8000, wave.interleaved));
    const AudioClipPtr clip = loader_.LoadAudioClip(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, path);
    EXPECT_EQ(clip->sampleRate, 8000);
    // Length counts frames, not single samples. The stereo case has 8 samples but 4 frames, so
    // both cases last 4 / 8000 s.
    EXPECT_FLOAT_EQ(clip->lengthSeconds, 4.0f / 8000.0f);
    EXPECT_EQ(clip->samples, wave.expectedMono);
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(FileResourceLoaderTest, ReadsMaterialWithItsShaderColourTexturesAndFloats) {
  // The texture is in the other root than the material, so the reference has to be looked up
  // through both roots.
  WritePng(generated() / "Texture/Skin/lava.png");
  Write(content() / "Materials/Ball/lava.json", R"({
    "shader": "Unlit", "color": [1, 0.5, 0.25, 1],
    "textures": {"_MainTex": "Texture/Skin/lava"}, "floats": {"_Glow": 0.75}})");
  const MaterialPtr material = loader_.LoadMaterial("Materials/Ball/lava");
  ASSERT_TRUE(material);
  EXPECT_EQ(material->shader(), "Unlit");
  EXPECT_EQ(material->name(), "Materials/Ball/lava");
  EXPECT_EQ(material->GetColor("_Color"), glm::vec4(1.0f, 0.5f, 0.25f, 1.0f));
  // Comparing the pointers shows that the material shares the loader's texture and has no copy of
  // its own.
  EXPECT_EQ(material->GetTexture("_MainTex"), loader_.LoadTexture("Texture/Skin/lava"));
  EXPECT_FLOAT_EQ(material->GetFloat("_Glow"), 0.75f);
  // One colour, one texture and one float. The shader is kept apart and does not count as a
  // property.
  EXPECT_EQ(material->properties().size(), 3u);
}

TEST_F(FileResourceLoaderTest, MaterialWithOnlyAShaderDeclaresNoProperties) {
  Write(content() / "Materials/Plain.json", R"({"shader": "Particle"})");
  const MaterialPtr material = loader_.LoadMaterial("Materials/Plain");
  ASSERT_TRUE(material);
  EXPECT_EQ(material->shader(), "Particle");
  EXPECT_FALSE(material->HasProperty("_Color"));
}

// Adds a template to the two roots, along with everything it refers to. The files are spread over
// both roots, so building it also exercises references from one root to the other.
class TemplateTest : public FileResourceLoaderTest {
 protected:
  void SetUp() override {
    // Has to run first, because it wipes the temp folder and would delete whatever was written
    // before it.
    FileResourceLoaderTest::SetUp();
    Write(generated() / "Meshes/Quad.obj", kQuadObj);
    WritePng(generated() / "Texture/Particle/Dot.png");
    Write(content() / "Materials/Dot.json",
          R"({"shader": "Particle", "textures": {"_MainTex": "Texture/Particle/Dot"}})");
    // The root has a mesh, a material and a collision mesh, and Sparks has a material with
    // particles. Deep has an empty particles object, so its effect runs on default settings, and
    // it sits under an inactive parent so that the start on activation can be seen.
    Write(content() / "Prefabs/Tail/comet.json", R"({
      "name": "comet", "tag": "Tail", "position": [0, -0.5, 0], "scale": [2, 2, 2],
      "mesh": "Meshes/Quad", "material": "Materials/Dot", "collisionMesh": "Meshes/Quad",
      "children": [
        {"name": "Sparks", "rotation": [90, 0, 0], "material": "Materials/Dot",
         "particles": {"loop": true, "duration": 1, "burstCount": 3, "maxParticles": 20,
                       "emissionRate": 30, "gravity": 40, "color": [1, 0.8, 0.2, 1],
                       "seed": 7}},
        {"name": "Hidden", "active": false,
         "children": [{"name": "Deep", "material": "Materials/Dot", "particles": {}}]}
      ]})");
  }
};

TEST_F(TemplateTest, BuildsTheNodeTreeWithItsComponents) {
  const auto tail = loader_.LoadTemplate("Prefabs/Tail/comet");
  ASSERT_TRUE(tail);
  EXPECT_EQ(tail->name(), "comet");
  NodeRegistry registry;
  Node& parent = registry.Create("Carrier");
  // This overload hangs the new tree under an existing node; the other one takes the registry and
  // needs no parent.
  Node& root = tail->Instantiate(parent);
  EXPECT_EQ(root.name(), "comet");
  EXPECT_EQ(root.tag(), "Tail");
  EXPECT_EQ(root.localPosition(), glm::vec3(0.0f, -0.5f, 0.0f));
  EXPECT_EQ(root.localScale(), glm::vec3(2.0f));
  ASSERT_TRUE(root.Get<Renderer>());
  EXPECT_EQ(root.Get<Renderer>()->mesh(), loader_.LoadMesh("Meshes/Quad"));
  EXPECT_EQ(root.Get<Renderer>()->material(), loader_.LoadMaterial("Materials/Dot"));
  ASSERT_TRUE(root.Get<CollisionMesh>());
  EXPECT_EQ(root.Get<CollisionMesh>()->mesh(), loader_.LoadMesh("Meshes/Quad"));

  Node* sparks = root.Find("Sparks");
  ASSERT_TRUE(sparks);
  // The file gives Sparks no tag, so this is the default.
  EXPECT_EQ(sparks->tag(), "Untagged");
  // Rotations in the file are in degrees, while the node holds a quaternion whose angle is in
  // radians. This compares the amount of turn and not the axis.
  EXPECT_NEAR(glm::angle(sparks->localRotation()), glm::radians(90.0f), 1e-5f);
  // A material next to particles goes to the effect; without a mesh there is no Renderer.
  EXPECT_FALSE(sparks->Get<Renderer>());
  const ParticleEffect* effect = sparks->Get<ParticleEffect>();
  ASSERT_TRUE(effect);
  EXPECT_TRUE(effect->settings().loop);
  EXPECT_EQ(effect->settings().maxParticles, 20);
  EXPECT_FLOAT_EQ(effect->settings().emissionRate, 30.0f);
  EXPECT_EQ(effect->settings().color, glm::vec4(1.0f, 0.8f, 0.2f, 1.0f));
  EXPECT_EQ(effect->settings().seed, 7u);
  EXPECT_EQ(effect->material(), loader_.LoadMaterial("Materials/Dot"));
  EXPECT_TRUE(effect->isPlaying()) << "a shown effect that plays on activation starts at once";

  Node* deep = root.Find("Hidden/Deep");
  ASSERT_TRUE(deep);
  EXPECT_FALSE(root.Find("Hidden")->activeSelf());
  // Deep is not switched off itself, but its parent is, and that alone must hold the effect back.
  // Activating the parent then starts it without any call to Deep.
  EXPECT_FALSE(deep->Get<ParticleEffect>()->isPlaying());
  root.Find("Hidden")->SetActive(true);
  EXPECT_TRUE(deep->Get<ParticleEffect>()->isPlaying());
}

TEST_F(TemplateTest, InstancesShareTheLoadedMeshesAndMaterials) {
  const auto tail = loader_.LoadTemplate("Prefabs/Tail/comet");
  ASSERT_TRUE(tail);
  NodeRegistry registry;
  Node& first = tail->Instantiate(registry);
  Node& second = tail->Instantiate(registry);
  EXPECT_NE(&first, &second);
  EXPECT_EQ(first.Get<Renderer>()->mesh(), second.Get<Renderer>()->mesh());
  EXPECT_EQ(first.Get<Renderer>()->material(), second.Get<Renderer>()->material());
  // Meshes and materials are shared, but each instance gets components of its own, so changing one
  // node's Renderer leaves the other node's alone.
  EXPECT_NE(first.Get<Renderer>(), second.Get<Renderer>());
}

TEST_F(FileResourceLoaderTest, CachesEveryKindByPath) {
  WritePng(generated() / "Texture/A.png");
  Write(generated() / "Meshes/A.obj", kQuadObj);
  Write(content() / "Materials/A.json", R"({"shader": "Standard"})");
  Write(content() / "Prefabs/A.json", R"({"name": "A"})");
  Write(generated() / "Sounds/A.wav", WaveBytes(1, 8000, {1, 2}));
  // These compare pointers, so two separately loaded objects with equal contents would fail. One
  // path is asked for twice for each of the five kinds.
  EXPECT_EQ(loader_.LoadTexture("Texture/A"), loader_.LoadTexture("Texture/A"));
  EXPECT_EQ(loader_.LoadMesh("Meshes/A"), loader_.LoadMesh("Meshes/A"));
  EXPECT_EQ(loader_.LoadMaterial("Materials/A"), loader_.LoadMaterial("Materials/A"));
  EXPECT_EQ(loader_.LoadTemplate("Prefabs/A"), loader_.LoadTemplate("Prefabs/A"));
  EXPECT_EQ(loader_.LoadAudioClip("Sounds/A"), loader_.LoadAudioClip("Sounds/A"));
  // A cached object stays even when its file goes away.
  fs::remove(generated() / "Texture/A.png");
  EXPECT_TRUE(loader_.LoadTexture("Texture/A"));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(FileResourceLoaderTest, LooksInTheRootsInOrder) {
  Write(content() / "Materials/Both.json", R"({"shader": "Unlit"})");
  Write(generated() / "Materials/Both.json", R"({"shader": "Road"})");
  Write(generated() / "Materials/Second.json", R"({"shader": "Particle"})");
  // Both roots have this file with different shaders, so the answer shows which root was used; the
  // content root is listed first and wins.
  EXPECT_EQ(loader_.LoadMaterial("Materials/Both")->shader(), "Unlit");
  EXPECT_EQ(loader_.LoadMaterial("Materials/Second")->shader(), "Particle");
  // Locate takes the extension separately and returns the full path of the file in the root that
  // has it, or an empty path when no root does.
  EXPECT_EQ(loader_.Locate("Materials/Second", ".json"), generated() / "Materials/Second.json");
  EXPECT_TRUE(loader_.Locate("Materials/None", ".json").empty());
}

TEST_F(FileResourceLoaderTest, RefusesUnsafePathsWithoutLookingOutsideTheRoots) {
  // A file the unsafe paths would reach if they were followed.
  WritePng(content().parent_path() / "outside.png");
  // This file exists so that the odd spellings of its path would load if they were tidied up
  // first. Their refusal is then due to their form and not to a missing file.
  WritePng(content() / "Texture/inside.png");
  // From the content root, the first two lead to outside.png one level up. The others have a
  // leading slash, an empty or "." segment, a backslash, no text at all or a control character.
  const char* const unsafe[] = {"../outside",
                                "Texture/../../outside",
                                "/Texture/inside",
                                "Texture//inside",
                                "Texture\\inside",
                                "./Texture/inside",
                                "",
                                "Texture/inside\n"};
  for (const char* path : unsafe) {
    SCOPED_TRACE(path);
    errors_.clear();
    EXPECT_FALSE(loader_.LoadTexture(path));
    ASSERT_EQ(errors_.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(errors_[0].rfind("Refused resource path: ", 0), 0u) << errors_[0];
    // The last path contains a line break, which must not reach the log as it is, or one entry
    // would spread over two lines.
    EXPECT_EQ(errors_[0].find('\n'), std::string::npos);
  }
  EXPECT_TRUE(loader_.LoadTexture("Texture/inside"));
}

TEST_F(FileResourceLoaderTest, MissingResourceGivesNullAndOneErrorNamingIt) {
  EXPECT_FALSE(loader_.LoadTexture("Texture/Road/none"));
  EXPECT_FALSE(loader_.LoadMesh("Meshes/none"));
  EXPECT_FALSE(loader_.LoadMaterial("Materials/none"));
  EXPECT_FALSE(loader_.LoadTemplate("Prefabs/none"));
  EXPECT_FALSE(loader_.LoadAudioClip("Sounds/none"));
  const std::vector<std::string> expected = {
      "Missing resource: Texture/Road/none", "Missing resource: Meshes/none",
      "Missing resource: Materials/none", "Missing resource: Prefabs/none",
      "Missing resource: Sounds/none"};
  // Comparing the whole list checks the order and also that each failed load logs exactly one
  // line.
  EXPECT_EQ(errors_, expected);
  // A file that appears later is found: failures are not cached.
  WritePng(generated() / "Texture/Road/none.png");
  EXPECT_TRUE(loader_.LoadTexture("Texture/Road/none"));
}

// The file name includes its extension; the test cuts it off to get the resource path. The reason
// is matched as a part of the error line, so the wording around it may change freely.
struct BrokenCase {
  const char* label;
  const char* file;  // under the content root
  std::string bytes;
  const char* reason;  // part of the error line
};

TEST_F(FileResourceLoaderTest, BrokenFileGivesNullAndAnErrorNamingItAndWhy) {
  WritePng(generated() / "Texture/Good.png");
  Write(generated() / "Meshes/Good.obj", kQuadObj);
  // Besides damaged bytes, the table covers well-formed JSON with wrong contents. Misspelt keys
  // such as "postion" must be refused, not ignored. The cut sound keeps 30 of its 50 bytes and so
  // ends inside the format chunk. The mesh with a bad index names vertex 9 where there are two.
  const BrokenCase cases[] = {
      {"texture", "Texture/Bad.png", "not a png", "not a picture"},
      {"empty texture", "Texture/Empty.png", "", "not a picture"},
      {"mesh index", "Meshes/Bad.obj", "v 0 0 0\nv 1 0 0\nf 1 2 9\n", "does not have"},
      {"mesh empty", "Meshes/Empty.obj", "# nothing\n", "no triangles"},
      {"sound", "Sounds/Bad.wav", "RIFF....WAVEjunk", "not a sound"},
      {"sound cut", "Sounds/Cut.wav", WaveBytes(1, 8000, {1, 2, 3}).substr(0, 30), "not a sound"},
      {"material json", "Materials/Bad.json", "{\"shader\": ", "parse error"},
      {"material shader", "Materials/Shader.json", R"({"shader": "Glass"})", "\"shader\" must"},
      {"material key", "Materials/Key.json", R"({"shader": "Unlit", "colour": [1,1,1,1]})",
       "unknown key \"colour\""},
      {"material colour", "Materials/Colour.json", R"({"shader": "Unlit", "color": [1, 1]})",
       "\"color\" must be an array of 4 numbers"},
      {"material texture", "Materials/Texture.json",
       R"({"shader": "Unlit", "textures": {"_MainTex": "Texture/None"}})",
       "texture \"_MainTex\" cannot be loaded"},
      {"template array", "Prefabs/Array.json", "[]", "must be an object"},
      {"template name", "Prefabs/Nameless.json", R"({"tag": "Player"})", "needs a \"name\""},
      {"template key", "Prefabs/Key.json", R"({"name": "A", "postion": [0, 0, 0]})",
       "unknown key \"postion\""},
      {"template mesh", "Prefabs/Mesh.json",
       R"({"name": "A", "children": [{"name": "B", "mesh": "Meshes/None"}]})",
       "in node \"B\": \"mesh\" Meshes/None cannot be loaded"},
      {"template scale", "Prefabs/Scale.json", R"({"name": "A", "scale": 2})",
       "\"scale\" must be an array of 3 numbers"},
      {"template material alone", "Prefabs/Alone.json",
       R"({"name": "A", "material": "Materials/Good"})", "needs a \"mesh\" or \"particles\""},
      {"template particles", "Prefabs/Particles.json", R"({"name": "A", "particles": {"loop": 1}})",
       "\"loop\" must be true or false"},
  };
  // Must exist before the loop: the template that has only a material should fail for its missing
  // mesh or particles, not because the material cannot be found.
  Write(content() / "Materials/Good.json", R"({"shader": "Unlit"})");
  for (const BrokenCase& broken : cases) {
    SCOPED_TRACE(broken.label);
    Write(content() / broken.file, broken.bytes);
    const std::string file(broken.file);
    const std::string path = file.substr(0, file.rfind('.'));
    // Cleared for each case so that the last line and the count belong to this file alone.
    errors_.clear();
    EXPECT_FALSE(LoadsByItsFolder(file));
    ASSERT_FALSE(errors_.empty());
    // A broken reference also reports the missing resource itself first.
    const std::string& line = errors_.back();
    // The path appears without its extension and the reason follows in brackets.
    EXPECT_EQ(line.rfind("Broken resource: " + path + " (", 0), 0u) << line;
    EXPECT_NE(line.find(broken.reason), std::string::npos) << line;
    // One line for the file itself and at most one for what it refers to. The template with the
    // missing mesh logs "Missing resource: Meshes/None" first and then its own line.
    EXPECT_LE(errors_.size(), 2u);
  }
}

// A folder under a resource's name is reported as a broken resource, naming the file.
TEST_F(FileResourceLoaderTest, AFolderInPlaceOfAFileIsABrokenResourceNamingIt) {
  const char* files[] = {"Texture/Dir.png", "Meshes/Dir.obj", "Sounds/Dir.wav",
                         "Materials/Dir.json", "Prefabs/Dir.json"};
  for (const char* name : files) {
    SCOPED_TRACE(name);
    const std::string file(name);
    // The folder bears the full file name, such as Dir.png, so a check that the path exists
    // succeeds. On some systems even opening it does, and the failure comes only at the first
    // read.
    fs::create_directories(content() / file);
    errors_.clear();
    EXPECT_FALSE(LoadsByItsFolder(file));
    // One line only: the name was found, so it must not be reported as missing too.
    ASSERT_EQ(errors_.size(), 1u);
    // The message has to give the full path with root and extension, because the resource path
    // alone does not show which root holds the folder.
    EXPECT_NE(errors_[0].find((content() / file).string()), std::string::npos) << errors_[0];
    EXPECT_NE(errors_[0].find("is a folder"), std::string::npos) << errors_[0];
  }
}

}  // namespace
}  // namespace marivex
