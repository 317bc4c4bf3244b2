/*
 * Ties cameras, mesh renderers and image effects to the engine's frame. Registration links each
 * renderer into a list hung on its transform's watch data, which is how a changed transform leads
 * back to its renderers when the late-update pass refreshes the grid. That pass turns cameras into
 * views, lets the grid decide, and only then calls handlers. OnRender gives each camera three
 * targets and reads the blits RecordBlit appended to learn where the picture ended up. blitCount_
 * goes back to zero at frame begin, before new blits are recorded.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace dl {

namespace {
template <class T>
void Add(std::vector<Ref<T>>& list, T& item) {
  // Linear search, so registering the same object twice leaves one entry and the creation order
  // intact.
  for (auto& r : list)
    if (r.get() == &item) return;
  list.emplace_back(&item);
}
template <class T>
void Remove(std::vector<Ref<T>>& list, T& item) {
  // Entries whose object is already gone are swept out along with item, and the rest keep their
  // order.
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<T>& r) { return !r || r.get() == &item; }),
             list.end());
}
bool Renders(const Camera& c) {
  return c.isActiveAndEnabled() && !c.IsPendingDestroy() && !c.gameObject().IsPendingDestroy();
}
}  // namespace

RenderSystem::RenderSystem() = default;
RenderSystem::~RenderSystem() = default;

void RenderSystem::Register(Camera& c) { Add(cameras_, c); }
void RenderSystem::Unregister(Camera& c) {
  Remove(cameras_, c);
  chains_.erase(std::remove_if(chains_.begin(), chains_.end(),
                               [&](const Chain& ch) { return !ch.camera || ch.camera.get() == &c; }),
                chains_.end());
}
void RenderSystem::Register(MeshRenderer& r) {
  // A non-negative index means already registered. Going on would add a second watch and link r
  // into a loop in the list below, and walks over it would not end.
  if (r.gridIndex_ >= 0) return;
  Add(renderers_, r);
  Transform& t = r.transform();
  t.AddWatch(Watcher::Render);
  // r becomes the head of the transform's list, so two renderers on one object chain as second,
  // first, null.
  r.nextOnTransform_ = static_cast<MeshRenderer*>(t.watchData(Watcher::Render));
  t.SetWatchData(Watcher::Render, &r);
  grid_.Add(r);
}

void RenderSystem::Unregister(MeshRenderer& r) {
  Remove(renderers_, r);
  if (r.gridIndex_ < 0) return;
  grid_.Remove(r);
  Transform& t = r.transform();
  t.RemoveWatch(Watcher::Render);
  auto* head = static_cast<MeshRenderer*>(t.watchData(Watcher::Render));
  if (head == &r) {
    t.SetWatchData(Watcher::Render, r.nextOnTransform_);
  } else {
    for (MeshRenderer* at = head; at; at = at->nextOnTransform_)
      if (at->nextOnTransform_ == &r) {
        at->nextOnTransform_ = r.nextOnTransform_;
        break;
      }
  }
  r.nextOnTransform_ = nullptr;
}

Camera* RenderSystem::MainCamera() const {
  for (const auto& ref : cameras_) {
    Camera* c = ref.get();
    if (c && Renders(*c) && c->gameObject().CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

void RenderSystem::GetCamerasInDepthOrder(std::vector<Camera*>& out) const {
  out.clear();
  for (const auto& ref : cameras_)
    if (Camera* c = ref.get(); c && Renders(*c)) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

// Only the count drops; the records stay allocated so RecordBlit can refill their strings.
void RenderSystem::OnFrameBegin() { blitCount_ = 0; }

void RenderSystem::OnSceneUnloading() { settings_ = RenderSettingsState{}; }

// ---- visibility ---------------------------------------------------------------

void RenderSystem::OnAfterLateUpdate() {
  if (Engine* e = Engine::TryCurrent()) {
    e->scene().TakeChanged(Watcher::Render, changed_);
    lastRefreshed_ = 0;
    for (Transform* t : changed_)
      for (auto* r = static_cast<MeshRenderer*>(t->watchData(Watcher::Render)); r; r = r->nextOnTransform_) {
        grid_.Refresh(*r);
        ++lastRefreshed_;
      }
  }
  GetCamerasInDepthOrder(viewCameras_);
  views_.clear();
  for (Camera* c : viewCameras_) views_.push_back({c->CalculateFrustumPlanes(), c->cullingMask});
  decided_.clear();
  grid_.Evaluate(views_, decided_);
  changes_.clear();
  // The grid returns raw pointers; wrapping them in Ref lets the loop below notice a renderer that
  // an earlier handler destroyed.
  for (auto& [r, visible] : decided_) changes_.emplace_back(Ref<MeshRenderer>(r), visible);
  // Handlers may switch renderers, objects and cameras: every state was decided before any of them runs.
  for (auto& [ref, visible] : changes_) {
    MeshRenderer* r = ref.get();
    if (!r || r->visible_ == visible) continue;
    // Set before the calls, so handlers on this object read the new state, while renderers later
    // in the list still show their old one.
    r->visible_ = visible;
    Dispatch(*r, visible);
  }
  changes_.clear();
}

void RenderSystem::Dispatch(MeshRenderer& r, bool visible) {
  const size_t start = targets_.size();  // Dispatch never nests, but keep the scratch list re-entrant
  // A snapshot, since a handler may change the component list; components added meanwhile get no
  // call for this change.
  for (const auto& c : r.gameObject().components()) targets_.emplace_back(c.get());
  const size_t end = targets_.size();
  for (size_t i = start; i < end; ++i) {
    Component* c = targets_[i].get();
    if (!c || c->IsPendingDestroy()) continue;
    if (!c->gameObject().activeInHierarchy()) break;  // a handler switched the object off
    if (visible) c->OnBecameVisible();
    else c->OnBecameInvisible();
  }
  targets_.resize(start);
}

// ---- image effects ------------------------------------------------------------

RenderSystem::Chain& RenderSystem::ChainFor(Camera& c) {
  // A chain is made at 1x1 when its camera first draws; OnRender then gives it the real size.
  for (Chain& ch : chains_)
    if (ch.camera.get() == &c) return ch;
  Chain ch;
  ch.camera = Ref<Camera>(&c);
  const std::string base = c.gameObject().name();
  ch.source = std::make_unique<RenderTexture>(1, 1, base + " image");
  ch.temp[0] = std::make_unique<RenderTexture>(1, 1, base + " effect A");
  ch.temp[1] = std::make_unique<RenderTexture>(1, 1, base + " effect B");
  chains_.push_back(std::move(ch));
  return chains_.back();
}

void RenderSystem::OnRender() {
  ++renderedFrames_;
  images_.clear();
  chains_.erase(std::remove_if(chains_.begin(), chains_.end(), [](const Chain& ch) { return !ch.camera; }),
                chains_.end());
  GetCamerasInDepthOrder(viewCameras_);
  // Handlers may add components or switch cameras: walk a snapshot and re-check as we go.
  renderOrder_.assign(viewCameras_.begin(), viewCameras_.end());
  for (const Ref<Camera>& camRef : renderOrder_) {
    Camera* cam = camRef.get();
    if (!cam || !Renders(*cam)) continue;
    Chain& ch = ChainFor(*cam);
    const int w = std::max(1, cam->pixelWidth()), h = std::max(1, cam->pixelHeight());
    // Resize drops pixels and bumps the version, so it runs only on a real size change.
    for (RenderTexture* t : {ch.source.get(), ch.temp[0].get(), ch.temp[1].get()})
      if (t->width() != w || t->height() != h) t->Resize(w, h);
    RenderTexture* current = ch.source.get();
    const int first = blitCount_;
    const size_t start = targets_.size();
    for (const auto& c : cam->gameObject().components()) targets_.emplace_back(c.get());
    const size_t end = targets_.size();
    for (size_t i = start; i < end; ++i) {
      Component* c = targets_[i].get();
      if (!c || c->IsPendingDestroy()) continue;
      if (!camRef || !Renders(*cam)) break;
      if (c->IsBehaviour() && !static_cast<Behaviour*>(c)->enabled()) continue;
      // The two temporaries alternate so that no effect is handed the same target to read and
      // write: with three blitting effects the image goes source, A, B, A.
      RenderTexture* dst = current == ch.temp[0].get() ? ch.temp[1].get() : ch.temp[0].get();
      const int before = blitCount_;
      c->OnRenderImage(*current, *dst);
      // Only a blit into dst made during this call advances the chain; blits to other targets are
      // recorded but leave current alone.
      for (int k = before; k < blitCount_; ++k)
        if (blits_[static_cast<size_t>(k)].destination == dst) {
          current = dst;
          break;
        }
    }
    targets_.resize(start);
    if (!camRef) continue;
    // The textures sit behind unique_ptr, so these pointers hold when chains_ grows for a later
    // camera.
    images_.push_back({cam, ch.source.get(), current, first, blitCount_ - first});
  }
  renderOrder_.clear();
}

std::shared_ptr<Material> RenderSystem::PrimitiveMaterial(PrimitiveType type, const Color& color) {
  MaterialKey key{static_cast<int>(type), {}};
  const float c[4] = {color.r, color.g, color.b, color.a};
  // The key holds the float bits, which order consistently even for NaN. Colours must match bit
  // for bit to share a material, so 0 and -0 differ.
  for (int i = 0; i < 4; ++i) std::memcpy(&key.rgba[i], &c[i], sizeof(float));
  std::weak_ptr<Material>& slot = primitiveMaterials_[key];
  if (auto m = slot.lock()) return m;
  // The first sweep comes at more than 128 entries. If 100 survive, the next waits for more than
  // 200, which spreads its cost over many insertions. slot is empty too at this point but must
  // stay, as it is filled below.
  if (primitiveMaterials_.size() > 2 * primitiveSweepAt_) {
    // Colours nobody draws any more leave, so a scene of ever new colours does not grow the list.
    std::erase_if(primitiveMaterials_, [&](const auto& e) { return e.second.expired() && &e.second != &slot; });
    primitiveSweepAt_ = std::max<size_t>(64, primitiveMaterials_.size());
  }
  auto m = Material::WithColor(color);
  m->name = PrimitiveTypeName(type);
  slot = m;
  return m;
}

void RenderSystem::RecordBlit(RenderTexture& source, RenderTexture& destination, Material* material, int pass) {
  if (static_cast<size_t>(blitCount_) >= blits_.size()) blits_.emplace_back();
  BlitRecord& b = blits_[static_cast<size_t>(blitCount_++)];
  b.source = &source;
  b.destination = &destination;
  b.sourceName.assign(source.name);
  b.destinationName.assign(destination.name);
  if (material) {
    b.shader.assign(material->shader());
    b.material = material->weak_from_this().lock();
  } else {
    b.shader.clear();
    b.material.reset();
  }
  b.pass = pass;
  b.frame = Time::frameCount();
}

}  // namespace dl
