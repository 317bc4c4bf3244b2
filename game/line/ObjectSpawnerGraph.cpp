// The line spawner's graph load: the pathfinding graph ships pre-built in the read-only data folder and is
// loaded into the scene's active PathGraph once, in the creation phase. Nothing is retried.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/nav/PathGraph.h"
#include "engine/platform/Application.h"
#include "engine/platform/Memory.h"
#include "engine/platform/WebRequest.h"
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
  Log::Info("Десериализация завершена");
  Log::Info("Граф успешно загружен: " + graphFiles);
}

}  // namespace dl
