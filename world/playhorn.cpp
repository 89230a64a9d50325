/*
 * Plays the clip named by impact through audio when playhorn1 is called.
 */
#include "world/playhorn.hpp"

void playhorn::playhorn1() { audio->play_one_shot(impact, 0.7f); }

void playhorn::reflect(fd::ClassBuilder<playhorn>& c) {
  c.field("impact", &playhorn::impact)
      .field("audio", &playhorn::audio)
      .method("playhorn1", &playhorn::playhorn1);
}

FD_REGISTER_COMPONENT(playhorn)
