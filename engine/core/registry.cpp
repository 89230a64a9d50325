/*
 * Holds the table of component classes and the checks and conversions that turn JSON values into
 * fields. Classes are looked up by name or by C++ type. Validators report each problem with the
 * path of the offending value, and the apply functions then read the values without checking them
 * again, so validation has to come first. Component references join the two halves: they use the
 * class table to decide whether an object carries a suitable component.
 */
#include "engine/core/registry.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/object.hpp"

namespace fd {

Registry& Registry::global() {
  static Registry r;
  return r;
}

ClassInfo& Registry::add(ClassInfo info) {
  auto it = by_name_.find(info.name);
  // Only the name decides. The new info is dropped and the caller gets the first entry back, so
  // edits through the returned reference change that one.
  if (it != by_name_.end()) return *it->second;  // registered twice: keep the first
  // Each entry has its own allocation, so the pointers kept in both maps and given out by find()
  // stay valid when the vector grows.
  classes_.push_back(std::make_unique<ClassInfo>(std::move(info)));
  ClassInfo* c = classes_.back().get();
  by_name_[c->name] = c;
  by_type_[c->type] = c;
  return *c;
}

const ClassInfo* Registry::find(std::string_view name) const {
  auto it = by_name_.find(std::string(name));
  return it == by_name_.end() ? nullptr : it->second;
}

const ClassInfo* Registry::find(std::type_index t) const {
  auto it = by_type_.find(t);
  return it == by_type_.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> Registry::all() const {
  std::vector<const ClassInfo*> out;
  for (auto& c : classes_) out.push_back(c.get());
  return out;
}

const ClassInfo* class_info_of(const std::type_info& t) {
  return Registry::global().find(std::type_index(t));
}

// Built on the first call and kept for later ones, so a class that is never asked about creates no
// instance.
const Component* ClassInfo::prototype() const {
  if (!prototype_) prototype_ = create();
  return prototype_.get();
}

// Tests this class's prototype against the other class, so a derived class counts as its base but
// not the other way round.
bool ClassInfo::is_a(const ClassInfo& other) const { return other.is_instance(prototype()); }

const FieldInfo* ClassInfo::find_field(std::string_view n) const {
  for (auto& f : fields)
    if (n == f.name) return &f;
  return nullptr;
}

const MethodInfo* ClassInfo::find_method(std::string_view n) const {
  auto it = method_index.find(std::string(n));
  return it == method_index.end() ? nullptr : &methods[it->second];
}

std::string json_type_name(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "a value";
  }
}

void Codec<int>::validate(ValidateCtx& v, const Json& j, const std::string& p) {
  if (j.is_number_integer()) {
    // The unsigned case is compared as uint64_t, because a huge value read as int64_t could wrap
    // and pass: 18446744073709551615 would become -1. A value written as 2.0 is a float to the
    // JSON library and ends in the type error below.
    if (j.is_number_unsigned() ? j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())
                               : (j.get<int64_t>() < std::numeric_limits<int>::min() ||
                                  j.get<int64_t>() > std::numeric_limits<int>::max()))
      v.issue(p, "integer out of range");
    return;
  }
  v.issue(p, "expected an integer, got " + json_type_name(j));
}

namespace {
// %g keeps six significant digits, so 0.5 prints as 0.5 but 1000000 as 1e+06.
std::string number_text(double d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", d);
  return buf;
}
std::string range_text(const Range& r) {
  if (r.above_min) return "above " + number_text(r.min) + " and at most " + number_text(r.max);
  return "from " + number_text(r.min) + " to " + number_text(r.max);
}
// Walks into nested arrays and checks each number on its own, adding the index to the path, as in
// "/0/2". Numbers under more than four levels of arrays are not checked, and values that are not
// numbers are passed over.
void check_range_at(ValidateCtx& v, const Json& j, const std::string& p, const Range& r, int depth) {
  if (j.is_array() && depth < 4) {
    for (std::size_t i = 0; i < j.size(); ++i)
      check_range_at(v, j[i], p + "/" + std::to_string(i), r, depth + 1);
    return;
  }
  if (!j.is_number()) return;
  double d = j.get<double>();
  if (!std::isfinite(d) || std::abs(d) > 3.0e38) return;  // the codec's error
  // With above_min the lower bound itself is refused: for a minimum of 0, the value 0 is an issue,
  // while without the flag it passes. The maximum is allowed either way.
  bool below = r.above_min ? !(d > r.min) : d < r.min;
  if (below || d > r.max) v.issue(p, "out of range: must be " + range_text(r) + ", got " + number_text(d));
}
}  // namespace

void check_range(ValidateCtx& v, const Json& j, const std::string& p, const Range& r) {
  check_range_at(v, j, p, r, 0);
}

static bool finite_number(const Json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

void Codec<float>::validate(ValidateCtx& v, const Json& j, const std::string& p) {
  if (!j.is_number()) {
    v.issue(p, "expected a number, got " + json_type_name(j));
    return;
  }
  double d = j.get<double>();
  // The bound lies a little below the largest float, about 3.4e38, so an accepted double still
  // fits when it is converted.
  if (!std::isfinite(d) || std::abs(d) > 3.0e38) v.issue(p, "number out of range");
}

void Codec<bool>::validate(ValidateCtx& v, const Json& j, const std::string& p) {
  // Numbers do not stand in for booleans; 0 and 1 are refused too.
  if (!j.is_boolean()) v.issue(p, "expected true or false, got " + json_type_name(j));
}

void Codec<std::string>::validate(ValidateCtx& v, const Json& j, const std::string& p) {
  if (!j.is_string()) v.issue(p, "expected a string, got " + json_type_name(j));
}

// A wrong length gives one issue for the whole array; with the right length, each bad element gets
// its own.
static void validate_vec(ValidateCtx& v, const Json& j, const std::string& p, std::size_t n) {
  if (!j.is_array() || j.size() != n) {
    v.issue(p, "expected an array of " + std::to_string(n) + " numbers, got " + json_type_name(j));
    return;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (!finite_number(j[i]) || std::abs(j[i].get<double>()) > 3.0e38)
      v.issue(p + "/" + std::to_string(i), "expected a finite number, got " + json_type_name(j[i]));
}

void Codec<glm::vec2>::validate(ValidateCtx& v, const Json& j, const std::string& p) {
  validate_vec(v, j, p, 2);
}
void Codec<glm::vec3>::validate(ValidateCtx& v, const Json& j, const std::string& p) {
  validate_vec(v, j, p, 3);
}
void Codec<glm::vec4>::validate(ValidateCtx& v, const Json& j, const std::string& p) {
  validate_vec(v, j, p, 4);
}
// Needs a value that validate accepted, since the elements are indexed with no check of type or
// length.
void Codec<glm::vec2>::apply(glm::vec2& f, const Json& j, BuildCtx&) {
  f = {j[0].get<float>(), j[1].get<float>()};
}
void Codec<glm::vec3>::apply(glm::vec3& f, const Json& j, BuildCtx&) {
  f = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}
void Codec<glm::vec4>::apply(glm::vec4& f, const Json& j, BuildCtx&) {
  f = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}

void Codec<ObjRef>::validate(ValidateCtx& v, const Json& j, const std::string& p) {
  if (j.is_null()) return;
  if (!j.is_string()) {
    v.issue(p, "expected an object id, got " + json_type_name(j));
    return;
  }
  if (!v.has_object(j.get<std::string>())) v.issue(p, "no object with id \"" + j.get<std::string>() + "\"");
}

void Codec<ObjRef>::apply(ObjRef& f, const Json& j, BuildCtx& b) {
  // Null leaves the field as it was; it does not reset it.
  if (j.is_null()) return;
  f.set(b.object(j.get<std::string>()));
}

void validate_component_ref(ValidateCtx& v, const Json& j, const std::string& p, const std::type_info& t) {
  if (j.is_null()) return;
  if (!j.is_string()) {
    v.issue(p, "expected an object id, got " + json_type_name(j));
    return;
  }
  auto id = j.get<std::string>();
  if (!v.has_object(id)) {
    v.issue(p, "no object with id \"" + id + "\"");
    return;
  }
  const ClassInfo* want = class_info_of(t);
  // With an unregistered type there is nothing to compare against, so only the object's existence
  // is checked.
  if (!want) return;
  for (const ClassInfo* c : v.classes_of(id))
    if (c->is_a(*want)) return;
  v.issue(p, "object \"" + id + "\" has no " + want->name + " component");
}

// Uses the same class test as the validation above, but on the object's real components. If
// several fit, the first in component order wins.
Component* find_component_for_ref(Object* o, const std::type_info& t) {
  const ClassInfo* want = class_info_of(t);
  if (!o || !want) return nullptr;
  for (auto& c : o->components())
    if (want->is_instance(c.get())) return c.get();
  return nullptr;
}

}  // namespace fd
