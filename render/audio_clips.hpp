#pragma once
// The game's sounds, synthesised as 16-bit mono PCM so that no audio files ship with the game.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fd::render {

inline constexpr int kClipSampleRate = 44100;

struct ClipInfo {
  const char* name;
  bool loops;  // made to repeat without a seam
};

// "click", "coin", "horn", "engine", "door", "whoosh", "chime", "step_wood", "step_outdoor",
// "checkpoint", "jingle", and the music loops "music_menu", "music_day", "music_night".
const std::vector<ClipInfo>& clip_names();

// The samples of a clip by name; empty for an unknown name.
std::vector<std::int16_t> make_clip(std::string_view name, int sample_rate = kClipSampleRate);

}  // namespace fd::render
