/*
 * Turns the queued sound events into calls on the audio device, remembering one voice per source
 * so that later stops, restarts and volume changes reach it. The master volume, mute and category
 * volumes are applied before the queue is drained.
 */
#include "render/engine_audio.hpp"

#include <algorithm>

#include "engine/audio/audio.hpp"
#include "engine/core/log.hpp"

namespace fd::render {

void EngineAudio::attach(AudioSystem& system) { system.set_backend_attached(true); }

void EngineAudio::pump(AudioSystem& system, AudioDevice& device, Log* log) {
  device.set_master_volume(system.master_volume);
  device.set_muted(system.muted);
  auto category = [&](bool music) {
    return std::clamp(music ? system.music_volume : system.effects_volume, 0.0f, 1.0f);
  };
  // A change of the music or effects volume reaches what already plays.
  if (system.music_volume != music_volume_ || system.effects_volume != effects_volume_) {
    music_volume_ = system.music_volume;
    effects_volume_ = system.effects_volume;
    // The source's own volume is scaled afresh, so changes don't pile up: 0.8 at effects 0.5 plays
    // at 0.4, and back at 1 it plays at 0.8.
    for (const auto& [key, v] : voices_) device.set_volume(v.voice, v.volume * category(v.music));
  }
  for (const SoundEvent& ev : system.drain()) {
    // Index in the high half, generation in the low half: a reused index with a new generation
    // gets its own entry.
    const std::uint64_t key = (static_cast<std::uint64_t>(ev.source.index) << 32) | ev.source.gen;
    if (ev.stop) {
      if (auto it = voices_.find(key); it != voices_.end()) {
        device.stop(it->second.voice);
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
    // One-shots get no entry in voices_, so later stops and volume changes don't reach them.
    if (ev.one_shot) {
      device.play_one_shot(ev.clip, ev.volume * category(ev.music));
      continue;
    }
    if (auto it = voices_.find(key); it != voices_.end()) device.stop(it->second.voice);
    const VoiceId v = device.play(ev.clip, ev.volume * category(ev.music), ev.loop);
    if (v) {
      voices_[key] = Voice{v, ev.volume, ev.music};
    } else {
      // Voice 0 means nothing started; the entry of the voice stopped above must not linger.
      voices_.erase(key);
    }
  }
}

}  // namespace fd::render
