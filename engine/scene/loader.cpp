/*
 * Turns scene JSON into live engine objects in two stages, checking first and building second. The
 * text is tested for nesting and parsed, then a recursive walk flattens children and prefab
 * instances into one list, and that list is checked field by field and along its parent links.
 * Every problem goes into a shared issue list, and a single new issue makes the check return null
 * instead of scene data. Building then takes the checked data and, inside one engine batch,
 * creates objects, links them, adds components and fills fields, in that order, so references by
 * id can point forward. A last helper inspects live objects for required fields left unset.
 */
#include "engine/scene/loader.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/engine.hpp"
#include "engine/core/read_file.hpp"

namespace fd {

namespace {

// The complete set of keys an object may carry. A key that is not listed here is reported by the
// walk, and any issue rejects the whole scene, so a new object field has to be added here as well
// as where it is read.
const std::set<std::string> kObjectKeys = {"id",         "name",     "tag",      "active", "watch",
                                           "persistent", "position", "rotation", "scale",  "parent",
                                           "components", "children", "prefab",   "params", "comment"};

// Deepest nesting of arrays and objects in a JSON text, without parsing it: deep values
// are refused before any recursive copy or comparison could run out of stack.
int json_nesting(const std::string& text) {
  // Depth counts open brackets and deepest keeps the maximum, so {"a":[1]} gives 2. Unbalanced
  // text may give an odd count, but the parser that runs next refuses it.
  int depth = 0, deepest = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      // Skips the escaped character, so \" does not end the string and brackets after it still
      // count as text.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"')
      in_string = true;
    else if (c == '[' || c == '{')
      deepest = std::max(deepest, ++depth);
    else if (c == ']' || c == '}')
      --depth;
  }
  return deepest;
}
// Applies to scene and prefab texts alike; exactly 200 levels pass, 201 do not.
constexpr int kMaxJsonNesting = 200;

struct Flat {
  Json obj;          // the object without "children"
  std::string path;  // where it came from, for messages
};

// Turns the tree of objects, children and prefab instances into one flat list, each
// object with its id and parent. Works on values it owns: they are moved, never copied.
class Expander {
 public:
  // The options and the issue list are held by reference and must outlive the expander.
  Expander(std::string file, const LoaderOptions& opt, std::vector<LoadIssue>& issues)
      : file_(std::move(file)), opt_(opt), issues_(issues) {}

  void issue(const std::string& path, const std::string& msg) { issues_.push_back({file_, path, msg}); }

  // Handles one object and then its children, depth first, so a nesting parent lands in flat_
  // before its children. A null parent_id means top level, where depth is 0. id_prefix is put
  // before the id of this object and handed on unchanged: inside instance "car", a child "wheel"
  // becomes "car/wheel" and its own child "bolt" becomes "car/bolt". prefab_stack names the
  // prefabs now being expanded.
  void walk(Json&& o, const std::string& path, const std::string* parent_id, int depth,
            const std::string& id_prefix, std::vector<std::string>& prefab_stack) {
    if (full_) return;
    if (depth > opt_.max_depth) {
      issue(path, "objects nested deeper than " + std::to_string(opt_.max_depth) + " levels");
      return;
    }
    if (!o.is_object()) {
      issue(path, "expected an object, got " + json_type_name(o));
      return;
    }
    // An unknown field is reported but does not stop the walk, so one run can show several
    // mistakes.
    for (auto it = o.begin(); it != o.end(); ++it)
      if (!kObjectKeys.count(it.key())) issue(path + "/" + it.key(), "unknown field \"" + it.key() + "\"");
    auto idit = o.find("id");
    if (idit == o.end() || !idit->is_string() || idit->get_ref<const std::string&>().empty()) {
      issue(path + "/id", "every object needs a non-empty string id");
      return;
    }
    // The full id is written back into the object because expand_prefab and all later checks read
    // it from there. The local copy also serves as the children's parent_id: a pointer into flat_
    // would dangle once the list grows.
    std::string id = id_prefix + idit->get_ref<const std::string&>();
    *idit = id;
    if (o.contains("prefab")) {
      expand_prefab(std::move(o), path, parent_id, depth, prefab_stack);
      return;
    }
    // The children are taken out before the object is moved into flat_, so the list holds no
    // nested objects.
    Json children = Json::array();
    if (auto c = o.find("children"); c != o.end()) {
      children = std::move(*c);
      o.erase(c);
    }
    // An explicit "parent" wins over nesting, even when it is null, which leaves a nested object
    // without a parent.
    if (parent_id && !o.contains("parent")) o["parent"] = *parent_id;
    // The limit counts objects after expansion, so a small file with many instances can reach it.
    // Setting full_ ends all the pending loops, and the limit is reported once.
    if (flat_.size() >= opt_.max_objects) {
      issue(path, "more than " + std::to_string(opt_.max_objects) + " objects once the prefabs are expanded");
      full_ = true;
      return;
    }
    flat_.push_back({std::move(o), path});
    if (!children.is_array()) {
      issue(path + "/children", "expected an array, got " + json_type_name(children));
      return;
    }
    for (std::size_t i = 0; i < children.size() && !full_; ++i)
      walk(std::move(children[i]), path + "/children/" + std::to_string(i), &id, depth + 1, id_prefix,
           prefab_stack);
  }

  std::vector<Flat> flat_;

 private:
  // Replaces "$name" values and "${name}" inside strings; rewrites "./x" references.
  Json substitute(const Json& j, const Json& params, const std::string& inst_id, const std::string& path) {
    if (j.is_string()) {
      const std::string& s = j.get_ref<const std::string&>();
      if (s.find('$') == std::string::npos && s.rfind(".", 0) != 0) return j;
      // A string that is nothing but "$name" becomes the parameter itself with its JSON type, so
      // "$size" with size 3 gives the number 3. The parameter is returned as given: a "$" or "./"
      // inside it is not expanded in this pass.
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
            // Inside a longer string the value turns into text: "lamp_${n}" with n = 3 gives
            // "lamp_3". Strings go in without quotes, other types as their JSON text.
            out += v.is_string() ? v.get<std::string>() : v.dump();
          } else {
            issue(path, "prefab parameter \"" + key + "\" is not given");
          }
          i = end;
          continue;
        }
        out.push_back(s[i]);
      }
      // References are rewritten after parameters are filled in, so a path built from a parameter
      // counts too. In instance "house", "." becomes "house" and "./door" becomes "house/door",
      // which is the id the prefab's child "door" gets.
      if (out == ".") return inst_id;
      if (out.rfind("./", 0) == 0) return inst_id + "/" + out.substr(2);
      return out;
    }
    if (j.is_array()) {
      Json a = Json::array();
      a.get_ref<Json::array_t&>().reserve(j.size());
      for (std::size_t i = 0; i < j.size(); ++i) a.push_back(substitute(j[i], params, inst_id, path));
      return a;
    }
    if (j.is_object()) {
      Json o = Json::object();
      for (auto it = j.begin(); it != j.end(); ++it)
        o[it.key()] = substitute(it.value(), params, inst_id, path);
      return o;
    }
    return j;
  }

  // Expects an instance whose id already has its full prefix. It builds the prefab's root with the
  // instance's overrides, then walks the root, the prefab's children and the instance's extra
  // children. All early returns come before the name is pushed on the stack, so each push has its
  // pop.
  void expand_prefab(Json&& inst, const std::string& path, const std::string* parent_id, int depth,
                     std::vector<std::string>& stack) {
    if (!inst["prefab"].is_string()) {
      issue(path + "/prefab", "expected a prefab name");
      return;
    }
    std::string name = inst["prefab"].get<std::string>();
    // The name becomes part of a file path, so separators and ".." are refused before it is used.
    if (name.find('/') != std::string::npos || name.find("..") != std::string::npos || name.empty()) {
      issue(path + "/prefab", "bad prefab name \"" + name + "\"");
      return;
    }
    // Only prefabs still being expanded are on the stack. Using one twice side by side is fine,
    // but A containing B containing A is stopped here; without this the recursion would go on
    // until a limit ended it.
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
      root[k] = std::move(it.value());
    }
    if (inst.contains("components")) {
      // Components are matched by type. An override {"type":"T","x":2} on a root component
      // {"type":"T","x":1,"y":5} gives x = 2 and keeps y = 5. With no match the component is
      // appended. The first match takes the values, so two instance entries of the same type end
      // up in one component, the later one winning.
      Json& ic = inst["components"];
      if (!ic.is_array()) {
        issue(path + "/components", "expected an array");
      } else {
        if (!root.contains("components")) root["components"] = Json::array();
        Json& rcs = root["components"];
        for (auto& c : ic) {
          bool merged = false;
          if (c.is_object() && c.contains("type") && rcs.is_array())
            for (auto& rc : rcs)
              if (rc.is_object() && rc.contains("type") && rc["type"] == c["type"]) {
                for (auto it = c.begin(); it != c.end(); ++it) rc[it.key()] = std::move(it.value());
                merged = true;
                break;
              }
          if (!merged && rcs.is_array()) rcs.push_back(std::move(c));
        }
      }
    }
    // Children of the prefab get ids under the instance; the instance's extra children too.
    Json pchildren = Json::array();
    // The prefab's children are detached before the root is walked, because that walk uses an
    // empty prefix and would give them ids without the instance's name. They are walked separately
    // below.
    if (auto c = root.find("children"); c != root.end()) {
      pchildren = std::move(*c);
      root.erase(c);
    }
    root.erase("prefab");
    // The root takes the instance's id as it is; the prefab's children get it as prefix.
    root["id"] = inst_id;
    stack.push_back(name);
    // The root takes the place of the instance, so it keeps the instance's parent and depth, and
    // its id is already complete.
    walk(std::move(root), path, parent_id, depth, "", stack);
    const std::string child_prefix = inst_id + "/";
    if (!pchildren.is_array())
      issue(path + " (prefab " + name + ")/children", "expected an array, got " + json_type_name(pchildren));
    else
      for (std::size_t i = 0; i < pchildren.size() && !full_; ++i)
        walk(std::move(pchildren[i]), path + " (prefab " + name + ")/children/" + std::to_string(i), &inst_id,
             depth + 1, child_prefix, stack);
    // These children are walked with an empty prefix, so their ids stay as written, while their
    // parent is still the instance.
    if (auto c = inst.find("children"); c != inst.end()) {
      if (!c->is_array())
        issue(path + "/children", "expected an array, got " + json_type_name(*c));
      else
        for (std::size_t i = 0; i < c->size() && !full_; ++i)
          walk(std::move((*c)[i]), path + "/children/" + std::to_string(i), &inst_id, depth + 1, "", stack);
    }
    stack.pop_back();
  }

  // Returns the parsed prefab, or null after reporting why there is none. Each file is parsed once
  // and kept; failures are not kept, so every instance of a missing prefab gets its own issue. The
  // pointer stays good while other prefabs load, since an unordered_map does not move its elements
  // when it grows.
  const Json* load_prefab(const std::string& name, const std::string& path) {
    auto it = prefabs_.find(name);
    if (it != prefabs_.end()) return &it->second;
    std::string file = opt_.prefab_dir + "/" + name + ".json";
    std::string text;
    ReadFailure why;
    if (!read_regular_file(file, text, why, opt_.max_file_bytes)) {
      if (why.missing())
        issue(path + "/prefab", "no prefab \"" + name + "\" (" + file + ")");
      else
        issue(path + "/prefab", "prefab \"" + name + "\" cannot be read (" + file + "): " + why.message);
      return nullptr;
    }
    if (json_nesting(text) > kMaxJsonNesting) {
      // Problems inside the prefab's text are filed under the prefab's own file name, not the
      // scene's.
      issues_.push_back(
          {file, "", "values nested deeper than " + std::to_string(kMaxJsonNesting) + " levels"});
      return nullptr;
    }
    try {
      // Parsing into a local first means a text that fails to parse leaves no empty entry in the
      // cache.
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
  bool full_ = false;  // max_objects reached: the rest is not expanded
};

// Gives field validators a view of the whole flattened scene, so a reference can be checked
// against ids and component classes before any object exists. It refers to the flat list and the
// issues without owning them, and expects every entry to have a string id, which the walk ensures.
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
  // Lists the registered classes among an object's components. Unknown ids give an empty list, and
  // malformed or unknown components are passed over here because check_flat reports them itself.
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

// Short text for messages: 0.5 gives "0.5" where std::to_string would give "0.500000".
std::string number_text(double d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", d);
  return buf;
}

// Reference fields resolve to nothing here: a class check looks at numbers and flags.
class NoObjects : public BuildCtx {
 public:
  Object* object(const std::string&) const override { return nullptr; }
};

// Tests rules that look at a component as a whole. A temporary component is created, fields
// present in the JSON are applied over its defaults, and each rule returns an empty string or a
// reason. The values must have passed validation before, as apply gets them without another check.
void run_class_checks(ValidateCtx& ck, const ClassInfo& cls, const Json& c, const std::string& cp) {
  std::unique_ptr<Component> probe = cls.create();
  NoObjects none;
  for (auto it = c.begin(); it != c.end(); ++it)
    if (const FieldInfo* fi = cls.find_field(it.key())) fi->apply(*probe, it.value(), none);
  for (auto& rule : cls.checks) {
    std::string why = rule.check(*probe);
    if (!why.empty()) ck.issue(cp + "/" + rule.field, why);
  }
}

// Every object's depth along its parent links, in one pass over the list (each link is
// followed once): a loop, or a chain deeper than `max_depth`, is reported once.
void check_parent_chains(Checker& ck, const std::vector<Flat>& flat, int max_depth) {
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  // The keys are views of the id strings inside flat, which must not change while this map lives.
  std::unordered_map<std::string_view, std::size_t> index;
  index.reserve(flat.size());
  for (std::size_t i = 0; i < flat.size(); ++i)
    index.emplace(flat[i].obj["id"].get_ref<const std::string&>(), i);
  std::vector<std::size_t> parent(flat.size(), none);
  for (std::size_t i = 0; i < flat.size(); ++i) {
    // A missing, null or unknown parent leaves the object as a root here; check_flat has already
    // reported the unknown ones.
    auto p = flat[i].obj.find("parent");
    if (p == flat[i].obj.end() || !p->is_string()) continue;
    if (auto it = index.find(p->get_ref<const std::string&>()); it != index.end()) parent[i] = it->second;
  }
  constexpr int unknown = -1, walking = -2;
  std::vector<int> depth(flat.size(), unknown);
  std::vector<std::size_t> chain;
  bool loop_told = false, depth_told = false;
  for (std::size_t i = 0; i < flat.size(); ++i) {
    if (depth[i] != unknown) continue;
    chain.clear();
    std::size_t at = i;
    // Climbs until it passes a root, meets an object of known depth, or meets one marked in this
    // same climb, which can only mean a loop.
    while (at != none && depth[at] == unknown) {
      depth[at] = walking;
      chain.push_back(at);
      at = parent[at];
    }
    int base = -1;  // above a root
    if (at != none && depth[at] == walking) {
      if (!loop_told) ck.issue(flat[at].path + "/parent", "parent links form a loop");
      loop_told = true;
      // Any settled depth will do for the loop and for the objects leading into it: they are not
      // climbed again, and objects hanging below them do not run into the loop a second time.
      for (std::size_t c : chain) depth[c] = 0;
      continue;
    }
    if (at != none) base = depth[at];
    // Goes from the topmost object back down to the start. For a chain a, b, c with c a root, base
    // is -1 and the size 3, so c gets 0, b gets 1 and a gets 2. If the climb ended at an object of
    // depth 4, the numbering goes on from 5.
    for (std::size_t k = chain.size(); k-- > 0;) {
      depth[chain[k]] = base + static_cast<int>(chain.size() - k);
      if (depth[chain[k]] > max_depth && !depth_told) {
        ck.issue(flat[chain[k]].path + "/parent", "objects nested deeper than " + std::to_string(max_depth) +
                                                      " levels (through \"parent\" links)");
        depth_told = true;
      }
    }
  }
}

// Checks the expanded list without changing it. Problems are gathered rather than stopping at the
// first, except where a wrong type makes the further checks of that value pointless.
void check_flat(const std::string& file, const std::vector<Flat>& flat, const LoaderOptions& opt,
                std::vector<LoadIssue>& issues) {
  Checker ck(file, issues, flat);
  std::unordered_set<std::string> seen;
  for (auto& f : flat) {
    const Json& o = f.obj;
    const std::string id = o["id"].get<std::string>();
    if (!seen.insert(id).second) ck.issue(f.path + "/id", "duplicate id \"" + id + "\"");
    // Runs a check only when the key is present, so each of these fields may be left out.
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
      // Without a tag list any string passes. An empty tag and "Untagged" are accepted even if the
      // list lacks them.
      if (opt.tags && !t.empty() && t != "Untagged" &&
          std::find(opt.tags->begin(), opt.tags->end(), t) == opt.tags->end())
        ck.issue(p, "unknown tag \"" + t + "\"");
    });
    for (const char* b : {"active", "watch", "persistent"})
      want(b, [&](const Json& v, const std::string& p) { Codec<bool>::validate(ck, v, p); });
    for (const char* vkey : {"position", "rotation", "scale"})
      want(vkey, [&](const Json& v, const std::string& p) {
        // The issue count shows whether the vector itself was valid; only then are its elements
        // read as numbers for the range checks.
        std::size_t had = issues.size();
        Codec<glm::vec3>::validate(ck, v, p);
        if (issues.size() != had) return;
        if (vkey[0] == 'p')
          check_range(ck, v, p, between(-kMaxCoordinate, kMaxCoordinate));
        else if (vkey[0] == 'r')
          check_range(ck, v, p, between(-kMaxDegrees, kMaxDegrees));
        else
          for (std::size_t i = 0; i < 3; ++i) {
            // The size is compared without its sign, so an axis of -2 is judged exactly like 2.
            double d = std::abs(v[i].get<double>());
            if (d < kMinScale || d > kMaxScale)
              ck.issue(p + "/" + std::to_string(i),
                       "out of range: each axis of a scale must be from " + number_text(kMinScale) + " to " +
                           number_text(kMaxScale) + " in size, got " + v[i].dump());
          }
      });
    want("parent", [&](const Json& v, const std::string& p) {
      // Null is a valid way to say that there is no parent.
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
      // Remembers the issue count so that the class rules below run only for a component whose
      // fields all passed; a rule should not judge values that could not be applied.
      const std::size_t before_component = issues.size();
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
      if (!cls->checks.empty() && issues.size() == before_component) run_class_checks(ck, *cls, c, cp);
    }
  }
  check_parent_chains(ck, flat, opt.max_depth);
}

// Resolves ids to the objects build_scene has created; an unknown id gives null.
class Builder : public BuildCtx {
 public:
  std::unordered_map<std::string, Object*> by_id;
  Object* object(const std::string& id) const override {
    auto it = by_id.find(id);
    return it == by_id.end() ? nullptr : it->second;
  }
};

// A value that is not an array, such as the null used for a missing key, gives the default. An
// array must hold three numbers, which validation has ensured.
glm::vec3 vec3_of(const Json& j, glm::vec3 def) {
  if (!j.is_array()) return def;
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

}  // namespace

// Accepts a scene whole or not at all: one issue, however small, means a null result. The caller's
// list may already hold issues from elsewhere, so only growth beyond the starting count is taken
// as failure.
std::shared_ptr<SceneData> check_scene_text(const std::string& file, const std::string& text,
                                            const LoaderOptions& opt, std::vector<LoadIssue>& issues) {
  std::size_t before = issues.size();
  // Has to come before parsing, since the limit is there to keep deep values from ever being
  // built.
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
  Json& objects = doc["objects"];
  for (std::size_t i = 0; i < objects.size(); ++i)
    ex.walk(std::move(objects[i]), "/objects/" + std::to_string(i), nullptr, 0, "", stack);
  // The list is checked only after a clean expansion. With objects missing from it, references to
  // them would be reported as errors of their own.
  if (issues.size() == before) check_flat(file, ex.flat_, opt, issues);
  if (issues.size() != before) return nullptr;
  auto data = std::make_shared<SceneData>();
  data->file = file;
  data->objects = Json::array();
  data->objects.get_ref<Json::array_t&>().reserve(ex.flat_.size());
  // The objects are moved out of the expander, which is not used again after this.
  for (auto& f : ex.flat_) data->objects.push_back(std::move(f.obj));
  return data;
}

std::shared_ptr<SceneData> check_scene_file(const std::string& path, const LoaderOptions& opt,
                                            std::vector<LoadIssue>& issues) {
  std::string text;
  ReadFailure why;
  if (!read_regular_file(path, text, why, opt.max_file_bytes)) {
    issues.push_back({path, "", "cannot read the scene file: " + why.message});
    return nullptr;
  }
  return check_scene_text(path, text, opt, issues);
}

// Expects data that check_scene_text has returned: ids, types and vectors are read here without
// being tested again. The passes keep pointers into data, so it must stay unchanged until the
// function returns.
void build_scene(Engine& e, const SceneData& data) {
  Builder b;
  e.begin_batch();
  std::vector<std::pair<Object*, const Json*>> made;
  for (auto& o : data.objects) {
    // An object without a name is called by its id.
    Object& obj = e.create_object(o.value("name", o["id"].get<std::string>()));
    e.set_object_scene_id(obj, o["id"].get<std::string>());
    b.by_id[o["id"].get<std::string>()] = &obj;
    made.emplace_back(&obj, &o);
  }
  // Parents are set in a second pass because "parent" may name an object that comes later in the
  // list.
  for (auto& [obj, o] : made) {
    if (o->contains("parent") && (*o)["parent"].is_string()) obj->set_parent(b.object((*o)["parent"]), false);
    obj->set_tag(o->value("tag", std::string()));
    obj->set_local_position(vec3_of(o->value("position", Json()), glm::vec3(0.0f)));
    obj->set_local_rotation(quat_from_euler(vec3_of(o->value("rotation", Json()), glm::vec3(0.0f))));
    obj->set_local_scale(vec3_of(o->value("scale", Json()), glm::vec3(1.0f)));
    if (o->value("persistent", false)) obj->set_persistent(true);
  }
  // Runs once all parents are set, so the active flags are applied to the finished hierarchy.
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
      // Keys that name no field, such as "type", are passed over. References resolve through b,
      // which by now knows every object of this scene.
      if (const FieldInfo* fi = cls.find_field(it.key())) fi->apply(*comp, it.value(), b);
    }
    // Comes after all the fields of this component have been applied, and covers every field of
    // the class, including those the JSON leaves out.
    for (auto& fi : cls.fields) fi.bind_names(*comp);
  }
  e.end_batch();
}

// Looks at live objects rather than JSON, so a field counts as set however it got its value. An
// empty result means nothing is missing.
std::vector<LoadIssue> unset_required_fields(Engine& e, const std::string& file) {
  std::vector<LoadIssue> out;
  for (Object* o : e.all_objects()) {
    // A persistent object whose serial differs from the current scene's does not belong to this
    // scene, so its fields are not reported against this file.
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
