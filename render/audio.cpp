/*
 * Plays the synthesised clips through a fixed pool of OpenAL sources. Opening uploads every clip
 * to a buffer and creates the sources; both play calls then go through Impl::start, which picks a
 * source and returns an id, and the per-voice calls turn that id back into a source with
 * Impl::find. A null context means no sound: start then gives 0 and find gives null, so the public
 * calls need no check of their own. Master volume and mute are kept in Impl, so they can be set
 * before opening and outlast a close.
 */
#include "render/audio.hpp"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif
#include <cstdio>
#include <map>
#include <vector>

#include "render/audio_clips.hpp"

namespace fd::render {
namespace {
// At most 255: a voice id keeps the index plus one in its low byte.
constexpr int kVoices = 32;

// The sound libraries below OpenAL print pages of errors on a machine without a sound card;
// while the device opens, stderr goes nowhere and the game prints its own single line.
class QuietStderr {
 public:
  QuietStderr() {
#if defined(__unix__)
    // Sends out what is already buffered before descriptor 2 changes its target.
    std::fflush(stderr);
    saved_ = dup(2);
    const int null = ::open("/dev/null", O_WRONLY);
    // Redirects only if the copy succeeded too; without it stderr could not be restored.
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) ::close(null);
#endif
  }
  ~QuietStderr() {
#if defined(__unix__)
    // Still pointed at /dev/null here, so leftover library output is dropped before the real
    // stderr returns.
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, 2);
      ::close(saved_);
    }
#endif
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

struct AudioDevice::Impl {
  struct Voice {
    ALuint source = 0;
    // Raised on each start, so ids handed out for the voice's earlier sounds stop matching.
    std::uint32_t generation = 0;
    std::uint64_t started = 0;  // for taking the oldest voice when all are busy
    bool looping = false;
  };
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::map<std::string, ALuint, std::less<>> buffers;
  std::vector<Voice> voices;
  std::uint64_t counter = 0;
  float master = 1.0f;
  bool muted = false;

  void apply_gain() const {
    if (context) alListenerf(AL_GAIN, muted ? 0.0f : master);
  }

  bool busy(const Voice& v) const {
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
  }

  Voice* find(VoiceId id) {
    if (id == 0 || !context) return nullptr;
    // A low byte of 0 wraps to a huge index, which the size check below rejects.
    const std::uint32_t index = (id & 0xFF) - 1;
    if (index >= voices.size() || voices[index].generation != (id >> 8)) return nullptr;
    return &voices[index];
  }

  VoiceId start(const std::string& clip, float volume, bool loop) {
    if (!context) return 0;
    auto it = buffers.find(clip);
    if (it == buffers.end()) return 0;
    // A free voice, else the oldest one that does not loop.
    Voice* pick = nullptr;
    for (Voice& v : voices) {
      if (!busy(v)) {
        pick = &v;
        break;
      }
    }
    // Looping voices are never taken over; if all of them loop, the new sound is dropped and 0
    // returned.
    if (!pick) {
      for (Voice& v : voices) {
        if (!v.looping && (!pick || v.started < pick->started)) pick = &v;
      }
    }
    if (!pick) return 0;
    // OpenAL refuses a new buffer on a playing or paused source, so the stop comes first. Gain,
    // pitch and looping are all set again because the source keeps its last sound's values.
    alSourceStop(pick->source);
    alSourcei(pick->source, AL_BUFFER, static_cast<ALint>(it->second));
    alSourcef(pick->source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
    alSourcef(pick->source, AL_PITCH, 1.0f);
    alSourcei(pick->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(pick->source);
    // Kept to 24 bits, the room left above the index byte; on overflow it goes to 1, so 0 marks a
    // voice not yet started.
    pick->generation = (pick->generation + 1) & 0xFFFFFF;
    if (pick->generation == 0) pick->generation = 1;
    pick->started = ++counter;
    pick->looping = loop;
    const auto index = static_cast<std::uint32_t>(pick - voices.data());
    // Index 4 at generation 3 gives 0x305; find takes 5 - 1 = 4 and 0x305 >> 8 = 3 back out.
    return (pick->generation << 8) | (index + 1);
  }
};

AudioDevice::AudioDevice() : impl_(std::make_unique<Impl>()) {}
AudioDevice::~AudioDevice() { close(); }

bool AudioDevice::open() {
  close();
  Impl& m = *impl_;
  {
    // The scope ends before the messages below, which need the real stderr.
    QuietStderr quiet;
    m.device = alcOpenDevice(nullptr);
    if (m.device) m.context = alcCreateContext(m.device, nullptr);
  }
  if (!m.device) {
    std::fprintf(stderr, "[info] no audio device; the game runs without sound\n");
    return false;
  }
  if (!m.context || !alcMakeContextCurrent(m.context)) {
    std::fprintf(stderr, "[info] the audio device does not start; the game runs without sound\n");
    close();
    return false;
  }
  for (const ClipInfo& c : clip_names()) {
    const std::vector<std::int16_t> pcm = make_clip(c.name);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // OpenAL copies the samples, so pcm may go at the end of the iteration.
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), kClipSampleRate);
    m.buffers[c.name] = buffer;
  }
  m.voices.resize(kVoices);
  for (auto& v : m.voices) {
    alGenSources(1, &v.source);
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);  // UI and engine sounds sit at the listener
  }
  // OpenAL holds the first error until it is read, so this one check covers all the buffers and
  // sources above.
  if (alGetError() != AL_NO_ERROR) {
    std::fprintf(stderr, "[info] the audio device refuses the game's sounds; the game runs without sound\n");
    close();
    return false;
  }
  m.apply_gain();
  return true;
}

void AudioDevice::close() {
  Impl& m = *impl_;
  if (m.context) {
    // Sources go before buffers, since a buffer still attached to a source cannot be deleted; the
    // context and then the device follow.
    for (auto& v : m.voices) {
      alSourceStop(v.source);
      alDeleteSources(1, &v.source);
    }
    for (auto& [name, b] : m.buffers) alDeleteBuffers(1, &b);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m.context);
  }
  m.voices.clear();
  m.buffers.clear();
  m.context = nullptr;
  if (m.device) alcCloseDevice(m.device);
  m.device = nullptr;
}

bool AudioDevice::is_open() const { return impl_->context != nullptr; }

VoiceId AudioDevice::play(const std::string& clip, float volume, bool loop) {
  return impl_->start(clip, volume, loop);
}

void AudioDevice::play_one_shot(const std::string& clip, float volume) { impl_->start(clip, volume, false); }

void AudioDevice::stop(VoiceId voice) {
  if (auto* v = impl_->find(voice)) alSourceStop(v->source);
}

// A paused voice counts as playing, and an id whose voice was reused gives false.
bool AudioDevice::playing(VoiceId voice) const {
  auto* v = impl_->find(voice);
  return v && impl_->busy(*v);
}

void AudioDevice::set_volume(VoiceId voice, float volume) {
  if (auto* v = impl_->find(voice)) alSourcef(v->source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
}

// Lasts until the voice is started again, which puts the pitch back to 1.
void AudioDevice::set_pitch(VoiceId voice, float pitch) {
  if (auto* v = impl_->find(voice)) alSourcef(v->source, AL_PITCH, std::clamp(pitch, 0.25f, 4.0f));
}

void AudioDevice::set_master_volume(float volume) {
  impl_->master = std::clamp(volume, 0.0f, 1.0f);
  impl_->apply_gain();
}
float AudioDevice::master_volume() const { return impl_->master; }
// The master volume is left as it is, so unmuting brings back the latest value, even one set while
// muted.
void AudioDevice::set_muted(bool muted) {
  impl_->muted = muted;
  impl_->apply_gain();
}
bool AudioDevice::muted() const { return impl_->muted; }

// Looks in the clip list, not the loaded buffers, so the answer is the same without a device.
bool AudioDevice::has_clip(const std::string& clip) const {
  for (const ClipInfo& c : clip_names())
    if (clip == c.name) return true;
  return false;
}

}  // namespace fd::render
