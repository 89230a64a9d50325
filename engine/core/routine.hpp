#pragma once
// Routines: C++20 coroutines owned by a behaviour. A routine waits for the next frame,
// for seconds of game (scaled) time, or for seconds of real time:
//
//   fd::Routine fade() {
//     co_await fd::next_frame();
//     co_await fd::wait_seconds(3.0f);
//     co_await fd::wait_real_seconds(2.0f);
//   }
//   start_routine(fade());
//
// Routines are resumed in the routine phase of the frame; they end with their owner.
#include <exception>
#include <utility>
#if __has_include(<coroutine>)
#include <coroutine>
namespace fd::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace fd::coro
#else
// Older libc++ (the browser build's) has coroutines only under std::experimental.
#include <experimental/coroutine>
namespace fd::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace fd::coro
#endif

namespace fd {

enum class WaitKind { None, Frame, Scaled, Real };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double seconds = 0.0;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    // Starts suspended: the owner's start_routine runs it up to its first wait at once.
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() { reset(); }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  Handle handle() const { return h_; }
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }

 private:
  Handle h_{};
};

struct WaitAwaiter {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = kind;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

inline WaitAwaiter next_frame() { return {WaitKind::Frame, 0.0}; }
inline WaitAwaiter wait_seconds(float s) { return {WaitKind::Scaled, s}; }
inline WaitAwaiter wait_real_seconds(float s) { return {WaitKind::Real, s}; }

}  // namespace fd
