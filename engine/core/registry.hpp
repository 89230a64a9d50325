#pragma once
// The type registry: one registration function per component class that serves the
// scene files (fields), the timed calls and button bindings (methods by name) and the
// validator (which fields must be set). Classes register with FD_REGISTER_COMPONENT.
#include <concepts>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace fd {

using Json = nlohmann::json;

struct LoadIssue {
  std::string file;
  std::string path;  // JSON pointer into the file, e.g. /objects/3/components/0/player
  std::string message;
  std::string str() const { return file + ": " + path + ": " + message; }
};

struct ClassInfo;

// What the loader's check pass knows about the file being checked.
class ValidateCtx {
 public:
  virtual ~ValidateCtx() = default;
  virtual void issue(const std::string& path, const std::string& message) = 0;
  virtual bool has_object(const std::string& id) const = 0;
  // Component classes listed on that object (empty if unknown).
  virtual std::vector<const ClassInfo*> classes_of(const std::string& id) const = 0;
  // The methods a button may bind to on that object (any of its behaviours).
  virtual bool object_has_method(const std::string& id, std::string_view method, bool with_int) const = 0;
  // Objects outside the file (persistent ones) may be named with "@name".
};

class BuildCtx {
 public:
  virtual ~BuildCtx() = default;
  virtual Object* object(const std::string& id) const = 0;
};

template <class T>
struct Codec;  // specialised below for each field type

struct FieldInfo {
  const char* name;
  bool required;  // references: the validator reports them when unset
  bool is_reference;
  std::function<void(ValidateCtx&, const Json&, const std::string&)> validate;
  std::function<void(Component&, const Json&, BuildCtx&)> apply;
  std::function<bool(const Component&)> is_set;  // all references in the field assigned
  std::function<void(Component&)> bind_names;    // give references their field name
};

struct MethodInfo {
  const char* name;
  bool takes_int;
  std::function<void(Component&, int)> call;
};

// A rule over several fields of one component (bounds_min below bounds_max), run on a fresh
// component filled from the file: an empty string when the values agree, else the message.
struct ClassCheck {
  std::string field;  // the field the message is reported at
  std::function<std::string(const Component&)> check;
};

struct ClassInfo {
  std::string name;
  std::type_index type{typeid(void)};
  std::function<std::unique_ptr<Component>()> create;
  std::function<bool(const Component*)> is_instance;  // dynamic type test
  bool has_update = true;                             // overrides update(): the engine calls it each frame
  bool has_late_update = true;                        // overrides late_update()
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::vector<ClassCheck> checks;
  std::unordered_map<std::string, std::size_t> method_index;
  // Whether this class is-a `other` (checked on a prototype).
  bool is_a(const ClassInfo& other) const;
  const FieldInfo* find_field(std::string_view n) const;
  const MethodInfo* find_method(std::string_view n) const;
  const Component* prototype() const;

 private:
  mutable std::unique_ptr<Component> prototype_;
};

class Registry {
 public:
  static Registry& global();
  ClassInfo& add(ClassInfo info);
  const ClassInfo* find(std::string_view name) const;
  const ClassInfo* find(std::type_index t) const;
  std::vector<const ClassInfo*> all() const;

 private:
  std::vector<std::unique_ptr<ClassInfo>> classes_;
  std::unordered_map<std::string, ClassInfo*> by_name_;
  std::unordered_map<std::type_index, ClassInfo*> by_type_;
};

// ---- builders -------------------------------------------------------------------

// The values a number field may take (each number of a vector or a list field): from
// `min` to `max`, and above `min` rather than from it when `above_min`. A value outside is
// an error in the scene file, where the game would otherwise run with a car that cannot
// move or a mother who never arrives.
struct Range {
  double min = -3.0e38;
  double max = 3.0e38;
  bool above_min = false;
};
// (0, max]: a speed, a size, a mass.
inline constexpr Range above_zero(double max) { return {0.0, max, true}; }
// [0, max]: a force, a damping, an angle limit.
inline constexpr Range zero_to(double max) { return {0.0, max, false}; }
inline constexpr Range between(double min, double max) { return {min, max, false}; }

// Reports each number in `j` (a number, or arrays of them) outside `r`; other values are the
// codec's to report.
void check_range(ValidateCtx& v, const Json& j, const std::string& p, const Range& r);

struct FieldOptions {
  bool optional = false;  // a reference the game never uses may stay unset
  bool has_range = false;
  Range range{};
};
inline constexpr FieldOptions Optional{true};

template <class R>
concept Reflectable = requires {
  R::reflect;
};

template <class C>
class FieldSink {
 public:
  explicit FieldSink(std::vector<FieldInfo>& out) : out_(out) {}
  // `B` is C or a base of it (members inherited from a base have the base's type).
  template <class F, class B>
  requires std::is_base_of_v<B, C> FieldSink& field(const char* name, F B::*member, FieldOptions opt = {}) {
    FieldInfo fi;
    fi.name = name;
    fi.is_reference = Codec<F>::is_reference;
    fi.required = Codec<F>::is_reference && !opt.optional;
    if (opt.has_range)
      fi.validate = [r = opt.range](ValidateCtx& v, const Json& j, const std::string& p) {
        Codec<F>::validate(v, j, p);
        check_range(v, j, p, r);
      };
    else
      fi.validate = [](ValidateCtx& v, const Json& j, const std::string& p) { Codec<F>::validate(v, j, p); };
    fi.apply = [member](Component& c, const Json& j, BuildCtx& b) {
      Codec<F>::apply(static_cast<C&>(c).*member, j, b);
    };
    fi.is_set = [member](const Component& c) { return Codec<F>::is_set(static_cast<const C&>(c).*member); };
    fi.bind_names = [member, name](Component& c) { Codec<F>::bind(static_cast<C&>(c).*member, name); };
    out_.push_back(std::move(fi));
    return *this;
  }

 protected:
  std::vector<FieldInfo>& out_;
};

template <class C>
class ClassBuilder : public FieldSink<C> {
 public:
  explicit ClassBuilder(ClassInfo& info) : FieldSink<C>(info.fields), info_(info) {}
  template <class F, class B>
  requires std::is_base_of_v<B, C> ClassBuilder& field(const char* name, F B::*member,
                                                       FieldOptions opt = {}) {
    FieldSink<C>::field(name, member, opt);
    return *this;
  }
  // A number field with the values it may take.
  template <class F, class B>
  requires std::is_base_of_v<B, C> ClassBuilder& field(const char* name, F B::*member, Range r) {
    FieldSink<C>::field(name, member, FieldOptions{false, true, r});
    return *this;
  }
  // A rule over several fields; `fn` returns the message when they disagree.
  ClassBuilder& check(const char* field, std::function<std::string(const C&)> fn) {
    info_.checks.push_back(
        {field, [fn = std::move(fn)](const Component& c) { return fn(static_cast<const C&>(c)); }});
    return *this;
  }
  ClassBuilder& method(const char* name, void (C::*m)()) {
    add_method({name, false, [m](Component& c, int) { (static_cast<C&>(c).*m)(); }});
    return *this;
  }
  ClassBuilder& method(const char* name, void (C::*m)(int)) {
    add_method({name, true, [m](Component& c, int a) { (static_cast<C&>(c).*m)(a); }});
    return *this;
  }

 private:
  void add_method(MethodInfo mi) {
    info_.method_index[mi.name] = info_.methods.size();
    info_.methods.push_back(std::move(mi));
  }
  ClassInfo& info_;
};

// Records are plain structs nested in a component (a level entry, say). They list their
// fields with `static void reflect(fd::RecordTable<R>& t) { t.field("name", &R::name); }`.
template <class R>
struct RecordTable {
  struct Entry {
    const char* name;
    bool is_reference;
    bool required;
    std::function<void(ValidateCtx&, const Json&, const std::string&)> validate;
    std::function<void(R&, const Json&, BuildCtx&)> apply;
    std::function<bool(const R&)> is_set;
    std::function<void(R&)> bind;
  };
  std::vector<Entry> entries;
  template <class F>
  RecordTable& field(const char* name, F R::*member, FieldOptions opt = {}) {
    entries.push_back(
        {name, Codec<F>::is_reference, Codec<F>::is_reference && !opt.optional,
         [](ValidateCtx& v, const Json& j, const std::string& p) { Codec<F>::validate(v, j, p); },
         [member](R& r, const Json& j, BuildCtx& b) { Codec<F>::apply(r.*member, j, b); },
         [member](const R& r) { return Codec<F>::is_set(r.*member); },
         [member, name](R& r) { Codec<F>::bind(r.*member, name); }});
    return *this;
  }
  static const RecordTable& get() {
    static const RecordTable t = [] {
      RecordTable table;
      R::reflect(table);
      return table;
    }();
    return t;
  }
};

template <class C>
void register_class(const char* name) {
  ClassInfo info;
  info.name = name;
  info.type = std::type_index(typeid(C));
  info.create = [] { return std::make_unique<C>(); };
  info.is_instance = [](const Component* c) { return dynamic_cast<const C*>(c) != nullptr; };
  // A class that does not override a per-frame callback costs nothing per frame.
  info.has_update = !std::is_same_v<decltype(&C::update), void (Component::*)()>;
  info.has_late_update = !std::is_same_v<decltype(&C::late_update), void (Component::*)()>;
  ClassInfo& stored = Registry::global().add(std::move(info));
  ClassBuilder<C> b(stored);
  if constexpr (requires { C::reflect(b); }) C::reflect(b);
}

const ClassInfo* class_info_of(const std::type_info& t);

// ---- codecs ------------------------------------------------------------------

std::string json_type_name(const Json& j);

template <class T>
struct ScalarCodecBase {
  static constexpr bool is_reference = false;
  static bool is_set(const T&) { return true; }
  static void bind(T&, const char*) {}
};

template <>
struct Codec<int> : ScalarCodecBase<int> {
  static void validate(ValidateCtx& v, const Json& j, const std::string& p);
  static void apply(int& f, const Json& j, BuildCtx&) { f = j.get<int>(); }
};
template <>
struct Codec<float> : ScalarCodecBase<float> {
  static void validate(ValidateCtx& v, const Json& j, const std::string& p);
  static void apply(float& f, const Json& j, BuildCtx&) { f = j.get<float>(); }
};
template <>
struct Codec<bool> : ScalarCodecBase<bool> {
  static void validate(ValidateCtx& v, const Json& j, const std::string& p);
  static void apply(bool& f, const Json& j, BuildCtx&) { f = j.get<bool>(); }
};
template <>
struct Codec<std::string> : ScalarCodecBase<std::string> {
  static void validate(ValidateCtx& v, const Json& j, const std::string& p);
  static void apply(std::string& f, const Json& j, BuildCtx&) { f = j.get<std::string>(); }
};
template <>
struct Codec<glm::vec2> : ScalarCodecBase<glm::vec2> {
  static void validate(ValidateCtx& v, const Json& j, const std::string& p);
  static void apply(glm::vec2& f, const Json& j, BuildCtx&);
};
template <>
struct Codec<glm::vec3> : ScalarCodecBase<glm::vec3> {
  static void validate(ValidateCtx& v, const Json& j, const std::string& p);
  static void apply(glm::vec3& f, const Json& j, BuildCtx&);
};
template <>
struct Codec<glm::vec4> : ScalarCodecBase<glm::vec4> {
  static void validate(ValidateCtx& v, const Json& j, const std::string& p);
  static void apply(glm::vec4& f, const Json& j, BuildCtx&);
};

template <>
struct Codec<ObjRef> {
  static constexpr bool is_reference = true;
  static void validate(ValidateCtx& v, const Json& j, const std::string& p);
  static void apply(ObjRef& f, const Json& j, BuildCtx& b);
  static bool is_set(const ObjRef& r) { return r.assigned(); }
  static void bind(ObjRef& r, const char* n) { r.set_field_name(n); }
};

void validate_component_ref(ValidateCtx& v, const Json& j, const std::string& p, const std::type_info& t);
Component* find_component_for_ref(Object* o, const std::type_info& t);

template <class T>
struct Codec<CompRef<T>> {
  static constexpr bool is_reference = true;
  static void validate(ValidateCtx& v, const Json& j, const std::string& p) {
    validate_component_ref(v, j, p, typeid(T));
  }
  static void apply(CompRef<T>& f, const Json& j, BuildCtx& b) {
    if (j.is_null()) return;
    Object* o = b.object(j.get<std::string>());
    if (o) f.set(dynamic_cast<T*>(find_component_for_ref(o, typeid(T))));
  }
  static bool is_set(const CompRef<T>& r) { return r.assigned(); }
  static void bind(CompRef<T>& r, const char* n) { r.set_field_name(n); }
};

// Enumerations: an integer, or one of the names given by a `fd_enum_names(E)` function
// found by argument-dependent lookup.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  { fd_enum_names(e) } -> std::convertible_to<std::span<const char* const>>;
};

template <class E>
requires std::is_enum_v<E>
struct Codec<E> : ScalarCodecBase<E> {
  static void validate(ValidateCtx& v, const Json& j, const std::string& p) {
    if (j.is_number_integer()) {
      if constexpr (NamedEnum<E>) {
        auto n = static_cast<long long>(fd_enum_names(E{}).size());
        if (j.get<long long>() < 0 || j.get<long long>() >= n) v.issue(p, "enumeration value out of range");
      }
      return;
    }
    if constexpr (NamedEnum<E>) {
      if (j.is_string()) {
        for (auto* n : fd_enum_names(E{}))
          if (j.get<std::string>() == n) return;
        v.issue(p, "unknown value \"" + j.get<std::string>() + "\"");
        return;
      }
    }
    v.issue(p, "expected an enumeration value, got " + json_type_name(j));
  }
  static void apply(E& f, const Json& j, BuildCtx&) {
    if (j.is_number_integer()) {
      f = static_cast<E>(j.get<int>());
      return;
    }
    if constexpr (NamedEnum<E>) {
      int i = 0;
      for (auto* n : fd_enum_names(E{})) {
        if (j.get<std::string>() == n) f = static_cast<E>(i);
        ++i;
      }
    }
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static constexpr bool is_reference = Codec<T>::is_reference;
  static void validate(ValidateCtx& v, const Json& j, const std::string& p) {
    if (!j.is_array()) {
      v.issue(p, "expected an array, got " + json_type_name(j));
      return;
    }
    for (std::size_t i = 0; i < j.size(); ++i) Codec<T>::validate(v, j[i], p + "/" + std::to_string(i));
  }
  static void apply(std::vector<T>& f, const Json& j, BuildCtx& b) {
    f.clear();
    f.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) Codec<T>::apply(f[i], j[i], b);
  }
  static bool is_set(const std::vector<T>& f) {
    for (auto& e : f)
      if (!Codec<T>::is_set(e)) return false;
    return true;
  }
  static void bind(std::vector<T>& f, const char* n) {
    for (auto& e : f) Codec<T>::bind(e, n);
  }
};

template <class R>
requires requires(RecordTable<R>& t) { R::reflect(t); }
struct Codec<R> {
  static constexpr bool is_reference = false;
  static void validate(ValidateCtx& v, const Json& j, const std::string& p) {
    if (!j.is_object()) {
      v.issue(p, "expected an object, got " + json_type_name(j));
      return;
    }
    auto& t = RecordTable<R>::get();
    for (auto it = j.begin(); it != j.end(); ++it) {
      const typename RecordTable<R>::Entry* e = nullptr;
      for (auto& x : t.entries)
        if (it.key() == x.name) e = &x;
      if (!e) {
        v.issue(p + "/" + it.key(), "unknown field \"" + it.key() + "\"");
        continue;
      }
      e->validate(v, it.value(), p + "/" + it.key());
    }
  }
  static void apply(R& r, const Json& j, BuildCtx& b) {
    for (auto& e : RecordTable<R>::get().entries)
      if (j.contains(e.name)) e.apply(r, j.at(e.name), b);
  }
  static bool is_set(const R& r) {
    for (auto& e : RecordTable<R>::get().entries)
      if (e.required && !e.is_set(r)) return false;
    return true;
  }
  static void bind(R& r, const char*) {
    for (auto& e : RecordTable<R>::get().entries) e.bind(r);
  }
};

}  // namespace fd

#define FD_CAT2(a, b) a##b
#define FD_CAT(a, b) FD_CAT2(a, b)
// Registers component class `C` under its own name (or `NAME`), at program start.
// Scene files and method-by-name calls use that name.
#define FD_REGISTER_COMPONENT_AS(C, NAME)            \
  namespace {                                        \
  const bool FD_CAT(fd_registered_, __LINE__) = [] { \
    ::fd::register_class<C>(NAME);                   \
    return true;                                     \
  }();                                               \
  }
#define FD_REGISTER_COMPONENT(C) FD_REGISTER_COMPONENT_AS(C, #C)
