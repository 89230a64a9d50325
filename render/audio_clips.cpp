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

}  // namespace

const std::vector<ClipInfo>& clip_names() {
  static const std::vector<ClipInfo> names{{"click", false}, {"coin", false}, {"horn", false},
                                           {"engine", true}, {"door", false}, {"whoosh", false},
                                           {"chime", false}};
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
  return {};
}

}  // namespace fd::render
