#pragma once

// The one place that picks the OpenGL header: desktop GL 3.3 core by default, OpenGL ES 3.0 when
// the build asks for it. Mesa exports every entry point, so no loader is needed.
#ifdef MARIVEX_GLES
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES
#endif
#include <GL/glcorearb.h>
#endif

#include <cstddef>

namespace marivex {

// A byte offset into the bound buffer, in the pointer form the GL API takes it.
inline const void* GlBufferOffset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);
}

}  // namespace marivex
