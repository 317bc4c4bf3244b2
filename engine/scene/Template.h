// Templates: named builders that make a fresh object tree. Instantiate runs the builder on a new root
// object (named after the template), then activates the tree. Live objects are never cloned.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace dl {

class SceneObject;

class Template {
 public:
  using Builder = std::function<void(SceneObject& root)>;
  Template(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}
  const std::string& name() const { return name_; }
  void Build(SceneObject& root) const {
    if (build_) build_(root);
  }

 private:
  std::string name_;
  Builder build_;
};

using TemplateRef = std::shared_ptr<const Template>;

inline TemplateRef MakeTemplate(std::string name, Template::Builder build) {
  return std::make_shared<const Template>(std::move(name), std::move(build));
}

}  // namespace dl
