// The line spawner's graph load: the pathfinding graph ships pre-built in the read-only data folder and is
// loaded into the scene's active PathGraph once, in the creation phase. Nothing is retried.
// From then on the spawner has the graph rebuilt where it places, shows and moves things (MarkGraph), with
// the filter the graph was baked through.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/nav/PathGraph.h"
#include "engine/platform/Application.h"
#include "engine/platform/Memory.h"
#include "engine/platform/WebRequest.h"
#include "engine/scene/SceneObject.h"
#include "game/line/LineGraph.h"
#include "game/line/ObjectSpawner.h"

namespace dl {

std::string ObjectSpawner::GraphUrl(std::string_view folder, std::string_view file) {
  std::string path = Application::CombinePath(folder, file);
  if (!path.starts_with("file://") && !path.starts_with("jar:file://")) path = "file://" + path;
  return path;
}

Routine ObjectSpawner::LoadGraphAsync() {
  const std::string path = GraphUrl(Application::streamingAssetsPath(), graphFiles);
  Log::Info("Загрузка графа из: " + path);
  std::shared_ptr<WebRequest> request = WebRequest::Get(path);
  co_await request->Wait();
  if (request->result() != WebRequest::Result::Success) {
    Log::Error("Ошибка загрузки: " + request->error());
    request.reset();
    co_return;
  }
  const std::vector<uint8_t> data = request->bytes();
  request.reset();

  PathGraph* graph = PathGraph::active.get();
  if (!graph) {
    Log::Error("Trevalis не найден!");
    co_return;
  }
  Log::Info(Format("Память до очистки: {0} байт", Memory::TotalAllocatedBytes()));
  graph->ClearGraphs();
  Log::Info(Format("Память после очистки: {0} байт", Memory::TotalAllocatedBytes()));
  // A bad file is reported by the graph itself (and leaves it cleared); it is not a success.
  if (!graph->DeserializeGraphs(data)) co_return;
  graph->updateFilter = LineGraphFilter(scene());
  graph->updateMaxSlope = LineGraphSettings().agentMaxSlope;
  graph->updateMinRegionArea = LineGraphSettings().minRegionArea;
  // Whatever was placed before the graph came is not in it.
  for (const Ref<SceneObject>& placed : spawnedObjects)
    if (placed) graph->UpdateGraphsFor(*placed);
  Log::Info("Десериализация завершена");
  Log::Info("Граф успешно загружен: " + graphFiles);
}

void ObjectSpawner::MarkGraph(const SceneObject& tree) {
  if (PathGraph* graph = PathGraph::active.get()) graph->UpdateGraphsFor(tree);
}

}  // namespace dl
