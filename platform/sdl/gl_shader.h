#pragma once

#include <string>
#include <string_view>

#include "platform/sdl/gl_api.h"

namespace marivex {

// Whether the current context is OpenGL ES (read from its version text). The shaders are written
// once, in the subset both dialects share, and only their first lines differ.
bool CurrentContextIsGles();

// The lines that open every shader for the context at hand: the version and, for ES, the default
// float precision.
std::string ShaderPreamble(bool gles);

// A linked vertex + fragment program. The bodies are written without a version line.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; on failure logs the driver's message naming `name` and returns false.
  bool Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody);

  GLuint id() const { return program_; }
  GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
  void Use() const { glUseProgram(program_); }

 private:
  GLuint program_ = 0;
};

}  // namespace marivex
