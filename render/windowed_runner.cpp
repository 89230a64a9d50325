#include "render/windowed_runner.hpp"

// Placeholder until the windowed frame loop lands: no display is ever used.
namespace fd::render {
bool display_available() { return false; }
int run_windowed(Engine&, const WindowedConfig&) { return 1; }
}  // namespace fd::render
