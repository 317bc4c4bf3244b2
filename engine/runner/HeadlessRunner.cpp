#include "engine/runner/HeadlessRunner.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/runner/RunnerBindings.h"
#include "engine/scene/Engine.h"

namespace dl {

using nlohmann::json;

namespace {

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return true;
}

// Collects every log line while the runner runs, for the dump.
class RunnerLog : public LogSink {
 public:
  void Write(const LogLine& line) override { lines.emplace_back(static_cast<int>(line.level), line.text); }
  std::vector<std::pair<int, std::string>> lines;
};

json Vec(const Vector3& v) { return json::array({v.x, v.y, v.z}); }

}  // namespace

bool ParseInputScript(const std::string& text, std::vector<RunnerAction>& out, std::string& error,
                      std::vector<std::string>& warnings) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "the input script is not valid JSON";
    return false;
  }
  if (!doc.is_object() || !doc.contains("actions") || !doc["actions"].is_array()) {
    error = "the input script must be an object with an \"actions\" array";
    return false;
  }
  int index = 0;
  for (const json& a : doc["actions"]) {
    std::string where = "action " + std::to_string(index++);
    if (!a.is_object() || !a.contains("frame") || !a["frame"].is_number_integer() || a["frame"].get<int>() < 0) {
      warnings.push_back(where + ": needs a non-negative integer \"frame\"; skipped");
      continue;
    }
    RunnerAction r;
    r.frame = a["frame"].get<int>();
    if (a.contains("key") && a["key"].is_string()) {
      r.kind = RunnerAction::Kind::Key;
      r.name = a["key"].get<std::string>();
      r.down = a.value("down", true);
      if (!runner::IsKnownKey(r.name)) {
        warnings.push_back(where + ": unknown key \"" + r.name + "\"; skipped");
        continue;
      }
    } else if (a.contains("axis") && a["axis"].is_string()) {
      r.kind = RunnerAction::Kind::Axis;
      r.name = a["axis"].get<std::string>();
      if (!a.contains("value") || !a["value"].is_number()) {
        warnings.push_back(where + ": an axis needs a numeric \"value\"; skipped");
        continue;
      }
      r.value = a["value"].get<float>();
    } else if (a.contains("pointer") && a["pointer"].is_string()) {
      r.kind = RunnerAction::Kind::Pointer;
      std::string phase = a["pointer"].get<std::string>();
      if (phase == "down") r.pointerPhase = 0;
      else if (phase == "move") r.pointerPhase = 1;
      else if (phase == "up") r.pointerPhase = 2;
      else {
        warnings.push_back(where + ": pointer must be \"down\", \"move\" or \"up\"; skipped");
        continue;
      }
      if (!a.contains("x") || !a.contains("y") || !a["x"].is_number() || !a["y"].is_number()) {
        warnings.push_back(where + ": a pointer needs numeric \"x\" and \"y\"; skipped");
        continue;
      }
      r.pointerId = a.value("id", -1);
      r.position = {a["x"].get<float>(), a["y"].get<float>()};
    } else if (a.contains("click") && a["click"].is_string()) {
      r.kind = RunnerAction::Kind::Click;
      r.name = a["click"].get<std::string>();
    } else {
      warnings.push_back(where + ": needs one of \"key\", \"axis\", \"pointer\" or \"click\"; skipped");
      continue;
    }
    out.push_back(std::move(r));
  }
  return true;
}

bool LoadInputScript(const std::string& path, std::vector<RunnerAction>& out, std::string& error) {
  std::string text;
  std::vector<std::string> warnings;
  if (!ReadFile(path, text)) {
    error = "cannot read the input script " + path;
    return false;
  }
  if (!ParseInputScript(text, out, error, warnings)) {
    error = path + ": " + error;
    return false;
  }
  for (const auto& w : warnings) Log::Warning("Input script " + path + ": " + w);
  std::stable_sort(out.begin(), out.end(), [](const RunnerAction& a, const RunnerAction& b) { return a.frame < b.frame; });
  return true;
}

void ApplyRunnerAction(const RunnerAction& a) {
  switch (a.kind) {
    case RunnerAction::Kind::Key: runner::SetKey(a.name, a.down); break;
    case RunnerAction::Kind::Axis: runner::SetAxis(a.name, a.value); break;
    case RunnerAction::Kind::Pointer: runner::Pointer(a.pointerId, a.pointerPhase, a.position); break;
    case RunnerAction::Kind::Click:
      if (!runner::Click(a.name)) Log::Warning("Runner: no UI element at \"" + a.name + "\" to click");
      break;
  }
}

std::string DumpState(Engine& engine, const std::vector<std::pair<int, std::string>>& logLines) {
  Scene& scene = engine.scene();
  json d;
  d["scene"] = scene.buildIndex();
  d["frame"] = Time::frameCount();
  d["time"] = Time::time();
  json objects = json::array();
  for (const auto& o : scene.objects()) {
    if (!*o->aliveCell()) continue;
    json j;
    j["path"] = o->Path();
    j["name"] = o->name();
    j["active"] = o->activeInHierarchy();
    j["tag"] = o->tag();
    j["layer"] = o->layer();
    j["position"] = Vec(o->transform().position());
    j["euler"] = Vec(o->transform().eulerAngles());
    json comps = json::array();
    for (const auto& c : o->components())
      if (*c->aliveCell()) comps.push_back(c->TypeName());
    j["components"] = comps;
    objects.push_back(std::move(j));
  }
  d["objects"] = objects;
  json texts = json::array();
  for (const auto& t : runner::CollectTexts()) texts.push_back({{"path", t.path}, {"text", t.text}, {"shown", t.shown}});
  d["texts"] = texts;
  json prefs = json::object();
  for (const auto& [key, value] : Prefs::Entries()) {
    if (auto* i = std::get_if<int>(&value)) prefs[key] = *i;
    else if (auto* f = std::get_if<float>(&value)) prefs[key] = *f;
    else prefs[key] = std::get<std::string>(value);
  }
  d["prefs"] = prefs;
  json log = json::array();
  for (const auto& [level, text] : logLines)
    log.push_back({{"level", LogLevelName(static_cast<LogLevel>(level))}, {"text", text}});
  d["log"] = log;
  json sounds = json::array();
  for (const auto& s : runner::CollectSounds()) sounds.push_back({{"source", s.source}, {"clip", s.clip}, {"time", s.time}});
  d["sounds"] = sounds;
  return d.dump(2, ' ', false, json::error_handler_t::replace);
}

int RunHeadless(Engine& engine, const RunnerOptions& o) {
  RunnerLog logSink;
  Log::AddSink(&logSink);
  struct Unhook {
    RunnerLog* s;
    ~Unhook() { Log::RemoveSink(s); }
  } unhook{&logSink};

  std::vector<RunnerAction> actions;
  if (!o.inputFile.empty()) {
    std::string error;
    if (!LoadInputScript(o.inputFile, actions, error)) {
      Log::Error("Runner: " + error);
      return 1;
    }
  }
  if (o.seed) Random::InitState(*o.seed);
  if (o.prefsFile.empty()) Prefs::OpenTemporary();
  else Prefs::Open(o.prefsFile);
  runner::PrepareHeadless();
  if (!engine.LoadSceneNow(o.scene)) return 1;
  size_t next = 0;
  for (int f = 0; f < o.frames; ++f) {
    while (next < actions.size() && actions[next].frame <= f) ApplyRunnerAction(actions[next++]);
    engine.Step(o.dt);
  }
  Prefs::SaveIfDirty();
  if (!o.dumpFile.empty()) {
    std::string dump = DumpState(engine, logSink.lines);
    std::ofstream out(o.dumpFile, std::ios::binary | std::ios::trunc);
    if (!out || !(out << dump)) {
      Log::Error("Runner: cannot write the dump to " + o.dumpFile);
      Prefs::Close();
      return 1;
    }
  }
  Prefs::Close();  // flushes a real store; removes a temporary one
  return 0;
}

}  // namespace dl
