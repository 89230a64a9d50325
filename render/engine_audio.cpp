#include "render/engine_audio.hpp"

#include "engine/audio/audio.hpp"
#include "engine/core/log.hpp"

namespace fd::render {

void EngineAudio::attach(AudioSystem& system) { system.set_backend_attached(true); }

void EngineAudio::pump(AudioSystem& system, AudioDevice& device, Log* log) {
  device.set_master_volume(system.master_volume);
  device.set_muted(system.muted);
  for (const SoundEvent& ev : system.drain()) {
    const std::uint64_t key = (static_cast<std::uint64_t>(ev.source.index) << 32) | ev.source.gen;
    if (ev.stop) {
      if (auto it = voices_.find(key); it != voices_.end()) {
        device.stop(it->second);
        voices_.erase(it);
      }
      continue;
    }
    if (!device.has_clip(ev.clip)) {
      if (log && !ev.clip.empty() && unknown_reported_.insert(ev.clip).second) {
        log->info("no sound for clip \"" + ev.clip + "\"");
      }
      continue;
    }
    if (ev.one_shot) {
      device.play_one_shot(ev.clip, ev.volume);
      continue;
    }
    if (auto it = voices_.find(key); it != voices_.end()) device.stop(it->second);
    const VoiceId v = device.play(ev.clip, ev.volume, ev.loop);
    if (v) {
      voices_[key] = v;
    } else {
      voices_.erase(key);
    }
  }
}

}  // namespace fd::render
