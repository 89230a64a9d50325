#pragma once
#include "engine/core/engine.hpp"

// An empty behaviour some scene objects carry.
class changetalk : public fd::Behaviour {};
