/*
 * Keeps a material's properties in a map from name to a slot tagged with its kind. The setters go
 * through Slot, which finds or creates the entry and advances the version, and then overwrite it.
 * The getters go through Find, which does not insert, and check the tag before they read. Colours
 * take the vector path, so both share one representation.
 */
#include "engine/render/Material.h"

#include <utility>

#include "engine/render/Texture.h"

namespace dl {

Material::Material(std::string shaderName) : shader_(std::move(shaderName)) {
  if (shader_ == "Standard") SetColor("_Color", Color::white());
}

// enable_shared_from_this must not be copied: a copy is a new, unshared instance.
Material::Material(const Material& other)
    : std::enable_shared_from_this<Material>(),
      name(other.name),
      shader_(other.shader_),
      properties_(other.properties_) {}

Material& Material::operator=(const Material& other) {
  if (this != &other) {
    name = other.name;
    shader_ = other.shader_;
    properties_ = other.properties_;
    // The target goes on from its own count instead of taking the other's: with both at 3 it
    // becomes 4, so a reader comparing versions still notices the new contents.
    ++version_;
  }
  return *this;
}

std::shared_ptr<Material> Material::WithColor(const Color& c) {
  auto m = std::make_shared<Material>("Standard");
  m->SetColor(c);
  return m;
}

Material::Property& Material::Slot(std::string_view property) {
  // Counts a change before the caller has written anything, even if the same value is then stored,
  // so only setters should call this.
  ++version_;
  auto it = properties_.find(property);
  // The std::string key is built only for a new name; the lookup above compares the string_view
  // directly.
  if (it == properties_.end()) it = properties_.emplace(std::string(property), Property{}).first;
  return it->second;
}

const Material::Property* Material::Find(std::string_view property) const {
  auto it = properties_.find(property);
  return it == properties_.end() ? nullptr : &it->second;
}

bool Material::HasProperty(std::string_view property) const { return Find(property) != nullptr; }

void Material::SetFloat(std::string_view property, float value) {
  Property& p = Slot(property);
  // Clears what another kind left behind, such as a texture reference that a float slot would
  // otherwise keep alive.
  p = Property{};
  p.kind = PropertyKind::Float;
  p.number = value;
}
float Material::GetFloat(std::string_view property) const {
  const Property* p = Find(property);
  if (!p) return 0.0f;
  if (p->kind == PropertyKind::Float) return p->number;
  if (p->kind == PropertyKind::Int) return static_cast<float>(p->integer);
  return 0.0f;
}

void Material::SetInt(std::string_view property, int value) {
  Property& p = Slot(property);
  p = Property{};
  p.kind = PropertyKind::Int;
  p.integer = value;
  p.number = static_cast<float>(value);
}
int Material::GetInt(std::string_view property) const {
  const Property* p = Find(property);
  if (!p) return 0;
  if (p->kind == PropertyKind::Int) return p->integer;
  // Casting a float beyond int's range is undefined behaviour in C++, hence the helper instead of
  // a static_cast.
  if (p->kind == PropertyKind::Float) return Mathf::ToIntClamped(p->number);
  return 0;
}

void Material::SetColor(std::string_view property, const Color& c) { SetVector(property, {c.r, c.g, c.b, c.a}); }
Color Material::GetColor(std::string_view property) const {
  const Property* p = Find(property);
  if (!p || p->kind != PropertyKind::Vector) return Color::clear();
  return {p->vector.x, p->vector.y, p->vector.z, p->vector.w};
}

void Material::SetVector(std::string_view property, const Vector4& value) {
  Property& p = Slot(property);
  p = Property{};
  p.kind = PropertyKind::Vector;
  p.vector = value;
}
Vector4 Material::GetVector(std::string_view property) const {
  const Property* p = Find(property);
  if (!p || p->kind != PropertyKind::Vector) return {};
  return p->vector;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
  Property& p = Slot(property);
  p = Property{};
  p.kind = PropertyKind::Texture;
  // A null texture still occupies the slot, so HasProperty is true afterwards.
  p.texture = std::move(texture);
}
std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
  const Property* p = Find(property);
  if (!p || p->kind != PropertyKind::Texture) return nullptr;
  return p->texture;
}

}  // namespace dl
