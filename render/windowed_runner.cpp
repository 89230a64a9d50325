#include "render/windowed_runner.hpp"

#include "render/glfw.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/frame_yield.hpp"
#include "engine/assets/asset_library.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/ui/ui.hpp"
#include "kits/ads/ads_kit.hpp"
#include "render/ads_overlay.hpp"
#include "render/audio.hpp"
#include "render/device_input.hpp"
#include "render/engine_audio.hpp"
#include "render/frame_memory.hpp"
#include "render/frame_pacer.hpp"
#include "render/menu_focus.hpp"
#include "render/pointer_input.hpp"
#include "render/renderer.hpp"
#include "render/scene_view.hpp"
#include "render/sound_scape.hpp"
#include "render/web_touch.hpp"
#include "render/window.hpp"

namespace fd::render {
namespace {

using Seconds = std::chrono::duration<double>;
using SteadyClock = std::chrono::steady_clock;
// Frames a second when the game sets no target of its own.
constexpr int kDefaultFrameRate = 60;

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const double pos = p * static_cast<double>(v.size() - 1);
  const auto i = static_cast<std::size_t>(pos);
  const double f = pos - static_cast<double>(i);
  return i + 1 < v.size() ? v[i] * (1.0 - f) + v[i + 1] * f : v[i];
}

}  // namespace

bool display_available() {
#ifdef __EMSCRIPTEN__
  return glfwInit() == GLFW_TRUE;  // the page's canvas
#endif
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wl || !*wl)) return false;
  // Reachable: GLFW can connect. It stays initialised, so the window that follows does not
  // reconnect (an Xvfb with no client left resets in between). A server that has just lost its
  // last client refuses connections for a moment: a few tries.
  glfwSetErrorCallback(nullptr);
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (glfwInit() == GLFW_TRUE) return true;
  }
  return false;
}

int run_windowed(Engine& e, const WindowedConfig& cfg) {
  keep_frame_memory();  // the frame's buffers come and go every frame
  Window window;
  std::string error;
  if (!window.open(std::max(cfg.width, 64), std::max(cfg.height, 64), "Family Day", cfg.visible, &error)) {
    e.log().error("no window: " + error);
    return 1;
  }
  // The models' meshes too: only a window draws them.
  assets::asset_library(e).meshes = true;
  Renderer renderer;
  if (!renderer.init(&error)) {
    e.log().error("no renderer: " + error);
    return 1;
  }
  if (!error.empty()) e.log().error(error + " (the UI draws without text)");
  // The game's pictures: assets/ui/NAME.png.
  renderer.set_pictures_dir((std::filesystem::path(e.config().assets_dir) / "ui").string());
  window.set_vsync(true);

  AudioDevice device;
  device.open();  // silent without a device
  EngineAudio sound;
  // Music, the engine, footsteps and the level's jingle: the sounds no scene places.
  SoundScape scape;
  SoundStateReader scape_reader;
  SoundScapePlayer scape_player;
  const int scape_listener =
      e.trace().add_listener([&scape](const nlohmann::json& line) { scape.on_event(line); });
  sound.attach(e.audio());

  window.on_focus = [&e](bool focused) { raise_app_state(e, focused); };

  SceneView view;
  AdsOverlay ads;
  MenuFocus focus;
  DrawList list;
  PointerState pointer;
  e.on_draw = [&] {
    const int w = window.framebuffer_width(), h = window.framebuffer_height();
    view.build(e, w, h, pointer, list);
    focus.decorate(view, list);
    ads.build(e, view, pointer, list);
    renderer.draw(list, w, h);
  };
  e.set_clock(std::make_unique<RealClock>());

  // The layout a press is tested against: the one on screen, rebuilt so that no object
  // destroyed or unloaded at the end of the last frame is looked at.
  DrawList scratch;
  auto relayout = [&] {
    view.build(e, window.framebuffer_width(), window.framebuffer_height(), pointer, scratch);
    ads.build(e, view, pointer, scratch);
  };

  const auto start = SteadyClock::now();
  std::vector<double> frame_ms;
  if (cfg.frames > 0) frame_ms.reserve(static_cast<std::size_t>(std::min<int64_t>(cfg.frames, 1 << 20)));
  DeviceBridge devices;
  PointerInput touch;
  Touches fingers;
  bool screenshot_done = cfg.screenshot.empty();
  // The timed shots: each falls due (game time) when its object is first shown.
  std::vector<double> shot_due(cfg.shots.size(), -1.0);
  std::vector<bool> shot_done(cfg.shots.size(), false);
  for (std::size_t i = 0; i < cfg.shots.size(); ++i)
    if (cfg.shots[i].after.empty()) shot_due[i] = cfg.shots[i].seconds;
  const int shot_listener = cfg.shots.empty() ? 0 : e.trace().add_listener([&](const nlohmann::json& line) {
    if (line.value("ev", "") != "shown") return;
    const std::string name = line.value("object", "");
    for (std::size_t i = 0; i < cfg.shots.size(); ++i)
      if (shot_due[i] < 0.0 && cfg.shots[i].after == name)
        shot_due[i] = e.time().time() + cfg.shots[i].seconds;
  });
  int rc = 0;
  int64_t frames = 0;  // 64 bits: an endless run passes 2^32 frames in two years at 60 fps
  FramePacer pacer;
  window.poll();
  const glm::vec2 first_mouse{window.mouse_x(), window.mouse_y()};
  bool pointer_seen = false;

  while (!e.app().quit_requested()) {
    if (cfg.frames >= 0 && frames >= cfg.frames) break;
    const auto frame_start = SteadyClock::now();
    window.poll();
    if (window.close_requested()) {
      e.app().quit();  // as the quit button does
      break;
    }

    // Pointer: a click presses the button it went down and came up on, as a touch does. Until
    // the mouse first moves or clicks it is not over the game (no hover look where the system
    // happened to leave the cursor).
    const glm::vec2 mouse{window.mouse_x(), window.mouse_y()};
    if (!pointer_seen && (mouse != first_mouse || window.mouse_down(GLFW_MOUSE_BUTTON_LEFT)))
      pointer_seen = true;
    pointer.position = pointer_seen ? mouse : glm::vec2(-1.0f);
    pointer.down = window.mouse_down(GLFW_MOUSE_BUTTON_LEFT);
    if (window.mouse_pressed(GLFW_MOUSE_BUTTON_LEFT)) {
      focus.hide();
      ads.hide_focus();
      relayout();
      touch.down(e, view, ads, pointer.position);
    } else if (window.mouse_down(GLFW_MOUSE_BUTTON_LEFT)) {
      touch.move(e, view, pointer.position);
    }
    // Released, or lost with the focus while a control was held.
    if (window.mouse_released(GLFW_MOUSE_BUTTON_LEFT) ||
        (touch.holding_control() && !window.mouse_down(GLFW_MOUSE_BUTTON_LEFT))) {
      relayout();
      touch.up(e, view, ads, pointer.position);
    }

    // Fingers on a touch screen (the browser build), one pointer each.
    fingers.pump(e, view, ads, relayout);

    // Keyboard and gamepad: the menus, then the player's axes.
    {
      const GamepadState& pad = window.gamepad();
      const bool shift = window.key_down(GLFW_KEY_LEFT_SHIFT) || window.key_down(GLFW_KEY_RIGHT_SHIFT);
      MenuKeys keys;
      keys.next = window.key_pressed(GLFW_KEY_TAB) && !shift;
      keys.previous = window.key_pressed(GLFW_KEY_TAB) && shift;
      keys.left = window.key_pressed(GLFW_KEY_LEFT) || pad.pressed[GLFW_GAMEPAD_BUTTON_DPAD_LEFT];
      keys.right = window.key_pressed(GLFW_KEY_RIGHT) || pad.pressed[GLFW_GAMEPAD_BUTTON_DPAD_RIGHT];
      keys.up = window.key_pressed(GLFW_KEY_UP) || pad.pressed[GLFW_GAMEPAD_BUTTON_DPAD_UP];
      keys.down = window.key_pressed(GLFW_KEY_DOWN) || pad.pressed[GLFW_GAMEPAD_BUTTON_DPAD_DOWN];
      keys.press = window.key_pressed(GLFW_KEY_ENTER) || window.key_pressed(GLFW_KEY_KP_ENTER) ||
                   pad.pressed[GLFW_GAMEPAD_BUTTON_A];
      keys.space = window.key_pressed(GLFW_KEY_SPACE);
      keys.back = window.key_pressed(GLFW_KEY_ESCAPE);
      keys.pad_back = pad.pressed[GLFW_GAMEPAD_BUTTON_B];
      keys.pause = pad.pressed[GLFW_GAMEPAD_BUTTON_START];
      const bool any = keys.next || keys.previous || keys.left || keys.right || keys.up || keys.down ||
                       keys.press || keys.space || keys.back || keys.pad_back || keys.pause;
      if (any) {
        relayout();
        if (ads.modal()) {
          ads.handle(e, keys);
        } else {
          focus.handle(e, view, keys);
        }
      }
    }
    const DeviceAxes axes = read_devices([&](int key) { return window.key_down(key); }, window.gamepad());
    devices.apply(axes, e.input());

    e.frame();  // draws through on_draw
    sound.pump(e.audio(), device, &e.log());
    const float dt = e.time().delta_time();
    scape_player.apply(scape.update(scape_reader.read(e, ads.modal(), dt), dt), device, e.audio());

    const double since_start = Seconds(SteadyClock::now() - start).count();
    ++frames;
    const bool last_frame = cfg.frames >= 0 && frames >= cfg.frames;
    if (!screenshot_done && ((cfg.screenshot_at >= 0.0 && since_start >= cfg.screenshot_at) ||
                             (cfg.screenshot_at < 0.0 && last_frame))) {
      screenshot_done = true;
      if (renderer.screenshot(cfg.screenshot, &error)) {
        e.log().info("screenshot written: " + cfg.screenshot);
      } else {
        e.log().error("screenshot failed: " + error);
        rc = 1;
      }
      // A screenshot at a time is what the run was for, unless a frame count says otherwise.
      if (cfg.screenshot_at >= 0.0 && cfg.frames < 0) break;
    }
    if (!cfg.shots.empty()) {
      bool all_done = true;
      for (std::size_t i = 0; i < cfg.shots.size(); ++i) {
        if (!shot_done[i] && shot_due[i] >= 0.0 && e.time().time() >= shot_due[i]) {
          shot_done[i] = true;
          if (renderer.screenshot(cfg.shots[i].file, &error)) {
            e.log().info("screenshot written: " + cfg.shots[i].file);
          } else {
            e.log().error("screenshot failed: " + error);
            rc = 1;
          }
        }
        all_done = all_done && shot_done[i];
      }
      if (all_done && cfg.frames < 0) break;
    }
    window.swap_buffers();
    yield_for_display();

    // The frame's work (the stats), then the wait to the target rate: the game's own (set
    // by the ads facade), else the usual 60. Vsync has waited already where it works.
    const auto now = SteadyClock::now();
    frame_ms.push_back(std::chrono::duration<double, std::milli>(now - frame_start).count());
#ifndef __EMSCRIPTEN__
    const int target = e.app().target_frame_rate > 0 ? e.app().target_frame_rate : kDefaultFrameRate;
    if (const auto next = pacer.next_start(now, target); next > now) std::this_thread::sleep_until(next);
#endif
  }
  const double run_seconds = Seconds(SteadyClock::now() - start).count();
  if (shot_listener) e.trace().remove_listener(shot_listener);
  for (std::size_t i = 0; i < cfg.shots.size(); ++i)
    if (!shot_done[i]) {
      const TimedShot& s = cfg.shots[i];
      e.log().error("no screenshot " + s.file + ": " +
                    (s.after.empty() || shot_due[i] >= 0.0 ? "the run ended before its moment"
                                                           : "'" + s.after + "' was never shown"));
      rc = 1;
    }
  if (!screenshot_done) {
    e.log().error("no screenshot: the run ended before " + std::to_string(cfg.screenshot_at) + " s");
    rc = 1;
  }

  if (cfg.stats) {
    std::printf(
        "frame time: median %.2f ms, 99th percentile %.2f ms over %zu frames at %dx%d (the work of a "
        "frame)\n",
        percentile(frame_ms, 0.5), percentile(frame_ms, 0.99), frame_ms.size(), window.framebuffer_width(),
        window.framebuffer_height());
    std::printf("frame rate: %.1f fps achieved over %.1f s, target %d fps\n",
                run_seconds > 0.0 ? frames / run_seconds : 0.0, run_seconds,
                e.app().target_frame_rate > 0 ? e.app().target_frame_rate : kDefaultFrameRate);
    const RenderStats& st = renderer.stats();
    const glm::vec3 eye = list.camera.position;
    std::printf(
        "last frame: %d of %zu meshes drawn, %d draw calls, %d UI quads, camera at (%.1f, %.1f, %.1f)\n",
        st.meshes, list.meshes.size(), st.draw_calls, st.ui_quads, eye.x, eye.y, eye.z);
    std::printf("skinned: %d characters, %d clips\n", st.skinned_characters, st.skinned_clips);
    std::printf("props: %d drawn as models\n", st.skinned_props);
    std::printf("draw calls: %d (shadow map %d), triangles: %lld (shadow map %lld)\n", st.draw_calls,
                st.shadow_draw_calls, st.triangles, st.shadow_triangles);
    const assets::AssetLibrary& lib = assets::asset_library(e);
    std::printf("models: %d loaded in %.1f ms, %d missing\n", lib.loaded(), lib.load_ms(), lib.failed());
    std::printf("versions of models made: %d in %.1f ms\n", st.versions_made, st.versions_ms);
    std::fflush(stdout);
  }

  e.trace().remove_listener(scape_listener);
  scape_player.stop(device);
  e.on_draw = nullptr;
  e.audio().set_backend_attached(false);
  renderer.shutdown();  // needs the context: before the window goes
  window.close();
  return rc;
}

}  // namespace fd::render
