/*
 * Builds a linked program from two shader bodies, putting the opening lines for the current
 * context in front of each. A failure at any stage is logged and reported as false, and the
 * program held before stays in place until a new one has linked. Building and destroying both need
 * a current context.
 */
#include "platform/sdl/gl_shader.h"

#include <cstring>
#include <vector>

#include "platform/core/log.h"

namespace marivex {

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // The reported length includes the closing zero. Keeping at least one byte gives a valid,
  // terminated string even when the driver reports 0.
  std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
  if (isProgram)
    glGetProgramInfoLog(object, length, nullptr, text.data());
  else
    glGetShaderInfoLog(object, length, nullptr, text.data());
  return std::string(text.data());
}

// Returns 0 on failure, a name GL never gives to a shader, so the caller needs no separate flag.
GLuint Compile(GLenum stage, const std::string& source, std::string_view name) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return shader;
  log::Error(std::string("Shader ") + std::string(name) +
             (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
             " does not compile: " + InfoLog(shader, false));
  glDeleteShader(shader);
  return 0;
}

}  // namespace

bool CurrentContextIsGles() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // Without a version text the answer is false, which selects the desktop preamble.
  return version != nullptr && std::strstr(version, "OpenGL ES") != nullptr;
}

std::string ShaderPreamble(bool gles) {
  if (gles) return "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n";
  return "#version 330 core\n";
}

GlProgram::~GlProgram() {
  if (program_ != 0) glDeleteProgram(program_);
}

bool GlProgram::Build(std::string_view name, std::string_view vertexBody,
                      std::string_view fragmentBody) {
  const std::string preamble = ShaderPreamble(CurrentContextIsGles());
  const GLuint vertex = Compile(GL_VERTEX_SHADER, preamble + std::string(vertexBody), name);
  // Compiled even when the vertex stage has failed, so that one run logs the errors of both.
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, preamble + std::string(fragmentBody), name);
  if (vertex == 0 || fragment == 0) {
    if (vertex != 0) glDeleteShader(vertex);
    if (fragment != 0) glDeleteShader(fragment);
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // Deleting an attached shader only marks it; GL frees it once the program is deleted.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    log::Error("Shader " + std::string(name) + " does not link: " + InfoLog(program, true));
    glDeleteProgram(program);
    return false;
  }
  if (program_ != 0) glDeleteProgram(program_);
  program_ = program;
  return true;
}

}  // namespace marivex
