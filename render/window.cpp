/*
 * Wraps a GLFW window with its OpenGL 3.3 context and records keyboard, mouse, scroll, focus, size
 * and gamepad state for others to query. The static callbacks find their Window through the user
 * pointer set in open. Held keys and buttons carry over between polls, while pressed, released and
 * scroll values are reset at the start of each poll, so they should be read between one poll and
 * the next. The windows share a user count that starts GLFW with the first and ends it with the
 * last.
 */
#include "render/window.hpp"

#include "render/gl.hpp"
// epoxy first: it provides the GL declarations GLFW would otherwise include.
#include "render/glfw.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <chrono>
#include <cstdio>
#include <thread>

namespace fd::render {
namespace {

int g_glfw_users = 0;
std::string g_glfw_error;

// The text is copied because GLFW keeps the description valid only until the callback returns or
// another error occurs; open adds it to its own messages.
void error_cb(int code, const char* description) {
  g_glfw_error = description ? description : "unknown GLFW error";
  (void)code;
}

Window* self(GLFWwindow* w) { return static_cast<Window*>(glfwGetWindowUserPointer(w)); }

}  // namespace

Window::~Window() { close(); }

bool Window::open(int width, int height, const std::string& title, bool visible, std::string* error) {
  close();
  // GLFW allows this before glfwInit, and it has to come first for a failed start to leave its
  // reason in g_glfw_error.
  glfwSetErrorCallback(error_cb);
  if (g_glfw_users == 0) {
    // An X server that has just lost its last client resets and refuses connections for a
    // moment (Xvfb between test programs); try a few times before giving up.
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
      // Five attempts with a wait before all but the first add at most 400 ms.
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      started = glfwInit() == GLFW_TRUE;
    }
    if (!started) {
      if (error) *error = "cannot start GLFW: " + g_glfw_error;
      return false;
    }
  }
  // Counted before the window exists, so the failure path below has to give the count back.
  ++g_glfw_users;
  // Hints stay set in GLFW between windows; the reset keeps earlier ones from affecting this
  // window.
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_ALPHA_BITS, 8);
  window_ = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
  if (!window_) {
    if (error) *error = "cannot open an OpenGL 3.3 core window: " + g_glfw_error;
    if (--g_glfw_users == 0) glfwTerminate();
    return false;
  }
  // Until this is set, self returns null and the callbacks drop their events.
  glfwSetWindowUserPointer(window_, this);
  glfwMakeContextCurrent(window_);
  // The interval belongs to the current context, so this must follow glfwMakeContextCurrent.
  glfwSwapInterval(1);
  glfwSetKeyCallback(window_, key_cb);
  glfwSetMouseButtonCallback(window_, mouse_button_cb);
  glfwSetCursorPosCallback(window_, cursor_cb);
  glfwSetScrollCallback(window_, scroll_cb);
  glfwSetWindowFocusCallback(window_, focus_cb);
  glfwSetFramebufferSizeCallback(window_, fb_size_cb);
  glfwSetWindowSizeCallback(window_, win_size_cb);
  // The size callbacks report only changes, so the starting sizes are read here.
  glfwGetFramebufferSize(window_, &fb_w_, &fb_h_);
  glfwGetWindowSize(window_, &win_w_, &win_h_);
  // A hidden window is counted as focused without asking GLFW.
  focused_ = visible ? glfwGetWindowAttrib(window_, GLFW_FOCUSED) != 0 : true;
  keys_.fill(false);
  buttons_.fill(false);
  pad_ = GamepadState{};
  return true;
}

void Window::close() {
  if (!window_) return;
  glfwDestroyWindow(window_);
  // The null pointer turns a second close, such as the destructor's, into a no-op, so the user
  // count drops once per window.
  window_ = nullptr;
  fullscreen_ = false;
  if (--g_glfw_users == 0) glfwTerminate();
}

void Window::poll() {
  // The per-poll values are cleared before the events come in; clearing them afterwards would wipe
  // out the new presses.
  keys_pressed_.fill(false);
  buttons_pressed_.fill(false);
  buttons_released_.fill(false);
  scroll_y_ = 0.0f;
  if (!window_) return;
  glfwPollEvents();
  update_gamepad();
#ifdef __EMSCRIPTEN__
  // The page sizes the canvas to its viewport (in device pixels); the view follows it.
  int cw = 0, ch = 0;
  if (emscripten_get_canvas_element_size("#canvas", &cw, &ch) == EMSCRIPTEN_RESULT_SUCCESS && cw > 0 &&
      ch > 0 && (cw != fb_w_ || ch != fb_h_)) {
    glfwSetWindowSize(window_, cw, ch);
    // With equal window and framebuffer sizes, cursor_cb scales by 1.
    fb_w_ = win_w_ = cw;
    fb_h_ = win_h_ = ch;
  }
#endif
}

void Window::swap_buffers() {
  if (window_) glfwSwapBuffers(window_);
}

bool Window::close_requested() const { return window_ && glfwWindowShouldClose(window_); }
void Window::request_close(bool close) {
  if (window_) glfwSetWindowShouldClose(window_, close ? GLFW_TRUE : GLFW_FALSE);
}
void Window::set_title(const std::string& title) {
  if (window_) glfwSetWindowTitle(window_, title.c_str());
}
void Window::set_vsync(bool on) {
  if (window_) glfwSwapInterval(on ? 1 : 0);
}

void Window::toggle_fullscreen() {
  if (!window_) return;
  if (!fullscreen_) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    // Without a monitor or a video mode the window stays as it is.
    if (!mode) return;
    // Place and size are saved before the switch, since afterwards they would be those of the full
    // screen.
    glfwGetWindowPos(window_, &saved_x_, &saved_y_);
    glfwGetWindowSize(window_, &saved_w_, &saved_h_);
    glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    fullscreen_ = true;
  } else {
    glfwSetWindowMonitor(window_, nullptr, saved_x_, saved_y_, saved_w_, saved_h_, 0);
    fullscreen_ = false;
  }
  glfwSwapInterval(1);  // some drivers drop the interval when the mode changes
}

// The range check matters because GLFW reports unknown keys as -1.
bool Window::key_down(int key) const { return key >= 0 && key < kKeyCount && keys_[key]; }
bool Window::key_pressed(int key) const { return key >= 0 && key < kKeyCount && keys_pressed_[key]; }
bool Window::mouse_down(int b) const { return b >= 0 && b < kButtonCount && buttons_[b]; }
bool Window::mouse_pressed(int b) const { return b >= 0 && b < kButtonCount && buttons_pressed_[b]; }
bool Window::mouse_released(int b) const { return b >= 0 && b < kButtonCount && buttons_released_[b]; }

void Window::update_gamepad() {
  // The old button states are copied before they are overwritten; the last line of this method
  // needs them to find new presses.
  const std::array<bool, 15> before = pad_.down;
  pad_.connected = false;
#ifdef FD_GLFW_NO_GAMEPAD_API
  // The browser's "standard" layout: sticks on axes 0-3; A B X Y, bumpers, triggers (as
  // buttons 6 and 7), back, start, thumbs, d-pad up down left right, guide.
  static constexpr int kFromStandard[15] = {0, 1, 2, 3, 4, 5, 8, 9, 16, 10, 11, 12, 15, 13, 14};
  for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid) {
    int naxes = 0, nbuttons = 0;
    const float* axes = glfwGetJoystickAxes(jid, &naxes);
    const unsigned char* buttons = glfwGetJoystickButtons(jid, &nbuttons);
    if (!axes || !buttons || naxes < 4 || nbuttons < 10) continue;
    pad_.connected = true;
    const char* name = glfwGetJoystickName(jid);
    pad_.name = name ? name : "";
    for (int a = 0; a < 4; ++a) pad_.axes[a] = axes[a];
    // The triggers arrive as buttons here and are mapped to -1 and 1, the released and fully
    // pulled ends of GLFW's trigger axes.
    pad_.axes[4] = buttons[6] ? 1.0f : -1.0f;
    pad_.axes[5] = buttons[7] ? 1.0f : -1.0f;
    // The table is indexed in GLFW's button order: entry 8, guide, reads browser button 16, and
    // entry 12, d-pad right, reads 15. A button beyond the reported count reads as up.
    for (int b = 0; b < 15; ++b) pad_.down[b] = kFromStandard[b] < nbuttons && buttons[kFromStandard[b]];
    break;
  }
#else
  for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid) {
    GLFWgamepadstate st;
    // Joysticks without a gamepad mapping are passed over; the first one that can be read is used.
    if (!glfwJoystickIsGamepad(jid) || !glfwGetGamepadState(jid, &st)) continue;
    pad_.connected = true;
    const char* name = glfwGetGamepadName(jid);
    pad_.name = name ? name : "";
    for (int a = 0; a < 6; ++a) pad_.axes[a] = st.axes[a];
    for (int b = 0; b < 15; ++b) pad_.down[b] = st.buttons[b] == GLFW_PRESS;
    break;
  }
#endif
  if (!pad_.connected) {
    // Sticks rest at 0 but triggers at -1; a 0 there would read as half pulled.
    pad_.axes = {0, 0, 0, 0, -1, -1};
    pad_.down.fill(false);
  }
  // A button held over two polls counts as pressed in the first only.
  for (int b = 0; b < 15; ++b) pad_.pressed[b] = pad_.down[b] && !before[b];
}

void Window::key_cb(GLFWwindow* w, int key, int, int action, int) {
  Window* me = self(w);
  if (!me || key < 0 || key >= kKeyCount) return;
  // Key repeats match neither branch, so holding a key does not report further presses.
  if (action == GLFW_PRESS) {
    me->keys_[key] = true;
    me->keys_pressed_[key] = true;
    if (key == GLFW_KEY_F11) me->toggle_fullscreen();
  } else if (action == GLFW_RELEASE) {
    me->keys_[key] = false;
  }
}

void Window::mouse_button_cb(GLFWwindow* w, int button, int action, int) {
  Window* me = self(w);
  if (!me || button < 0 || button >= kButtonCount) return;
  // A click that starts and ends within one poll leaves the button up but sets both the pressed
  // and released flags, so it is still noticed.
  if (action == GLFW_PRESS) {
    me->buttons_[button] = true;
    me->buttons_pressed_[button] = true;
  } else if (action == GLFW_RELEASE) {
    me->buttons_[button] = false;
    me->buttons_released_[button] = true;
  }
}

void Window::cursor_cb(GLFWwindow* w, double x, double y) {
  Window* me = self(w);
  if (!me) return;
  me->cursor_x_ = x;
  me->cursor_y_ = y;
  // Screen coordinates to framebuffer pixels.
  const double sx = me->win_w_ > 0 ? static_cast<double>(me->fb_w_) / me->win_w_ : 1.0;
  const double sy = me->win_h_ > 0 ? static_cast<double>(me->fb_h_) / me->win_h_ : 1.0;
  // With a 2560-pixel framebuffer on a window 1280 units wide, x = 100 becomes 200.
  me->mouse_x_ = static_cast<float>(x * sx);
  me->mouse_y_ = static_cast<float>(y * sy);
}

void Window::scroll_cb(GLFWwindow* w, double, double dy) {
  // Several scroll events can arrive in one poll, so they are summed.
  if (Window* me = self(w)) me->scroll_y_ += static_cast<float>(dy);
}

void Window::focus_cb(GLFWwindow* w, int focused) {
  Window* me = self(w);
  if (!me) return;
  const bool now = focused == GLFW_TRUE;
  // Only real changes go on, so on_focus is not called twice for the same state.
  if (now == me->focused_) return;
  me->focused_ = now;
  if (!now) {
    // Keys held while the window loses focus never report their release.
    me->keys_.fill(false);
    me->buttons_.fill(false);
  }
  // The handler runs last and so already sees the new focus state and, on a loss, the released
  // keys.
  if (me->on_focus) me->on_focus(now);
}

void Window::fb_size_cb(GLFWwindow* w, int width, int height) {
  if (Window* me = self(w)) {
    me->fb_w_ = width;
    me->fb_h_ = height;
  }
}

void Window::win_size_cb(GLFWwindow* w, int width, int height) {
  if (Window* me = self(w)) {
    me->win_w_ = width;
    me->win_h_ = height;
  }
}

}  // namespace fd::render
