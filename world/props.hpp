#pragma once
// The small behaviours of the town and the house: doors, traffic cars that wait for the
// player, the shared horn, and turning wheels. The player is the object tagged "Player".
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/anim/animation.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/colliders.hpp"

// Opens the door's animation while the player is in the trigger.
class doorhandler : public fd::Behaviour {
 public:
  fd::CompRef<fd::Animator> dooranim;
  void on_trigger_enter(fd::Collider& other) override;
  void on_trigger_exit(fd::Collider& other) override;
  static void reflect(fd::ClassBuilder<doorhandler>& c);
};

// Hides the door while anything is in the trigger; the first to leave shows it again.
class dooranimscript : public fd::Behaviour {
 public:
  fd::ObjRef door;
  void on_trigger_enter(fd::Collider& other) override;
  void on_trigger_exit(fd::Collider& other) override;
  static void reflect(fd::ClassBuilder<dooranimscript>& c);
};

// A traffic car that stops and honks while the player is in front of it.
class moveawaytrafic : public fd::Behaviour {
 public:
  fd::ObjRef traficCar;
  fd::CompRef<fd::AudioSource> hornsound;
  void on_trigger_enter(fd::Collider& other) override;
  void on_trigger_exit(fd::Collider& other) override;
  static void reflect(fd::ClassBuilder<moveawaytrafic>& c);
};

// The same, sounding the scene's one object named "horn"; `walk` tells the wheels to turn.
class avoidtrafic : public fd::Behaviour {
 public:
  fd::ObjRef horn;
  fd::ObjRef car;
  bool walk = false;
  void start() override;
  void on_trigger_enter(fd::Collider& other) override;
  void on_trigger_exit(fd::Collider& other) override;
  void stop1();
  void play1();
  static void reflect(fd::ClassBuilder<avoidtrafic>& c);
};

class playhorn : public fd::Behaviour {
 public:
  std::string impact;
  fd::CompRef<fd::AudioSource> audio;
  void playhorn1();
  static void reflect(fd::ClassBuilder<playhorn>& c);
};

// Turns the wheel about its own x axis at a rate in degrees per second of game time.
class tyrerotate : public fd::Behaviour {
 public:
  float rotationSpeed = 0.0f;
  void start() override;
  void update() override;
  void ResetRotation();
  static void reflect(fd::ClassBuilder<tyrerotate>& c);

 private:
  glm::quat startingRotation{1, 0, 0, 0};
};

// Turns the wheel 10 degrees every frame while its car's `avoidtrafic` lets it drive.
class rotatetyre : public fd::Behaviour {
 public:
  fd::ObjRef mycar;
  void update() override;
  static void reflect(fd::ClassBuilder<rotatetyre>& c);

 private:
  bool reported_ = false;
};

class changetalk : public fd::Behaviour {};
