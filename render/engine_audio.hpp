#pragma once
// Plays what the engine's audio model asked for this frame on the sound device: sources that
// play a clip from its start (cutting what they played), one-shots over everything, stops,
// the master volume and mute, the music and effects volumes. Clip names are the synthesised ones
// (audio_clips.hpp); a name the game has no sound for is logged once and stays silent.
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include "render/audio.hpp"

namespace fd {
class AudioSystem;
class Log;
}  // namespace fd

namespace fd::render {

class EngineAudio {
 public:
  // Tells the engine a backend takes its sound events from now on.
  void attach(AudioSystem& system);
  // Drains the events queued since the last call and plays them (a closed device drops them).
  void pump(AudioSystem& system, AudioDevice& device, Log* log);

 private:
  struct Voice {
    VoiceId voice = 0;
    float volume = 1.0f;  // the source's own
    bool music = false;
  };
  std::unordered_map<std::uint64_t, Voice> voices_;  // source component -> its voice
  float music_volume_ = 1.0f, effects_volume_ = 1.0f;
  std::set<std::string> unknown_reported_;
};

}  // namespace fd::render
