/*
 * Replays a parsed input script against an engine stepped at a fixed frame length and reports the
 * result as JSON. Script text becomes a list of RunnerActions, with ActionFields checking each
 * field, and the list is sorted by frame so that RunHeadless can walk it with one index beside its
 * frame loop. Each action then reaches the input and UI layers through the runner bindings. A
 * RunLog listens for the whole run and supplies the dump's log section. The prefs store has to be
 * open before the scene loads and stay open until the engine has shut down.
 */
#include "engine/runner/HeadlessRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/runner/RunnerBindings.h"
#include "engine/scene/Engine.h"

namespace dl {

using nlohmann::json;

namespace {

// Binary mode keeps the bytes as they are on disk. An empty file still counts as read; its empty
// text is then refused by ParseInputScript as invalid JSON.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return true;
}

json Vec(const Vector3& v) { return json::array({v.x, v.y, v.z}); }

// A value as the script wrote it, cut short, for warnings.
std::string Shown(const json& v) {
  // The replace handler turns invalid UTF-8 into a substitute character where dump would otherwise
  // throw. Text of up to 40 bytes is shown whole; 41 bytes become the first 37 plus three dots.
  std::string t = v.dump(-1, ' ', false, json::error_handler_t::replace);
  return t.size() > 40 ? t.substr(0, 37) + "..." : t;
}

// Reads one action's fields. Every reader checks the JSON type and range before converting (nlohmann's
// get<> throws on a wrong type and a double out of range is undefined behaviour as an int); on a bad
// value it records why and returns false.
class ActionFields {
 public:
  // Keeps a reference, so the action's JSON must outlive this reader. Int, Float, Bool and String
  // dereference the lookup without checking it, so callers have to know the field exists, normally
  // by asking Has first.
  explicit ActionFields(const json& a) : a_(a) {}
  bool Has(const char* k) const { return a_.find(k) != a_.end(); }
  const std::string& why() const { return why_; }

  bool Int(const char* k, long long lo, long long hi, int& out) {
    const json& v = *a_.find(k);
    bool fits = false;
    // Unsigned values are tested first and compared as unsigned. Read as int64,
    // 18446744073709551615 would turn into -1 and pass as a valid pointer id. For the same reason
    // a negative lo is not converted to unsigned: any unsigned value already satisfies it. A
    // number written as 3.0 is neither kind and is refused.
    if (v.is_number_unsigned())
      fits = v.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi) &&
             (lo <= 0 || v.get<std::uint64_t>() >= static_cast<std::uint64_t>(lo));
    else if (v.is_number_integer()) fits = v.get<std::int64_t>() >= lo && v.get<std::int64_t>() <= hi;
    if (!fits) {
      why_ = std::string("\"") + k + "\" must be a whole number from " + std::to_string(lo) + " to " +
             std::to_string(hi) + ", not " + Shown(v);
      return false;
    }
    // Lossless because both calls in ParseAction give ranges that lie within int.
    out = static_cast<int>(v.get<std::int64_t>());
    return true;
  }
  bool Float(const char* k, float& out) {
    const json& v = *a_.find(k);
    const double d = v.is_number() ? v.get<double>() : 0.0;
    // The limit is float's, not double's: 1e300 is a finite double but has no finite float, so it
    // must be refused before the cast below.
    if (!v.is_number() || !std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
      why_ = std::string("\"") + k + "\" must be a finite number, not " + Shown(v);
      return false;
    }
    out = static_cast<float>(d);
    return true;
  }
  bool Bool(const char* k, bool& out) {
    const json& v = *a_.find(k);
    if (!v.is_boolean()) {
      why_ = std::string("\"") + k + "\" must be true or false, not " + Shown(v);
      return false;
    }
    out = v.get<bool>();
    return true;
  }
  bool String(const char* k, std::string& out) {
    const json& v = *a_.find(k);
    if (!v.is_string()) {
      why_ = std::string("\"") + k + "\" must be a string, not " + Shown(v);
      return false;
    }
    out = v.get<std::string>();
    return true;
  }
  // Missing and Fail always return false, so ParseAction can record the reason and leave in one
  // return statement.
  bool Missing(const char* what) {
    why_ = std::string("needs ") + what;
    return false;
  }
  bool Fail(std::string why) {
    why_ = std::move(why);
    return false;
  }

 private:
  const json& a_;
  std::string why_;
};

constexpr long long kIntMax = std::numeric_limits<int>::max();

// Fills r as it goes, so after a false return r may be half written and the caller has to drop it.
bool ParseAction(RunnerAction& r, ActionFields& f) {
  if (!f.Has("frame")) return f.Missing("a \"frame\"");
  if (!f.Int("frame", 0, kIntMax, r.frame)) return false;
  const char* kinds[] = {"key", "axis", "pointer", "click"};
  const char* kind = nullptr;
  // Goes through all four kinds instead of stopping at the first match, so an action holding both
  // "key" and "click" is refused rather than silently read as a key.
  for (const char* k : kinds) {
    if (!f.Has(k)) continue;
    if (kind) return f.Fail(std::string("has both \"") + kind + "\" and \"" + k + "\"");
    kind = k;
  }
  if (!kind) return f.Missing("one of \"key\", \"axis\", \"pointer\" or \"click\"");
  const std::string k = kind;
  if (k == "key") {
    r.kind = RunnerAction::Kind::Key;
    if (!f.String("key", r.name)) return false;
    // A key action without "down" is a press; releasing the key takes an explicit false.
    r.down = true;
    if (f.Has("down") && !f.Bool("down", r.down)) return false;
    // Key names can be checked while parsing. A click's path is looked up only when the action is
    // played, since the element has to exist at that moment.
    if (!runner::IsKnownKey(r.name)) return f.Fail("unknown key \"" + r.name + "\"");
  } else if (k == "axis") {
    r.kind = RunnerAction::Kind::Axis;
    if (!f.String("axis", r.name)) return false;
    if (!f.Has("value")) return f.Missing("a numeric \"value\"");
    if (!f.Float("value", r.value)) return false;
  } else if (k == "pointer") {
    r.kind = RunnerAction::Kind::Pointer;
    std::string phase;
    if (!f.String("pointer", phase)) return false;
    if (phase == "down") r.pointerPhase = 0;
    else if (phase == "move") r.pointerPhase = 1;
    else if (phase == "up") r.pointerPhase = 2;
    else return f.Fail("\"pointer\" must be \"down\", \"move\" or \"up\", not " + Shown(phase));
    r.pointerId = -1;  // the mouse when no id is given
    if (f.Has("id") && !f.Int("id", -1, kIntMax, r.pointerId)) return false;
    if (!f.Has("x") || !f.Has("y")) return f.Missing("numeric \"x\" and \"y\"");
    if (!f.Float("x", r.position.x) || !f.Float("y", r.position.y)) return false;
  } else {
    r.kind = RunnerAction::Kind::Click;
    if (!f.String("click", r.name)) return false;
  }
  return true;
}

}  // namespace

bool ParseInputScript(const std::string& text, std::vector<RunnerAction>& out, std::string& error,
                      std::vector<std::string>& warnings) {
  // With exceptions turned off, a syntax error yields a discarded value, which the next test
  // catches.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "the input script is not valid JSON";
    return false;
  }
  auto list = doc.is_object() ? doc.find("actions") : doc.end();
  if (!doc.is_object() || list == doc.end() || !list->is_array()) {
    error = "the input script must be an object with an \"actions\" array";
    return false;
  }
  int index = 0;
  for (const json& a : *list) {
    // The index counts from 0 and advances for skipped entries too, so it matches the position in
    // the script's array.
    std::string where = "action " + std::to_string(index++);
    if (!a.is_object()) {
      warnings.push_back(where + " is not an object; skipped");
      continue;
    }
    RunnerAction r;
    ActionFields f(a);
    if (!ParseAction(r, f)) {
      warnings.push_back(where + ": " + f.why() + "; skipped");
      continue;
    }
    // Appends to whatever out already holds. A script whose actions are all skipped still counts
    // as parsed.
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
  // RunHeadless relies on this order, as it never looks back in the list. The sort is stable so
  // that actions of one frame, such as a pointer down followed by its up, keep their script order.
  std::stable_sort(out.begin(), out.end(), [](const RunnerAction& a, const RunnerAction& b) { return a.frame < b.frame; });
  return true;
}

void ApplyRunnerAction(const RunnerAction& a, Vector2 screen) {
  switch (a.kind) {
    case RunnerAction::Kind::Key: runner::SetKey(a.name, a.down); break;
    case RunnerAction::Kind::Axis: runner::SetAxis(a.name, a.value); break;
    case RunnerAction::Kind::Pointer: {
      // Each axis scales on its own: on a 540x960 screen the script point (360, 640) becomes (270,
      // 480).
      const Vector2 p(a.position.x * screen.x / kScriptWidth, a.position.y * screen.y / kScriptHeight);
      runner::Pointer(a.pointerId, a.pointerPhase, p);
      break;
    }
    case RunnerAction::Kind::Click:
      if (!runner::Click(a.name)) Log::Warning("Runner: no UI element at \"" + a.name + "\" to click");
      break;
  }
}

void ApplyRunnerAction(const RunnerAction& a) {
  ApplyRunnerAction(a, Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())));
}

std::string DumpState(Engine& engine, const std::vector<std::pair<int, std::string>>& logLines) {
  Scene& scene = engine.scene();
  json d;
  d["scene"] = scene.buildIndex();
  d["frame"] = Time::frameCount();
  d["time"] = Time::time();
  json objects = json::array();
  for (const auto& o : scene.objects()) {
    // Objects and components whose alive cell reads false may still be in the scene's lists; both
    // loops leave them out of the dump.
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
    // Each pref keeps its stored type, so an int and a float stay JSON numbers and the rest are
    // written as strings.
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
  // Log texts and names may carry invalid UTF-8, for example where Shown cut a character in half.
  // Replacing it keeps one bad byte from throwing away the whole dump.
  return d.dump(2, ' ', false, json::error_handler_t::replace);
}

bool WriteDump(Engine& engine, const std::string& path, const RunLog& log) {
  const std::string dump = DumpState(engine, log.lines);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The flush belongs to the test because the stream buffers its output: a full disk may show only
  // when the buffer is written out.
  if (!out || !(out << dump) || !out.flush()) {
    Log::Error("Runner: cannot write the dump to " + path);
    return false;
  }
  return true;
}

int RunHeadless(Engine& engine, const RunnerOptions& o) {
  // Created before the script is loaded so that its warnings reach the dump too. The destructor
  // unregisters the sink on every return path.
  RunLog log;
  std::vector<RunnerAction> actions;
  if (!o.inputFile.empty()) {
    std::string error;
    // Returns before the prefs store is opened, so there is nothing to close here.
    if (!LoadInputScript(o.inputFile, actions, error)) {
      Log::Error("Runner: " + error);
      return 1;
    }
  }
  // Seeded ahead of the scene load so that random draws made while loading repeat as well. The
  // test asks whether a seed was given, so 0 is a valid one.
  if (o.seed) Random::InitState(*o.seed);
  if (o.prefsFile.empty()) Prefs::OpenTemporary();
  else Prefs::Open(o.prefsFile);
  runner::PrepareHeadless();
  if (!engine.LoadSceneNow(o.scene)) {
    Prefs::Close();
    return 1;
  }
  size_t next = 0;
  // Actions of frame f are applied before step f, so that step already sees them. With 60 frames
  // the loop covers 0 to 59, and an action for frame 60 is never played. With 0 frames the dump
  // shows the scene as loaded.
  for (int f = 0; f < o.frames; ++f) {
    while (next < actions.size() && actions[next].frame <= f) ApplyRunnerAction(actions[next++]);
    engine.Step(o.dt);
  }
  int code = 0;
  Prefs::SaveIfDirty();  // before the dump, so its log shows a failed save
  // A failed dump only sets the exit code; inspect, the shutdown and the closing of the prefs
  // still have to run.
  if (!o.dumpFile.empty() && !WriteDump(engine, o.dumpFile, log)) code = 1;
  if (o.inspect) o.inspect(engine);
  // The scene's teardown may still write prefs (OnDisable, OnDestroy): shut the engine down first, then
  // close, which flushes a real store and removes a temporary one.
  engine.Shutdown();
  if (!Prefs::Close()) {
    Log::Error("Runner: this run's prefs were not saved (see the prefs errors above)");
    code = 1;
  }
  return code;
}

}  // namespace dl
