// GlProgram: a linked GLSL program with its active uniforms looked up once, by name. Compile and link
// errors come back as text (the shader log) instead of aborting, so a bad effect shader degrades to the
// pass-through copy with one log line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dl::window {

class GlProgram {
 public:
  struct Uniform {
    std::string name;  // without a trailing "[0]"
    int location = -1;
    unsigned type = 0;  // GL_FLOAT, GL_INT, GL_FLOAT_VEC4, GL_SAMPLER_2D ...
    int size = 1;
  };

  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  GlProgram(GlProgram&& o) noexcept;
  GlProgram& operator=(GlProgram&& o) noexcept;

  /// Sources without a #version line: "#version 330 core" is prepended. Binds attribute locations
  /// 0 "aPosition", 1 "aNormal", 2 "aUv", 3 "aColor" before linking.
  bool Build(std::string_view vertex, std::string_view fragment, std::string& error);
  void Release();
  unsigned id() const { return id_; }
  /// -1 when the program has no such active uniform.
  int Location(std::string_view name) const;
  const std::vector<Uniform>& uniforms() const { return uniforms_; }

 private:
  unsigned id_ = 0;
  std::vector<Uniform> uniforms_;
};

}  // namespace dl::window
