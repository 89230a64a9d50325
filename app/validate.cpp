/*
 * Checks the scenes of the build for faults that would otherwise show up only in play, and gathers
 * them as SceneProblem entries in one list. validate_scenes starts a probe engine for the tags and
 * the build list, then checks each scene file, builds it in an engine of its own and runs
 * SceneCheck over the live objects. SceneCheck shares that engine and the result list by
 * reference, so its checks only append and can run in any order. The day-table helpers turn the
 * flat task table into per-level chains and cutscene lists, which the gameplay check compares with
 * the scene. run_validate prints the list and turns it into an exit code.
 */
#include "app/validate.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "engine/anim/animation.hpp"
#include "engine/anim/character_model.hpp"
#include "engine/anim/prop_model.hpp"
#include "engine/assets/asset_library.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/scene/loader.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/visual.hpp"
#include "engine/ui/ui.hpp"
#include "gameplay/GamePlayHandler.hpp"
#include "gameplay/carplayerhandler.hpp"
#include "gameplay/clean.hpp"
#include "gameplay/day_table.hpp"
#include "gameplay/playerhandler.hpp"
#include "menus/LevelHandler.hpp"
#include "menus/SplashScreen.hpp"

namespace fd::app {

// Joins the parts with ": " and leaves out an empty object or field, so scene "build" with only
// the message "bad file" reads "build: bad file".
std::string SceneProblem::str() const {
  std::string s = scene;
  if (!object.empty()) s += ": " + object;
  if (!field.empty()) s += ": " + field;
  return s + ": " + message;
}

namespace {

using PH = playerhandler;
using CH = carplayerhandler;
using gameplay::DayTask;

// The chain of each level from the day table: its task spots in order, each with the
// guide path shown while the player heads for it. The first link's path is the one the
// level's group shows at the start.
const std::vector<std::vector<const DayTask*>>& chains() {
  // Built once, on the first call. The entries point into the table that day_tasks() returns, so
  // that table has to outlive them.
  static const std::vector<std::vector<const DayTask*>> c = [] {
    std::vector<std::vector<const DayTask*>> out(gameplay::kLevelCount);
    // Tasks without a guide path or with a level out of range are left out, and table order is
    // kept. An index into a chain therefore counts only tasks with a path: index 0 is the first
    // such task, not necessarily the level's first row.
    for (const DayTask& t : gameplay::day_tasks())
      if (t.level >= 0 && t.level < gameplay::kLevelCount && t.way)
        out[static_cast<std::size_t>(t.level)].push_back(&t);
    return out;
  }();
  return c;
}

// Every cutscene of the day with its level and the step that ends it.
struct Cut {
  // Used unchecked as an index into the ten level groups in gameplay(), so the levels of table
  // rows that have a cutscene must lie in 0 to 9.
  int level;
  gameplay::FieldRef field;
  const char* step;
  // Upper limit for the length of the cutscene's clip, compared with KeyframeClip::duration in
  // gameplay().
  float delay;
};
const std::vector<Cut>& cutscenes() {
  static const std::vector<Cut> c = [] {
    std::vector<Cut> out;
    for (const gameplay::LevelOpening& o : gameplay::level_openings())
      if (o.cutscene) out.push_back({o.level, o.cutscene, o.step, o.delay});
    for (const DayTask& t : gameplay::day_tasks())
      if (t.cutscene) out.push_back({t.level, t.cutscene, t.step, t.delay});
    return out;
  }();
  return c;
}

const ObjRef* field_of(const gameplay::FieldRef& f, const PH& p, const CH& c) { return f.on(&p, &c); }
// Null both when the handlers give no reference for the field and when the reference resolves to
// no object. Callers skip the null case, because unset fields are reported by the required-field
// check.
const Object* object_of(const gameplay::FieldRef& f, const PH& p, const CH& c) {
  const ObjRef* r = field_of(f, p, c);
  return r ? r->get() : nullptr;
}

// Walks up the parents starting with the object itself, so an object counts as being under itself.
// A null object gives false.
bool is_under(const Object* o, const Object* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

std::string id_of(const Object& o) { return o.scene_id().empty() ? o.name() : o.scene_id(); }

// The last point of a guide path: its last shown child, or the path's own position.
glm::vec3 last_point(const Object& way) {
  // The index is unsigned, so it is tested before it is lowered: three children are visited as 2,
  // 1, 0, and with no children the body never runs.
  for (std::size_t i = way.child_count(); i-- > 0;)
    if (Object* c = way.child(i); c && c->active_self()) return c->position();
  return way.position();
}

// Depth first, parent before children, with the root itself included. Hidden objects are collected
// too, which matters because the level groups start hidden.
void collect_tagged(const Object& root, const std::string& tag, std::vector<const Object*>& out) {
  if (root.tag() == tag) out.push_back(&root);
  for (std::size_t i = 0; i < root.child_count(); ++i)
    if (Object* c = root.child(i)) collect_tagged(*c, tag, out);
}

// One trigger among the colliders found is enough; solid colliders beside it do no harm.
bool has_trigger(const Object& o) {
  std::vector<Collider*> cs;
  o.get_components_in_children<Collider>(cs, true);
  for (auto* c : cs)
    if (c->is_trigger) return true;
  return false;
}

// Holds the engine and the result list by reference, so both must outlive it. One instance serves
// one built scene, whose name it stamps on each problem it adds.
class SceneCheck {
 public:
  SceneCheck(std::string scene, Engine& e, std::vector<SceneProblem>& out)
      : scene_(std::move(scene)), e_(e), out_(out) {}

  void problem(const std::string& object, const std::string& field, const std::string& msg) {
    out_.push_back({scene_, object, field, msg});
  }

  // The dynamic_cast also matches classes derived from T. The pointers are borrowed from the
  // objects' components and stay good only while those components exist.
  template <class T>
  std::vector<T*> all() {
    std::vector<T*> v;
    for (Object* o : e_.all_objects())
      for (auto& c : o->components())
        if (auto* t = dynamic_cast<T*>(c.get())) v.push_back(t);
    return v;
  }

  // Record fields (level entries, button bindings) whose references the loader's required
  // check does not see.
  void records() {
    for (Object* o : e_.all_objects())
      for (auto& c : o->components())
        for (auto& f : c->class_info().fields)
          if (!f.is_reference && !f.is_set(*c))
            problem(id_of(*o), std::string(c->type_name()) + "." + f.name, "an entry has an unset reference");
  }

  void bindings() {
    // Shared by buttons, sliders and toggles; what names the list in the report. An argument
    // passed to a method that takes none is reported, while a missing argument is not.
    auto check = [&](Component& src, const std::vector<UiBinding>& bs, const char* what) {
      for (auto& b : bs) {
        Object* t = b.target.get();
        std::string field = std::string(src.type_name()) + "." + what;
        if (!t) {
          problem(id_of(src.object()), field, "binding to '" + b.method + "' has no target");
          continue;
        }
        bool found = false;
        // The search does not stop at the first match, so when two components on the target have
        // the method, the argument is checked against both.
        for (auto& c : t->components())
          if (const MethodInfo* m = c->class_info().find_method(b.method)) {
            found = true;
            if (b.has_arg && !m->takes_int)
              problem(id_of(src.object()), field,
                      "'" + b.method + "' takes no argument but the binding passes one");
          }
        if (!found)
          problem(id_of(src.object()), field,
                  "no behaviour on '" + id_of(*t) + "' has a method '" + b.method + "'");
      }
    };
    for (auto* b : all<Button>()) {
      check(*b, b->onClick, "onClick");
      // Only a button must have a handler; a slider or toggle with an empty list passes.
      if (b->onClick.empty()) problem(id_of(b->object()), "Button.onClick", "a button with no handler");
    }
    for (auto* s : all<Slider>()) check(*s, s->onValueChanged, "onValueChanged");
    for (auto* t : all<Toggle>()) check(*t, t->onValueChanged, "onValueChanged");
  }

  void splash(const std::vector<std::string>& build) {
    for (auto* s : all<SplashScreen>()) {
      bool in = false;
      for (auto& n : build) in = in || n == s->SceneLoadName;
      // The scene's own name is refused although it is in the build, since the splash screen would
      // then load itself again.
      if (!in || s->SceneLoadName == scene_)
        problem(id_of(s->object()), "SplashScreen.SceneLoadName",
                "\"" + s->SceneLoadName + "\" is not a later scene of the build");
    }
  }

  void levels_menu() {
    for (auto* l : all<LevelHandler>()) {
      // A wrong count is reported without stopping: the loop below runs over the buttons that are
      // there, whatever their number.
      if (l->unlock.size() != 10 || l->LevelButtons.size() != 10)
        problem(id_of(l->object()), "LevelHandler.unlock/LevelButtons",
                "needs ten lock marks and ten level buttons");
      for (std::size_t n = 0; n < l->LevelButtons.size(); ++n) {
        Object* o = l->LevelButtons[n].get();
        auto* b = o ? o->get_component<Button>() : nullptr;
        std::string f = "LevelHandler.LevelButtons/" + std::to_string(n);
        if (!b) {
          problem(id_of(l->object()), f, "carries no button");
          continue;
        }
        bool ok = false;
        // Levels count from zero, so the button at index 2 needs a binding that passes 2. One
        // matching binding is enough, and others may stand beside it.
        for (auto& bi : b->onClick) ok = ok || (bi.method == "LevelsSlect" && bi.has_arg && bi.arg == int(n));
        if (!ok) problem(id_of(*o), "Button.onClick", "must call LevelsSlect(" + std::to_string(n) + ")");
      }
    }
  }

  void gameplay() {
    auto gm = all<GamePlayHandler>();
    auto phs = all<PH>();
    auto chs = all<CH>();
    // Has to return here, because the code below takes element 0 of each list.
    if (gm.size() != 1 || phs.size() != 1 || chs.size() != 1) {
      problem("", "GamePlayHandler/playerhandler/carplayerhandler",
              "the scene needs exactly one of each (found " + std::to_string(gm.size()) + ", " +
                  std::to_string(phs.size()) + ", " + std::to_string(chs.size()) + ")");
      return;
    }
    GamePlayHandler& g = *gm[0];
    PH& p = *phs[0];
    CH& c = *chs[0];
    std::string gid = id_of(g.object());
    // The loops below index entries 0 to 9 directly, so any other count ends the check.
    if (g.GameLevels.size() != 10) {
      problem(gid, "GamePlayHandler.GameLevels",
              "needs ten entries, has " + std::to_string(g.GameLevels.size()));
      return;
    }
    if (Object* box = g.InstructionBox.get()) {
      Object* first = box->child(0);
      if (!first || !first->get_component<Text>())
        problem(gid, "GamePlayHandler.InstructionBox", "its first child must carry a Text");
    }
    if (Object* car = c.playercar.get(); car && !car->get_component<Rigidbody>())
      problem(id_of(c.object()), "carplayerhandler.playercar", "carries no Rigidbody");
    if (&p.object() != g.player.get())
      problem(gid, "GamePlayHandler.player", "must be the object carrying playerhandler");
    // An entry stays null when the level has no group set; the loops below test for that before
    // using it.
    std::vector<const Object*> groups(10, nullptr);
    for (int L = 0; L < 10; ++L) {
      groups[L] = g.GameLevels[L].LevelsObjects.get();
      std::string f = "GamePlayHandler.GameLevels/" + std::to_string(L);
      if (groups[L] && groups[L]->active_self())
        problem(gid, f + "/LevelsObjects", "the level's group must start hidden");
      // The level's light: the level file's "time_of_day", put on its group by the generator.
      if (groups[L] && !groups[L]->get_component<TimeOfDay>())
        problem(id_of(*groups[L]), "TimeOfDay",
                "level " + std::to_string(L) +
                    "'s group has no time of day (\"time_of_day\" in scenes/levels/level" +
                    std::to_string(L) + ".json)");
    }
    for (int L = 0; L < 10; ++L) {
      const Object* group = groups[L];
      if (!group) continue;
      const auto& chain = chains()[static_cast<std::size_t>(L)];
      for (std::size_t i = 0; i < chain.size(); ++i) {
        const DayTask& k = *chain[i];
        std::string where = "level " + std::to_string(L) + " \"" + k.tag + "\"";
        std::vector<const Object*> spots;
        // Searches only this level's group, so the same tag used in another level neither
        // satisfies this task nor counts as a duplicate.
        collect_tagged(*group, k.tag, spots);
        if (spots.empty()) {
          problem(id_of(*group), k.way.label(), where + ": no task spot with this tag in the level's group");
          continue;
        }
        // Names the second spot as the duplicate and carries on with the first one found.
        if (spots.size() > 1) problem(id_of(*spots[1]), "tag", where + ": more than one spot with this tag");
        const Object* spot = spots[0];
        if (!has_trigger(*spot))
          problem(id_of(*spot), "BoxCollider.is_trigger", where + ": the spot has no trigger collider");
        const Object* way = object_of(k.way, p, c);
        if (!way) continue;  // reported as an unset field
        if (i == 0 && !way->active_self())
          problem(id_of(*way), k.way.label(),
                  where + ": the level's first guide path must be shown by its group");
        // A later task may reuse the very object of the first path. That object has to be shown at
        // the start, so it is exempt from the rule that later paths start hidden.
        if (i > 0 && way->active_self() && way != object_of(chain[0]->way, p, c))
          problem(id_of(*way), k.way.label(), where + ": a later guide path must start hidden");
        if (!is_under(way, group))
          problem(id_of(*way), k.way.label(), where + ": the guide path is not in the level's group");
        // Ground distance and height are judged apart. A path ending at (3, 0, 4) for a spot at
        // the origin is 5 m off: within the 6 m allowed by car, too far for the 1.5 m allowed on
        // foot. A height difference above 1.5 m fails in both cases, though the message gives only
        // the ground distance.
        glm::vec3 end = last_point(*way), at = spot->position();
        float flat = glm::length(glm::vec2(end.x - at.x, end.z - at.z));
        float reach = k.by_car ? 6.0f : 1.5f;
        if (flat > reach || std::fabs(end.y - at.y) > 1.5f) {
          char buf[160];
          // Bounded by the buffer, so a long tag shortens the message instead of overrunning it.
          std::snprintf(buf, sizeof buf, "%s: the guide path ends %.1f m from its spot (at most %.1f)",
                        where.c_str(), flat, reach);
          problem(id_of(*way), k.way.label(), buf);
        }
      }
    }
    // The levels that open on foot: their first guide path starts where the level puts the player.
    for (int L = 0; L < 10; ++L) {
      const auto& chain = chains()[static_cast<std::size_t>(L)];
      if (chain.empty() || chain[0]->by_car) continue;
      const Object* way = object_of(chain[0]->way, p, c);
      const Object* spawn = g.GameLevels[L].playerpos.get();
      // A path without children has no first point to measure from, so it is passed over. The 2 m
      // limit below applies to the ground distance alone; height is not compared.
      if (!way || !spawn || way->child_count() == 0) continue;
      glm::vec3 a = way->child(0)->position(), b = spawn->position();
      if (glm::length(glm::vec2(a.x - b.x, a.z - b.z)) > 2.0f)
        problem(id_of(*way), chain[0]->way.label(),
                "level " + std::to_string(L) + ": starts away from the spawn point");
    }
    for (auto& cut : cutscenes()) {
      const Object* o = object_of(cut.field, p, c);
      if (!o) continue;
      std::string where = "level " + std::to_string(cut.level);
      if (groups[cut.level] && !is_under(o, groups[cut.level]))
        problem(id_of(*o), cut.field.label(), where + ": the cutscene is not in the level's group");
      if (o->active_self()) problem(id_of(*o), cut.field.label(), where + ": a cutscene must start hidden");
      if (!o->get_component_in_children<Camera>(true))
        problem(id_of(*o), cut.field.label(), where + ": the cutscene has no camera of its own");
      // Looked for on the cutscene object itself, not on its children, unlike the camera above.
      auto* clip = o->get_component<KeyframeClip>();
      if (!clip) {
        problem(id_of(*o), cut.field.label(), where + ": the cutscene has no KeyframeClip");
      } else if (clip->duration > cut.delay + 1e-3f) {
        // The clip has to be over when the step ends the cutscene. The margin absorbs float
        // rounding: with a delay of 5 s, a clip of 5.0005 s passes and one of 5.01 s is reported.
        problem(id_of(*o), cut.field.label(), where + ": the cutscene lasts longer than its step's delay");
      }
    }
    // The room to clean: enough garbage in level 5's group for the counter to reach 0.
    auto cleans = all<clean>();
    if (cleans.empty()) {
      problem("", "clean", "no room-cleaning counter in the scene");
    } else if (groups[5]) {
      std::vector<const Object*> trash;
      collect_tagged(*groups[5], "Garbage", trash);
      // clean1 is the counter's value in the freshly built scene. With clean1 at 8, seven pieces
      // are reported and eight or more pass. Only the first counter found is compared.
      if (int(trash.size()) < cleans[0]->clean1)
        problem(id_of(*groups[5]), "Garbage",
                "level 5 holds " + std::to_string(trash.size()) + " pieces of garbage; the counter needs " +
                    std::to_string(cleans[0]->clean1));
    }
    // A tag is reported only when both the engine's own lookup and the plain walk over all objects
    // find nothing.
    for (const char* t : {"coin", "checkpoint", "Player"})
      if (e_.find_all_with_tag(t).empty() && !any_tagged(t))
        problem("", "tag", std::string("no object tagged \"") + t + "\"");
    if (!any_named("horn")) problem("", "horn", "no object named \"horn\" (the traffic sounds it)");
  }

  // Every person's model can be read and has the outfit and the clips the scene names, the
  // avatars the chain swaps in included.
  void characters() {
    auto& lib = assets::asset_library(e_);
    // Reports a model that cannot be had and returns null, so callers need only test the result
    // and move on.
    auto model_of = [&](const std::string& id, const std::string& object, const std::string& field) {
      auto m = lib.get(assets::Kind::Character, id);
      if (!m)
        problem(object, field,
                "no character model '" + id + "' (" + lib.path_of(assets::Kind::Character, id) + ")");
      return m;
    };
    // Holds only models that were loaded. A character whose model failed is absent, so clip keys
    // aimed at it are reported below as well.
    std::map<const Object*, std::shared_ptr<const assets::Model>> models;
    for (CharacterModel* cm : all<CharacterModel>()) {
      const std::string id = cm->model_id();
      const std::string where = id_of(cm->object());
      if (id.empty()) {
        problem(where, "CharacterModel.model", "names no model and no avatar drives it");
        continue;
      }
      // An empty model field means the id came from the avatar, and the report then names that
      // field as the one to correct.
      auto m = model_of(id, where, cm->model.empty() ? "Animator.avatar" : "CharacterModel.model");
      if (!m) continue;
      models[&cm->object()] = m;
      // A model that follows the avatar changes with it: its outfit fits the one it is shown with.
      if (!cm->model.empty() && !cm->outfit.empty() && !m->has_outfit(cm->outfit))
        problem(where, "CharacterModel.outfit", "model '" + id + "' has no outfit '" + cm->outfit + "'");
      if (!cm->clip.empty() && !m->find_clip(cm->clip))
        problem(where, "CharacterModel.clip", "model '" + id + "' has no clip '" + cm->clip + "'");
    }
    for (KeyframeClip* k : all<KeyframeClip>()) {
      for (const Keyframe& key : k->keys) {
        if (key.what != "clip" || key.s.empty()) continue;
        // A key without an assigned target acts on the clip's own object. An assigned target that
        // is not in the scene gives null, which is never in the map, so the branch that uses
        // *target is not reached with null.
        const Object* target = key.target.assigned() ? key.target.get() : &k->object();
        auto it = models.find(target);
        if (it == models.end()) {
          problem(id_of(k->object()), "KeyframeClip.keys", "a \"clip\" key targets no character model");
        } else if (!it->second->find_clip(key.s)) {
          problem(id_of(k->object()), "KeyframeClip.keys",
                  "model of '" + id_of(*target) + "' has no clip '" + key.s + "'");
        }
      }
    }
    for (PH* p : all<PH>())
      for (const std::string* avt : {&p->boyavt, &p->girlavt, &p->motheravt, &p->fatheravt})
        if (!avt->empty()) model_of(*avt, id_of(p->object()), "playerhandler avatar");
  }

  // Every prop's model can be read, and every object a cutscene's keys show, hide or move is
  // in the scene.
  void props() {
    auto& lib = assets::asset_library(e_);
    for (PropModel* pm : all<PropModel>()) {
      if (pm->model.empty()) {
        problem(id_of(pm->object()), "PropModel.model", "names no model");
      } else if (!lib.get(assets::Kind::Prop, pm->model)) {
        problem(id_of(pm->object()), "PropModel.model",
                "no prop model '" + pm->model + "' (" + lib.path_of(assets::Kind::Prop, pm->model) + ")");
      }
    }
    for (KeyframeClip* k : all<KeyframeClip>())
      for (std::size_t i = 0; i < k->keys.size(); ++i)
        if (k->keys[i].target.assigned() && !k->keys[i].target.get())
          problem(id_of(k->object()), "KeyframeClip.keys/" + std::to_string(i),
                  "the key's target is not in the scene");
  }

  bool any_tagged(const std::string& t) {
    for (Object* o : e_.all_objects())
      if (o->tag() == t) return true;
    return false;
  }
  bool any_named(const std::string& n) {
    for (Object* o : e_.all_objects())
      if (o->name() == n) return true;
    return false;
  }

 private:
  std::string scene_;
  Engine& e_;
  std::vector<SceneProblem>& out_;
};

}  // namespace

// Problems come out in build order, with those of the build list and tags first. A faulty scene
// does not stop the ones after it.
std::vector<SceneProblem> validate_scenes(const std::string& scenes_dir, const std::string& assets_dir) {
  std::vector<SceneProblem> out;
  EngineConfig cfg;
  cfg.scenes_dir = scenes_dir;
  cfg.assets_dir = assets_dir;
  cfg.echo_log = false;
  // The captured lines are read back below, where error entries become problems.
  cfg.capture_log = true;
  Engine probe(cfg);  // reads the tags and the build list
  for (auto& l : probe.log().lines())
    if (l.level == LogLevel::Error) out.push_back({"build", "", "", l.text});
  // Every tag of the day table is a tag the scenes may use.
  if (!probe.tags().empty())
    for (const std::string& t : gameplay::day_tags())
      if (std::find(probe.tags().begin(), probe.tags().end(), t) == probe.tags().end())
        out.push_back({scenes_dir + "/tags.json", "", t, "a tag of the day table is missing"});
  std::vector<std::string> build = probe.scenes().build();
  if (build.empty())
    out.push_back({scenes_dir + "/build.json", "", "scenes", "the build list has no scenes"});
  std::set<std::string> seen;
  for (auto& name : build) {
    // A repeated name is reported and the scene is still checked again, so its own problems appear
    // twice.
    if (!seen.insert(name).second) out.push_back({name, "", "build.json", "listed twice"});
    LoaderOptions opt;
    opt.prefab_dir = scenes_dir + "/prefabs";
    // Points into the probe engine, which therefore has to live until the loop is done. Null when
    // no tags were loaded.
    opt.tags = probe.tags().empty() ? nullptr : &probe.tags();
    std::vector<LoadIssue> issues;
    auto data = check_scene_file(scenes_dir + "/" + name + ".json", opt, issues);
    for (auto& i : issues) out.push_back({name, i.path, "", i.message + " (" + i.file + ")"});
    // Without data there is nothing to build, and the issues are already in the list. A file with
    // issues that still yields data goes on to be built.
    if (!data) continue;
    Engine e(cfg);
    // This engine starts from the same config as the probe, whose start-up errors are already
    // listed under "build". Clearing leaves only what building this scene logs.
    e.log().clear();
    build_scene(e, *data);
    for (auto& i : unset_required_fields(e, name)) {
      // "Class.field is not set"
      auto sp = i.message.find(' ');
      // Keeps the text before the first space: in "Button.target is not set" the space is at 13,
      // which leaves "Button.target". Without a space, the whole message is kept.
      out.push_back({name, i.path, i.message.substr(0, sp), "is not set"});
    }
    for (auto& l : e.log().lines())
      if (l.level == LogLevel::Error) out.push_back({name, "", "log", l.text});
    SceneCheck ck(name, e, out);
    ck.records();
    ck.bindings();
    ck.splash(build);
    ck.levels_menu();
    ck.characters();
    ck.props();
    // Menu scenes have no GamePlayHandler and skip this. The scene named GamePlay is checked
    // regardless, so that a missing handler there is reported.
    if (!ck.all<GamePlayHandler>().empty() || name == "GamePlay") ck.gameplay();
  }
  return out;
}

// Problems go to stderr and the summary to stdout, so the two can be redirected apart. The return
// value is 1 for any number of problems.
int run_validate(const Options& opt) {
  const std::string& dir = opt.scenes_dir;
  auto problems = validate_scenes(dir, opt.assets_dir);
  for (auto& p : problems) std::fprintf(stderr, "familyday --validate: %s\n", p.str().c_str());
  if (problems.empty()) {
    std::printf("familyday --validate: every scene of the build is sound (%s)\n", dir.c_str());
    return 0;
  }
  std::printf("familyday --validate: %zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
  return 1;
}

}  // namespace fd::app
