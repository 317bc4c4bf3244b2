/*
 * Reports the owning object to its scene on creation, on destruction and after a SetMesh call.
 */
#include "engine/render/MeshFilter.h"

#include "engine/scene/Scene.h"

namespace dl {

void MeshFilter::SetMesh(std::shared_ptr<const Mesh> m) {
  mesh = std::move(m);
  scene().NoteChanged(gameObject());
}

void MeshFilter::OnCreate() { scene().NoteChanged(gameObject()); }
void MeshFilter::OnDestroy() { scene().NoteChanged(gameObject()); }

}  // namespace dl
