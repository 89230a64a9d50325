#pragma once
#include <string>

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"

// The horn the traffic cars sound: its clip once, over whatever the source plays.
class playhorn : public fd::Behaviour {
 public:
  std::string impact;
  fd::CompRef<fd::AudioSource> audio;
  void playhorn1();
  static void reflect(fd::ClassBuilder<playhorn>& c);
};
