// Material: a shader name plus named properties (float, int, colour, vector, texture) that the window's
// shaders read by name ("_Color", "_Blend", "_Texture1" ...). Materials are shared values
// (std::shared_ptr<Material>): renderers, render settings and image effects hold the same instance, so a
// change to a shared material shows on everything that uses it. Copying a Material makes an independent
// instance (MeshRenderer::material() does this once per renderer).
//  - A property exists once it has been set (or, for "_Color", when the shader is "Standard", which
//    every default material uses); HasProperty tells.
//  - Floats and ints share one slot kind: GetFloat of an int property gives it as a float and GetInt of
//    a float truncates towards zero. Colours and vectors share the other (four floats).
//  - Reading a missing property (or one of the other kind) gives 0 / clear / nullptr, no log: image
//    effects read optional properties every frame.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Math.h"

namespace dl {

class Texture;

class Material : public std::enable_shared_from_this<Material> {
 public:
  /// "Standard" starts with "_Color" white; other shaders start with no properties.
  explicit Material(std::string shaderName = "Standard");
  Material(const Material& other);
  Material& operator=(const Material& other);

  static std::shared_ptr<Material> Create(std::string shaderName = "Standard") {
    return std::make_shared<Material>(std::move(shaderName));
  }
  /// A "Standard" material of one colour.
  static std::shared_ptr<Material> WithColor(const Color& c);

  std::string name = "Material";
  const std::string& shader() const { return shader_; }
  void SetShader(std::string shaderName) { shader_ = std::move(shaderName); }

  bool HasProperty(std::string_view property) const;

  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;
  void SetInt(std::string_view property, int value);
  int GetInt(std::string_view property) const;
  void SetColor(std::string_view property, const Color& value);
  Color GetColor(std::string_view property) const;
  void SetVector(std::string_view property, const Vector4& value);
  Vector4 GetVector(std::string_view property) const;
  void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
  std::shared_ptr<Texture> GetTexture(std::string_view property) const;

  /// The "_Color" shortcut.
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }
  /// The "_MainTex" shortcut.
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

  /// Bumped by every change (the window re-uploads uniforms only when it moves).
  uint64_t version() const { return version_; }

  enum class PropertyKind { Float, Int, Vector, Texture };
  struct Property {
    PropertyKind kind = PropertyKind::Float;
    float number = 0;  // Float and Int (an Int is stored exactly as its value)
    int integer = 0;
    Vector4 vector;    // Vector (colours as r, g, b, a)
    std::shared_ptr<Texture> texture;
  };
  /// Every property by name, for the window and the dump.
  const std::map<std::string, Property, std::less<>>& properties() const { return properties_; }

 private:
  Property& Slot(std::string_view property);
  const Property* Find(std::string_view property) const;

  std::string shader_;
  std::map<std::string, Property, std::less<>> properties_;
  uint64_t version_ = 1;
};

}  // namespace dl
