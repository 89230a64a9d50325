#pragma once
// The game window: an OpenGL 3.3 core context on GLFW, and the keyboard, mouse and gamepad state
// of the current frame. Key codes are GLFW's (GLFW_KEY_*), mouse buttons GLFW_MOUSE_BUTTON_*,
// gamepad buttons and axes GLFW_GAMEPAD_*.
#include <array>
#include <functional>
#include <string>

struct GLFWwindow;

namespace fd::render {

struct GamepadState {
  bool connected = false;
  std::string name;
  std::array<float, 6> axes{};  // sticks -1..1, triggers -1 (released) .. 1
  std::array<bool, 15> down{};
  std::array<bool, 15> pressed{};  // went down since the last poll
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window with its context current. A hidden window still renders (for screenshots
  // without a visible window). False with the reason in `error` when there is no display or no
  // OpenGL 3.3 core context.
  bool open(int width, int height, const std::string& title, bool visible, std::string* error);
  void close();
  bool is_open() const { return window_ != nullptr; }

  // Clears the keys and buttons pressed last frame, then reads the new events and the gamepad.
  void poll();
  void swap_buffers();

  bool close_requested() const;
  void request_close(bool close);
  void set_title(const std::string& title);
  void set_vsync(bool on);
  void toggle_fullscreen();  // F11 also does it
  bool fullscreen() const { return fullscreen_; }
  bool focused() const { return focused_; }

  int framebuffer_width() const { return fb_w_; }
  int framebuffer_height() const { return fb_h_; }
  // Window size in screen coordinates (the mouse's units); may differ from the framebuffer's
  // pixels on high-density screens.
  int width() const { return win_w_; }
  int height() const { return win_h_; }

  bool key_down(int key) const;
  bool key_pressed(int key) const;  // went down since the last poll (auto-repeat not counted)

  // Mouse position in framebuffer pixels, origin top-left.
  float mouse_x() const { return mouse_x_; }
  float mouse_y() const { return mouse_y_; }
  bool mouse_down(int button) const;
  bool mouse_pressed(int button) const;
  bool mouse_released(int button) const;
  float scroll_y() const { return scroll_y_; }

  const GamepadState& gamepad() const { return pad_; }

  // Called with true when the window gains focus and false when it loses it.
  std::function<void(bool)> on_focus;

  GLFWwindow* handle() const { return window_; }

 private:
  static void key_cb(GLFWwindow* w, int key, int scancode, int action, int mods);
  static void mouse_button_cb(GLFWwindow* w, int button, int action, int mods);
  static void cursor_cb(GLFWwindow* w, double x, double y);
  static void scroll_cb(GLFWwindow* w, double dx, double dy);
  static void focus_cb(GLFWwindow* w, int focused);
  static void fb_size_cb(GLFWwindow* w, int width, int height);
  static void win_size_cb(GLFWwindow* w, int width, int height);
  void update_gamepad();

  static constexpr int kKeyCount = 512;
  static constexpr int kButtonCount = 8;

  GLFWwindow* window_ = nullptr;
  bool fullscreen_ = false;
  bool focused_ = true;
  int saved_x_ = 0, saved_y_ = 0, saved_w_ = 0, saved_h_ = 0;
  int fb_w_ = 0, fb_h_ = 0, win_w_ = 0, win_h_ = 0;
  double cursor_x_ = 0, cursor_y_ = 0;
  float mouse_x_ = 0, mouse_y_ = 0;
  float scroll_y_ = 0;
  std::array<bool, kKeyCount> keys_{};
  std::array<bool, kKeyCount> keys_pressed_{};
  std::array<bool, kButtonCount> buttons_{};
  std::array<bool, kButtonCount> buttons_pressed_{};
  std::array<bool, kButtonCount> buttons_released_{};
  GamepadState pad_;
};

}  // namespace fd::render
