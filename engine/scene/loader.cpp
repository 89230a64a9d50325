#include "engine/scene/loader.hpp"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/engine.hpp"

namespace fd {

namespace {

const std::set<std::string> kObjectKeys = {"id",       "name",     "tag",    "active",   "watch",  "persistent",
                                           "position", "rotation", "scale",  "parent",   "components",
                                           "children", "prefab",   "params", "comment"};

// Deepest nesting of arrays and objects in a JSON text, without parsing it: deep values
// are refused before any recursive copy or comparison could run out of stack.
int json_nesting(const std::string& text) {
  int depth = 0, deepest = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') in_string = true;
    else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
    else if (c == ']' || c == '}') --depth;
  }
  return deepest;
}
constexpr int kMaxJsonNesting = 200;

struct Flat {
  Json obj;          // the object without "children"
  std::string path;  // where it came from, for messages
};

class Expander {
 public:
  Expander(std::string file, const LoaderOptions& opt, std::vector<LoadIssue>& issues)
      : file_(std::move(file)), opt_(opt), issues_(issues) {}

  void issue(const std::string& path, const std::string& msg) { issues_.push_back({file_, path, msg}); }

  void walk(const Json& o, const std::string& path, const Json* parent_id, int depth,
            const std::string& id_prefix, std::vector<std::string>& prefab_stack) {
    if (depth > opt_.max_depth) {
      issue(path, "objects nested deeper than " + std::to_string(opt_.max_depth) + " levels");
      return;
    }
    if (!o.is_object()) {
      issue(path, "expected an object, got " + json_type_name(o));
      return;
    }
    for (auto it = o.begin(); it != o.end(); ++it)
      if (!kObjectKeys.count(it.key())) issue(path + "/" + it.key(), "unknown field \"" + it.key() + "\"");
    if (!o.contains("id") || !o["id"].is_string() || o["id"].get<std::string>().empty()) {
      issue(path + "/id", "every object needs a non-empty string id");
      return;
    }
    Json obj = o;
    std::string id = id_prefix + o["id"].get<std::string>();
    obj["id"] = id;
    if (o.contains("prefab")) {
      expand_prefab(obj, path, parent_id, depth, prefab_stack);
      return;
    }
    Json children = obj.contains("children") ? obj["children"] : Json::array();
    obj.erase("children");
    if (parent_id && !obj.contains("parent")) obj["parent"] = *parent_id;
    flat_.push_back({obj, path});
    if (!children.is_array()) {
      issue(path + "/children", "expected an array, got " + json_type_name(children));
      return;
    }
    Json me = id;
    for (std::size_t i = 0; i < children.size(); ++i)
      walk(children[i], path + "/children/" + std::to_string(i), &me, depth + 1, id_prefix, prefab_stack);
  }

  std::vector<Flat> flat_;

 private:
  // Replaces "$name" values and "${name}" inside strings; rewrites "./x" references.
  Json substitute(const Json& j, const Json& params, const std::string& inst_id, const std::string& path) {
    if (j.is_string()) {
      std::string s = j.get<std::string>();
      if (s.size() > 1 && s[0] == '$' && s[1] != '{') {
        std::string key = s.substr(1);
        if (params.is_object() && params.contains(key)) return params[key];
        issue(path, "prefab parameter \"" + key + "\" is not given");
        return j;
      }
      std::string out;
      for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '{') {
          auto end = s.find('}', i);
          if (end == std::string::npos) break;
          std::string key = s.substr(i + 2, end - i - 2);
          if (params.is_object() && params.contains(key)) {
            const Json& v = params[key];
            out += v.is_string() ? v.get<std::string>() : v.dump();
          } else {
            issue(path, "prefab parameter \"" + key + "\" is not given");
          }
          i = end;
          continue;
        }
        out.push_back(s[i]);
      }
      if (out == ".") return inst_id;
      if (out.rfind("./", 0) == 0) return inst_id + "/" + out.substr(2);
      return out;
    }
    if (j.is_array()) {
      Json a = Json::array();
      for (std::size_t i = 0; i < j.size(); ++i) a.push_back(substitute(j[i], params, inst_id, path));
      return a;
    }
    if (j.is_object()) {
      Json o = Json::object();
      for (auto it = j.begin(); it != j.end(); ++it) o[it.key()] = substitute(it.value(), params, inst_id, path);
      return o;
    }
    return j;
  }

  void expand_prefab(Json inst, const std::string& path, const Json* parent_id, int depth,
                     std::vector<std::string>& stack) {
    if (!inst["prefab"].is_string()) {
      issue(path + "/prefab", "expected a prefab name");
      return;
    }
    std::string name = inst["prefab"].get<std::string>();
    if (name.find('/') != std::string::npos || name.find("..") != std::string::npos || name.empty()) {
      issue(path + "/prefab", "bad prefab name \"" + name + "\"");
      return;
    }
    for (auto& s : stack)
      if (s == name) {
        issue(path + "/prefab", "prefab \"" + name + "\" includes itself");
        return;
      }
    const Json* proto = load_prefab(name, path);
    if (!proto) return;
    std::string inst_id = inst["id"].get<std::string>();
    Json params = inst.contains("params") ? inst["params"] : Json::object();
    Json root = substitute(*proto, params, inst_id, path + " (prefab " + name + ")");
    if (!root.is_object()) {
      issue(path + "/prefab", "prefab \"" + name + "\" is not an object");
      return;
    }
    // The instance's own keys win over the prefab root's.
    for (auto it = inst.begin(); it != inst.end(); ++it) {
      const std::string& k = it.key();
      if (k == "prefab" || k == "params" || k == "id" || k == "children" || k == "components") continue;
      root[k] = it.value();
    }
    if (inst.contains("components")) {
      if (!inst["components"].is_array()) {
        issue(path + "/components", "expected an array");
      } else {
        if (!root.contains("components")) root["components"] = Json::array();
        for (auto& c : inst["components"]) {
          bool merged = false;
          if (c.is_object() && c.contains("type"))
            for (auto& rc : root["components"])
              if (rc.is_object() && rc.value("type", Json()) == c["type"]) {
                for (auto it = c.begin(); it != c.end(); ++it) rc[it.key()] = it.value();
                merged = true;
                break;
              }
          if (!merged) root["components"].push_back(c);
        }
      }
    }
    // Children of the prefab get ids under the instance; the instance's extra children too.
    Json pchildren = root.contains("children") ? root["children"] : Json::array();
    root.erase("children");
    root.erase("prefab");
    root["id"] = "__root__";
    stack.push_back(name);
    Json wrapper = root;
    // Walk the root alone with the instance id, then the children with the prefix.
    wrapper["id"] = inst_id;
    walk(wrapper, path, parent_id, depth, "", stack);
    Json me = inst_id;
    if (!pchildren.is_array())
      issue(path + " (prefab " + name + ")/children", "expected an array, got " + json_type_name(pchildren));
    else
      for (std::size_t i = 0; i < pchildren.size(); ++i)
        walk(pchildren[i], path + " (prefab " + name + ")/children/" + std::to_string(i), &me, depth + 1,
             inst_id + "/", stack);
    if (inst.contains("children") && !inst["children"].is_array())
      issue(path + "/children", "expected an array, got " + json_type_name(inst["children"]));
    else if (inst.contains("children"))
      for (std::size_t i = 0; i < inst["children"].size(); ++i)
        walk(inst["children"][i], path + "/children/" + std::to_string(i), &me, depth + 1, "", stack);
    stack.pop_back();
  }

  const Json* load_prefab(const std::string& name, const std::string& path) {
    auto it = prefabs_.find(name);
    if (it != prefabs_.end()) return &it->second;
    std::string file = opt_.prefab_dir + "/" + name + ".json";
    std::ifstream f(file, std::ios::binary);
    if (!f) {
      issue(path + "/prefab", "no prefab \"" + name + "\" (" + file + ")");
      return nullptr;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    std::string text = ss.str();
    if (json_nesting(text) > kMaxJsonNesting) {
      issues_.push_back({file, "", "values nested deeper than " + std::to_string(kMaxJsonNesting) + " levels"});
      return nullptr;
    }
    try {
      Json j = Json::parse(text);
      return &(prefabs_[name] = std::move(j));
    } catch (const Json::exception& e) {
      issues_.push_back({file, "", std::string("malformed JSON: ") + e.what()});
      return nullptr;
    }
  }

  std::string file_;
  const LoaderOptions& opt_;
  std::vector<LoadIssue>& issues_;
  std::unordered_map<std::string, Json> prefabs_;
};

class Checker : public ValidateCtx {
 public:
  Checker(std::string file, std::vector<LoadIssue>& issues, const std::vector<Flat>& flat)
      : file_(std::move(file)), issues_(issues), flat_(flat) {
    for (std::size_t i = 0; i < flat.size(); ++i) index_[flat[i].obj["id"].get<std::string>()] = i;
  }
  void issue(const std::string& path, const std::string& message) override {
    issues_.push_back({file_, path, message});
  }
  bool has_object(const std::string& id) const override { return index_.count(id) != 0; }
  std::vector<const ClassInfo*> classes_of(const std::string& id) const override {
    std::vector<const ClassInfo*> out;
    auto it = index_.find(id);
    if (it == index_.end()) return out;
    const Json& o = flat_[it->second].obj;
    if (o.contains("components") && o["components"].is_array())
      for (auto& c : o["components"])
        if (c.is_object() && c.contains("type") && c["type"].is_string())
          if (auto* ci = Registry::global().find(c["type"].get<std::string>())) out.push_back(ci);
    return out;
  }
  bool object_has_method(const std::string& id, std::string_view m, bool) const override {
    for (auto* c : classes_of(id))
      if (c->find_method(m)) return true;
    return false;
  }

 private:
  std::string file_;
  std::vector<LoadIssue>& issues_;
  const std::vector<Flat>& flat_;
  std::unordered_map<std::string, std::size_t> index_;
};

void check_flat(const std::string& file, const std::vector<Flat>& flat, const LoaderOptions& opt,
                std::vector<LoadIssue>& issues) {
  Checker ck(file, issues, flat);
  std::unordered_set<std::string> seen;
  for (auto& f : flat) {
    const Json& o = f.obj;
    const std::string id = o["id"].get<std::string>();
    if (!seen.insert(id).second) ck.issue(f.path + "/id", "duplicate id \"" + id + "\"");
    auto want = [&](const char* key, auto check) {
      if (o.contains(key)) check(o[key], f.path + "/" + key);
    };
    want("name", [&](const Json& v, const std::string& p) { Codec<std::string>::validate(ck, v, p); });
    want("tag", [&](const Json& v, const std::string& p) {
      if (!v.is_string()) {
        ck.issue(p, "expected a string, got " + json_type_name(v));
        return;
      }
      std::string t = v.get<std::string>();
      if (opt.tags && !t.empty() && t != "Untagged" && std::find(opt.tags->begin(), opt.tags->end(), t) == opt.tags->end())
        ck.issue(p, "unknown tag \"" + t + "\"");
    });
    for (const char* b : {"active", "watch", "persistent"})
      want(b, [&](const Json& v, const std::string& p) { Codec<bool>::validate(ck, v, p); });
    for (const char* vkey : {"position", "rotation", "scale"})
      want(vkey, [&](const Json& v, const std::string& p) { Codec<glm::vec3>::validate(ck, v, p); });
    want("parent", [&](const Json& v, const std::string& p) {
      if (v.is_null()) return;
      if (!v.is_string() || !ck.has_object(v.get<std::string>()))
        ck.issue(p, "no parent object with id " + v.dump());
    });
    if (!o.contains("components")) continue;
    const Json& comps = o["components"];
    if (!comps.is_array()) {
      ck.issue(f.path + "/components", "expected an array, got " + json_type_name(comps));
      continue;
    }
    for (std::size_t ci = 0; ci < comps.size(); ++ci) {
      std::string cp = f.path + "/components/" + std::to_string(ci);
      const Json& c = comps[ci];
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        ck.issue(cp, "a component needs a \"type\" string");
        continue;
      }
      const ClassInfo* cls = Registry::global().find(c["type"].get<std::string>());
      if (!cls) {
        ck.issue(cp + "/type", "unknown component type \"" + c["type"].get<std::string>() + "\"");
        continue;
      }
      for (auto it = c.begin(); it != c.end(); ++it) {
        if (it.key() == "type" || it.key() == "comment") continue;
        const FieldInfo* fi = cls->find_field(it.key());
        if (!fi) {
          ck.issue(cp + "/" + it.key(), "unknown field \"" + it.key() + "\" of " + cls->name);
          continue;
        }
        fi->validate(ck, it.value(), cp + "/" + it.key());
      }
    }
  }
  // Parent links must not loop.
  std::unordered_map<std::string, std::string> parent;
  for (auto& f : flat)
    if (f.obj.contains("parent") && f.obj["parent"].is_string())
      parent[f.obj["id"].get<std::string>()] = f.obj["parent"].get<std::string>();
  for (auto& f : flat) {
    std::string at = f.obj["id"].get<std::string>();
    std::size_t steps = 0;
    while (parent.count(at) && steps <= flat.size()) {
      at = parent[at];
      ++steps;
    }
    if (steps > flat.size()) {
      ck.issue(f.path + "/parent", "parent links form a loop");
      break;
    }
  }
}

class Builder : public BuildCtx {
 public:
  std::unordered_map<std::string, Object*> by_id;
  Object* object(const std::string& id) const override {
    auto it = by_id.find(id);
    return it == by_id.end() ? nullptr : it->second;
  }
};

glm::vec3 vec3_of(const Json& j, glm::vec3 def) {
  if (!j.is_array()) return def;
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

}  // namespace

std::shared_ptr<SceneData> check_scene_text(const std::string& file, const std::string& text,
                                            const LoaderOptions& opt, std::vector<LoadIssue>& issues) {
  std::size_t before = issues.size();
  if (json_nesting(text) > kMaxJsonNesting) {
    issues.push_back({file, "", "values nested deeper than " + std::to_string(kMaxJsonNesting) + " levels"});
    return nullptr;
  }
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const Json::exception& e) {  // parse errors, and numbers beyond a double
    issues.push_back({file, "", std::string("malformed JSON: ") + e.what()});
    return nullptr;
  }
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    issues.push_back({file, "/objects", "a scene file is an object with an \"objects\" array"});
    return nullptr;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects" && it.key() != "comment" && it.key() != "scene")
      issues.push_back({file, "/" + it.key(), "unknown field \"" + it.key() + "\""});
  Expander ex(file, opt, issues);
  std::vector<std::string> stack;
  for (std::size_t i = 0; i < doc["objects"].size(); ++i)
    ex.walk(doc["objects"][i], "/objects/" + std::to_string(i), nullptr, 0, "", stack);
  if (issues.size() == before) check_flat(file, ex.flat_, opt, issues);
  if (issues.size() != before) return nullptr;
  auto data = std::make_shared<SceneData>();
  data->file = file;
  data->objects = Json::array();
  for (auto& f : ex.flat_) data->objects.push_back(std::move(f.obj));
  return data;
}

std::shared_ptr<SceneData> check_scene_file(const std::string& path, const LoaderOptions& opt,
                                            std::vector<LoadIssue>& issues) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    issues.push_back({path, "", "cannot read the file"});
    return nullptr;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  return check_scene_text(path, ss.str(), opt, issues);
}

void build_scene(Engine& e, const SceneData& data) {
  Builder b;
  e.begin_batch();
  std::vector<std::pair<Object*, const Json*>> made;
  for (auto& o : data.objects) {
    Object& obj = e.create_object(o.value("name", o["id"].get<std::string>()));
    e.set_object_scene_id(obj, o["id"].get<std::string>());
    b.by_id[o["id"].get<std::string>()] = &obj;
    made.emplace_back(&obj, &o);
  }
  for (auto& [obj, o] : made) {
    if (o->contains("parent") && (*o)["parent"].is_string()) obj->set_parent(b.object((*o)["parent"]), false);
    obj->set_tag(o->value("tag", std::string()));
    obj->set_local_position(vec3_of(o->value("position", Json()), glm::vec3(0.0f)));
    obj->set_local_rotation(quat_from_euler(vec3_of(o->value("rotation", Json()), glm::vec3(0.0f))));
    obj->set_local_scale(vec3_of(o->value("scale", Json()), glm::vec3(1.0f)));
    if (o->value("persistent", false)) obj->set_persistent(true);
  }
  for (auto& [obj, o] : made) obj->set_active(o->value("active", true));
  for (auto& [obj, o] : made) obj->set_watched(o->value("watch", false));
  // All components exist before any field is filled, so component references resolve.
  std::vector<std::pair<Component*, const Json*>> comps;
  for (auto& [obj, o] : made) {
    if (!o->contains("components")) continue;
    for (auto& c : (*o)["components"]) {
      const ClassInfo* cls = Registry::global().find(c["type"].get<std::string>());
      comps.emplace_back(&e.add_component(*obj, *cls), &c);
    }
  }
  for (auto& [comp, c] : comps) {
    const ClassInfo& cls = comp->class_info();
    for (auto it = c->begin(); it != c->end(); ++it) {
      if (const FieldInfo* fi = cls.find_field(it.key())) fi->apply(*comp, it.value(), b);
    }
    for (auto& fi : cls.fields) fi.bind_names(*comp);
  }
  e.end_batch();
}

std::vector<LoadIssue> unset_required_fields(Engine& e, const std::string& file) {
  std::vector<LoadIssue> out;
  for (Object* o : e.all_objects()) {
    if (o->persistent() && o->scene_serial() != e.scene_serial()) continue;
    for (auto& c : o->components()) {
      for (auto& f : c->class_info().fields) {
        if (f.required && !f.is_set(*c))
          out.push_back({file, o->scene_id().empty() ? o->name() : o->scene_id(),
                         std::string(c->type_name()) + "." + f.name + " is not set"});
      }
    }
  }
  return out;
}

}  // namespace fd
