#pragma once
// Sound output on OpenAL Soft: the synthesised clips, a pool of voices, master volume and mute.
// Without an audio device everything is a quiet no-op.
#include <cstdint>
#include <memory>
#include <string>

namespace fd::render {

// A playing sound; 0 is none. Stale ids (the voice was reused) are ignored.
using VoiceId = std::uint32_t;

class AudioDevice {
 public:
  AudioDevice();
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the default device and builds every clip. Returns false, after one info line on
  // stderr, when there is no device; the game then runs silent.
  bool open();
  void close();
  bool is_open() const;

  // Starts the clip from its beginning on a voice of its own; 0 for an unknown clip or no device.
  VoiceId play(const std::string& clip, float volume, bool loop = false);
  // Plays the clip over whatever else plays, fire and forget.
  void play_one_shot(const std::string& clip, float volume);
  void stop(VoiceId voice);
  bool playing(VoiceId voice) const;
  void set_volume(VoiceId voice, float volume);
  void set_pitch(VoiceId voice, float pitch);

  void set_master_volume(float volume);  // 0..1
  float master_volume() const;
  void set_muted(bool muted);
  bool muted() const;

  bool has_clip(const std::string& clip) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fd::render
