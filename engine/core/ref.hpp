#pragma once
// Weak references held by behaviours. A reference names an object (ObjRef) or a
// component on one (CompRef<T>) by generational id; asking a stale or unset reference
// gives nullptr from get(), and using it through -> or * throws MissingReference,
// which the engine catches around every callback: it logs one error naming the
// behaviour, the field and the callback, ends that callback, and goes on.
#include <stdexcept>
#include <string>

#include "engine/core/ids.hpp"

namespace fd {

class Engine;
class Object;
class Component;

class MissingReference : public std::exception {
 public:
  explicit MissingReference(std::string field) : field_(std::move(field)) {}
  const char* what() const noexcept override { return field_.c_str(); }
  const std::string& field() const { return field_; }

 private:
  std::string field_;
};

// Lookup helpers implemented in engine.cpp (so this header stays light).
Object* resolve_object(const Engine* e, ObjectId id);
Component* resolve_component(const Engine* e, ComponentId id);

class ObjRef {
 public:
  ObjRef() = default;
  ObjRef(Object* o);  // NOLINT: implicit, so `ref = obj` reads naturally
  ObjRef(const ObjRef&) = default;
  // Assigning keeps this field's own name for error lines.
  ObjRef& operator=(const ObjRef& o) {
    engine_ = o.engine_;
    id_ = o.id_;
    if (!field_) field_ = o.field_;
    return *this;
  }
  Object* get() const { return resolve_object(engine_, id_); }
  Object* operator->() const { return checked(); }
  Object& operator*() const { return *checked(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Object* o) const { return get() == o; }
  ObjectId id() const { return id_; }
  void set(Object* o);
  void reset() { id_ = {}; }
  // The name used in the error line when the reference is missing.
  void set_field_name(const char* n) { field_ = n; }
  const char* field_name() const { return field_; }
  // True when the reference was set at all (even if its object is gone now).
  bool assigned() const { return static_cast<bool>(id_); }

 private:
  Object* checked() const {
    Object* o = get();
    if (!o) throw MissingReference(field_ ? field_ : "(object reference)");
    return o;
  }
  const Engine* engine_ = nullptr;
  ObjectId id_{};
  const char* field_ = nullptr;
};

class CompRefBase {
 public:
  CompRefBase() = default;
  CompRefBase(const CompRefBase&) = default;
  CompRefBase& operator=(const CompRefBase& o) {
    engine_ = o.engine_;
    id_ = o.id_;
    if (!field_) field_ = o.field_;
    return *this;
  }
  Component* get_base() const { return resolve_component(engine_, id_); }
  ComponentId id() const { return id_; }
  void set_base(Component* c);
  void reset() { id_ = {}; }
  void set_field_name(const char* n) { field_ = n; }
  const char* field_name() const { return field_; }
  bool assigned() const { return static_cast<bool>(id_); }

 protected:
  [[noreturn]] void missing() const { throw MissingReference(field_ ? field_ : "(component reference)"); }
  const Engine* engine_ = nullptr;
  ComponentId id_{};
  const char* field_ = nullptr;
};

template <class T>
class CompRef : public CompRefBase {
 public:
  CompRef() = default;
  CompRef(T* c) { set_base(c); }  // NOLINT
  T* get() const { return static_cast<T*>(get_base()); }
  T* operator->() const {
    T* c = get();
    if (!c) missing();
    return c;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  void set(T* c) { set_base(c); }
};

// The registered `instance` of a controller class: set when its object is created,
// cleared when it is destroyed. Using it while empty throws MissingReference.
template <class T>
class Instance {
 public:
  explicit Instance(const char* name) : name_(name) {}
  T* get() const { return ptr_; }
  T* operator->() const {
    if (!ptr_) throw MissingReference(name_);
    return ptr_;
  }
  explicit operator bool() const { return ptr_ != nullptr; }
  Instance& operator=(T* p) {
    ptr_ = p;
    return *this;
  }
  bool operator==(const T* p) const { return ptr_ == p; }
  // Clears only when `p` is the registered one (a second copy's destruction keeps the first).
  void clear_if(const T* p) {
    if (ptr_ == p) ptr_ = nullptr;
  }

 private:
  T* ptr_ = nullptr;
  const char* name_;
};

}  // namespace fd
