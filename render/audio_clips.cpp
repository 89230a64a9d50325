#include "render/audio_clips.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace fd::render {
namespace {

constexpr double kTau = 6.283185307179586;

// A short linear fade at both ends, so no clip starts or stops with a click.
double edge(double t, double length, double fade = 0.005) {
  return std::clamp(std::min(t, length - t) / fade, 0.0, 1.0);
}

// Soft square wave: a sine pushed into saturation.
double square_ish(double phase) { return std::tanh(3.0 * std::sin(phase)); }

struct Noise {
  std::uint32_t state = 0x2545F491u;
  double next() {  // -1..1
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

std::vector<double> render(double seconds, int rate, const std::function<double(double)>& f) {
  const auto n = static_cast<size_t>(seconds * rate);
  std::vector<double> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = f(static_cast<double>(i) / rate);
  return out;
}

std::vector<std::int16_t> to_pcm(const std::vector<double>& s, double peak = 0.8) {
  double m = 0.0;
  for (double v : s) m = std::max(m, std::abs(v));
  const double gain = m > 0.0 ? peak / m : 0.0;
  std::vector<std::int16_t> out(s.size());
  for (size_t i = 0; i < s.size(); ++i)
    out[i] = static_cast<std::int16_t>(std::lround(s[i] * gain * 32767.0));
  return out;
}

std::vector<double> click(int rate) {
  const double len = 0.05;
  return render(len, rate, [&](double t) {
    return std::sin(kTau * 1500.0 * t) * std::exp(-t / 0.008) * edge(t, len, 0.001);
  });
}

std::vector<double> coin(int rate) {
  const double len = 0.45;
  return render(len, rate, [&](double t) {
    const bool second = t >= 0.08;
    const double f = second ? 1318.5 : 987.8;
    const double local = second ? t - 0.08 : t;
    const double env = second ? std::exp(-local / 0.12) : 1.0;
    const double tone = std::sin(kTau * f * t) + 0.25 * std::sin(kTau * 2.0 * f * t);
    return tone * env * edge(t, len);
  });
}

std::vector<double> horn(int rate) {
  const double len = 0.5;
  return render(len, rate, [&](double t) {
    const double v = square_ish(kTau * 400.0 * t) + square_ish(kTau * 500.0 * t);
    return v * edge(t, len, 0.015);
  });
}

// One second of idle engine; every partial has a whole number of cycles, so it loops cleanly.
std::vector<double> engine(int rate) {
  return render(1.0, rate, [&](double t) {
    const double wobble = 1.0 + 0.15 * std::sin(kTau * 8.0 * t);
    return wobble * (std::sin(kTau * 55.0 * t) + 0.5 * square_ish(kTau * 110.0 * t) +
                     0.2 * std::sin(kTau * 165.0 * t));
  });
}

std::vector<double> door(int rate) {
  const double len = 0.4;
  Noise noise;
  double low = 0.0;
  return render(len, rate, [&](double t) {
    low += 0.08 * (noise.next() - low);  // muffled knock
    const double thud = std::sin(kTau * 90.0 * t) * std::exp(-t / 0.06);
    const double latch = t > 0.25 ? std::sin(kTau * 2200.0 * t) * std::exp(-(t - 0.25) / 0.01) * 0.3 : 0.0;
    return (thud + 2.0 * low * std::exp(-t / 0.05) + latch) * edge(t, len);
  });
}

std::vector<double> whoosh(int rate) {
  const double len = 0.6;
  Noise noise;
  double y = 0.0;
  return render(len, rate, [&](double t) {
    const double x = t / len;
    const double cutoff = 0.02 + 0.25 * std::sin(3.14159 * x);  // opens and closes
    y += cutoff * (noise.next() - y);
    return y * std::sin(3.14159 * x);
  });
}

std::vector<double> chime(int rate) {
  const double len = 1.6;
  const double notes[4] = {523.25, 659.26, 783.99, 1046.5};
  return render(len, rate, [&](double t) {
    double v = 0.0;
    for (int k = 0; k < 4; ++k) {
      const double start = 0.15 * k;
      if (t < start) continue;
      const double lt = t - start;
      const double env = std::exp(-lt / 0.35) * std::min(lt / 0.004, 1.0);
      v += env * (std::sin(kTau * notes[k] * lt) + 0.3 * std::sin(kTau * 2.76 * notes[k] * lt));
    }
    return v * edge(t, len, 0.02);
  });
}

// A footstep: a short noise burst through a one-pole low-pass. Indoors a wooden floor (a low
// knock with a little ring), outdoors grass and gravel (brighter, scratchier, longer).
std::vector<double> step(int rate, bool outdoor, std::uint32_t seed) {
  const double len = outdoor ? 0.16 : 0.12;
  Noise noise;
  noise.state ^= seed;
  double low = 0.0;
  const double cut = outdoor ? 0.35 : 0.06;
  return render(len, rate, [&](double t) {
    low += cut * (noise.next() - low);
    const double env = std::exp(-t / (outdoor ? 0.045 : 0.022)) * std::min(t / 0.002, 1.0);
    const double knock = outdoor ? 0.0 : 0.8 * std::sin(kTau * 120.0 * t) * std::exp(-t / 0.03);
    return (low * (outdoor ? 1.0 : 2.5) + knock) * env * edge(t, len, 0.003);
  });
}

std::vector<double> checkpoint(int rate) {
  const double len = 0.55;
  return render(len, rate, [&](double t) {
    const double f = t < 0.12 ? 783.99 : 1174.66;
    const double lt = t < 0.12 ? t : t - 0.12;
    const double env = std::exp(-lt / 0.18) * std::min(lt / 0.004, 1.0);
    return env * (std::sin(kTau * f * t) + 0.4 * std::sin(kTau * 1.5 * f * t)) * edge(t, len);
  });
}

// The level-complete jingle: a rising arpeggio and a held major chord.
std::vector<double> jingle(int rate) {
  const double len = 2.4;
  const double notes[5] = {523.25, 659.26, 783.99, 1046.5, 1318.5};
  return render(len, rate, [&](double t) {
    double v = 0.0;
    for (int k = 0; k < 5; ++k) {
      const double start = 0.11 * k;
      if (t < start) continue;
      const double lt = t - start;
      const double hold = k < 3 ? 0.5 : 1.2;
      const double env = std::exp(-lt / hold) * std::min(lt / 0.006, 1.0);
      v += env * (std::sin(kTau * notes[k] * lt) + 0.25 * std::sin(kTau * 2.0 * notes[k] * lt) +
                  0.15 * square_ish(kTau * notes[k] * 0.5 * lt));
    }
    return v * edge(t, len, 0.05);
  });
}

// Background music: a loop of four bars over a four-chord progression, a soft pad under a
// plucked arpeggio and a light pulse. Every note ends inside the loop, so it repeats seamlessly.
struct MusicStyle {
  double bpm;
  double root;        // Hz of the key's tonic
  int chords[4];      // scale degrees (0-based) of the bars' chords
  double pluck;       // loudness of the arpeggio
  double pulse;       // loudness of the beat
  double brightness;  // overtones of the pluck
};

double degree_hz(double root, int degree) {
  static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
  const int octave = degree / 7;
  return root * std::pow(2.0, (major[degree % 7] + 12 * octave) / 12.0);
}

std::vector<double> music(int rate, const MusicStyle& m) {
  // The notes of the key, worked out once (not per sample).
  double hz[24];
  for (int d = 0; d < 24; ++d) hz[d] = degree_hz(m.root, d);
  const double beat = 60.0 / m.bpm;
  const double bar = 4.0 * beat;
  const double len = 4.0 * bar;
  Noise noise;
  return render(len, rate, [&](double t) {
    const int b = std::min(3, static_cast<int>(t / bar));
    const double bt = t - b * bar;
    const int d = m.chords[b];
    double v = 0.0;
    // Pad: the triad, fading in and out within its bar.
    const double pad_env = std::sin(3.14159265 * bt / bar);
    for (int k = 0; k < 3; ++k) {
      const double f = hz[d + 2 * k] * 0.5;
      v += 0.18 * pad_env * (std::sin(kTau * f * t) + 0.2 * std::sin(kTau * 2.0 * f * t));
    }
    // Bass on the first and third beat.
    const double half = std::fmod(bt, 2.0 * beat);
    const double bass_f = hz[d] * 0.25;
    v += 0.35 * std::exp(-half / 0.35) * std::min(half / 0.01, 1.0) * std::sin(kTau * bass_f * t);
    // Arpeggio: eighth notes up the chord and back.
    const double eighth = beat / 2.0;
    const int step = static_cast<int>(bt / eighth);
    const double st = bt - step * eighth;
    static const int pattern[8] = {0, 2, 4, 7, 4, 2, 4, 7};
    const int deg = d + (pattern[step % 8] == 7 ? 7 : pattern[step % 8]);
    const double f = hz[deg];
    const double pl = std::exp(-st / 0.16) * std::min(st / 0.003, 1.0);
    v += m.pluck * pl *
         (std::sin(kTau * f * t) + m.brightness * std::sin(kTau * 2.0 * f * t) +
          0.5 * m.brightness * std::sin(kTau * 3.0 * f * t));
    // A soft shaker on the off-beats.
    const double off = std::fmod(bt + eighth, beat);
    if (off < 0.05) v += m.pulse * noise.next() * std::exp(-off / 0.012);
    return v * edge(t, len, 0.01);
  });
}

std::vector<double> music_menu(int rate) {
  return music(rate, {120.0, 392.0, {0, 5, 3, 4}, 0.30, 0.06, 0.35});  // G major, bright
}
std::vector<double> music_day(int rate) {
  return music(rate, {100.0, 349.23, {0, 3, 5, 4}, 0.24, 0.05, 0.25});  // F major, easy-going
}
std::vector<double> music_night(int rate) {
  return music(rate, {72.0, 293.66, {0, 5, 3, 4}, 0.16, 0.0, 0.1});  // D major, slow and soft
}

}  // namespace

const std::vector<ClipInfo>& clip_names() {
  static const std::vector<ClipInfo> names{
      {"click", false},        {"coin", false},       {"horn", false},   {"engine", true},
      {"door", false},         {"whoosh", false},     {"chime", false},  {"step_wood", false},
      {"step_outdoor", false}, {"checkpoint", false}, {"jingle", false}, {"music_menu", true},
      {"music_day", true},     {"music_night", true}};
  return names;
}

std::vector<std::int16_t> make_clip(std::string_view name, int rate) {
  if (rate < 8000) return {};
  if (name == "click") return to_pcm(click(rate));
  if (name == "coin") return to_pcm(coin(rate));
  if (name == "horn") return to_pcm(horn(rate));
  if (name == "engine") return to_pcm(engine(rate), 0.6);
  if (name == "door") return to_pcm(door(rate));
  if (name == "whoosh") return to_pcm(whoosh(rate));
  if (name == "chime") return to_pcm(chime(rate));
  if (name == "step_wood") return to_pcm(step(rate, false, 0x1234u), 0.5);
  if (name == "step_outdoor") return to_pcm(step(rate, true, 0x9876u), 0.45);
  if (name == "checkpoint") return to_pcm(checkpoint(rate));
  if (name == "jingle") return to_pcm(jingle(rate));
  if (name == "music_menu") return to_pcm(music_menu(rate), 0.5);
  if (name == "music_day") return to_pcm(music_day(rate), 0.5);
  if (name == "music_night") return to_pcm(music_night(rate), 0.45);
  return {};
}

}  // namespace fd::render
