/*
 * Compiles two GLSL sources, links them and records the active uniforms, so later lookups search a
 * small list instead of asking the driver. A program object owns its GL id: moving hands the id
 * over and leaves 0 behind, and releasing deletes it. Building, releasing and destroying a built
 * program all need the GL context current.
 */
#include "app/window/GlProgram.h"

#include <utility>

#include "app/window/GlApi.h"

namespace dl::window {

namespace {

GLuint Compile(GLenum kind, std::string_view body, std::string& error) {
  const std::string src = "#version 330 core\n" + std::string(body);
  GLuint s = glCreateShader(kind);
  const char* text = src.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one NUL byte is kept, so an empty log still reads as an empty string.
    std::string log(static_cast<size_t>(len > 0 ? len : 1), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.c_str();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() { Release(); }

GlProgram::GlProgram(GlProgram&& o) noexcept : id_(std::exchange(o.id_, 0)), uniforms_(std::move(o.uniforms_)) {}

GlProgram& GlProgram::operator=(GlProgram&& o) noexcept {
  // Without this test a self-move would delete the program it is meant to keep.
  if (this != &o) {
    Release();
    id_ = std::exchange(o.id_, 0);
    uniforms_ = std::move(o.uniforms_);
  }
  return *this;
}

void GlProgram::Release() {
  if (id_) glDeleteProgram(id_);
  id_ = 0;
  uniforms_.clear();
}

bool GlProgram::Build(std::string_view vertex, std::string_view fragment, std::string& error) {
  // The old program goes first, so a failed build leaves id 0 and no uniforms, not the previous
  // shader.
  Release();
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  // Attribute locations take effect only at link time, so these calls must precede glLinkProgram.
  glBindAttribLocation(p, 0, "aPosition");
  glBindAttribLocation(p, 1, "aNormal");
  glBindAttribLocation(p, 2, "aUv");
  glBindAttribLocation(p, 3, "aColor");
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; GL frees them together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(len > 0 ? len : 1), '\0');
    glGetProgramInfoLog(p, len, nullptr, log.data());
    error = std::string("link: ") + log.c_str();
    glDeleteProgram(p);
    return false;
  }
  id_ = p;
  GLint count = 0;
  glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[256];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p, static_cast<GLuint>(i), sizeof name, &len, &size, &type, name);
    Uniform u;
    u.name.assign(name, static_cast<size_t>(len));
    // An array reported as "uFoo[0]" is stored as "uFoo". The location below is still asked for
    // with the full reported name.
    if (u.name.size() > 3 && u.name.ends_with("[0]")) u.name.resize(u.name.size() - 3);
    u.location = glGetUniformLocation(p, name);
    u.type = type;
    u.size = size;
    // Uniforms inside uniform blocks are active but have location -1, so they are left out.
    if (u.location >= 0) uniforms_.push_back(std::move(u));
  }
  return true;
}

int GlProgram::Location(std::string_view name) const {
  for (const Uniform& u : uniforms_)
    if (u.name == name) return u.location;
  return -1;
}

}  // namespace dl::window
