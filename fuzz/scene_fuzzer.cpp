// libFuzzer target: a scene file from untrusted bytes.
//
// The loader promises to check a file completely before anything is built. So for any input:
// the check either refuses with at least one issue (and then nothing may be built), or it
// accepts, and then building the scene into a fresh headless engine and running a few frames
// must not throw out of the engine, crash, or trip a sanitizer.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/scene/loader.hpp"

namespace {

fd::EngineConfig quiet() {
  fd::EngineConfig c;
  c.echo_log = false;
  c.capture_log = false;
  c.capture_trace = false;
  c.load_tags = false;
  return c;
}

const std::vector<std::string>& known_tags() {
  static const std::vector<std::string> tags = [] {
    fd::EngineConfig c;
    c.scenes_dir = FD_SOURCE_DIR "/scenes";
    fd::Engine e(c);  // reads scenes/tags.json like the game does
    return e.tags();
  }();
  return tags;
}

// The game's prefabs; the test prefabs until the game has some.
const std::string& prefab_dir() {
  static const std::string dir = [] {
    std::string game = FD_SOURCE_DIR "/scenes/prefabs";
    struct stat st {};
    return stat(game.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
               ? game
               : std::string(FD_SOURCE_DIR "/tests/data/prefabs");
  }();
  return dir;
}

const bool verbose = std::getenv("FD_FUZZ_VERBOSE") != nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  fd::LoaderOptions opt;
  opt.prefab_dir = prefab_dir();
  opt.tags = &known_tags();
  std::vector<fd::LoadIssue> issues;
  auto scene = fd::check_scene_text("fuzz.json", text, opt, issues);
  if (!scene) {
    if (issues.empty()) {
      std::fprintf(stderr, "refused without an issue\n");
      std::abort();
    }
    if (verbose)
      for (auto& i : issues) std::fprintf(stderr, "issue: %s\n", i.str().c_str());
    return 0;
  }
  if (!issues.empty()) {
    std::fprintf(stderr, "accepted with %zu issues: %s\n", issues.size(), issues[0].str().c_str());
    std::abort();
  }
  fd::Engine e(quiet());
  fd::build_scene(e, *scene);  // an exception escaping here is a finding: the check let it through
  if (e.object_count() != scene->objects.size()) {
    std::fprintf(stderr, "built %zu objects of %zu\n", e.object_count(), scene->objects.size());
    std::abort();
  }
  e.run_frames(3);
  if (verbose) std::fprintf(stderr, "built %zu objects\n", e.object_count());
  return 0;
}
