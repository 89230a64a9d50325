#pragma once
// Anchor of the standard banner, as the facade's editor value names it.
#include <span>

enum class BannerPosition {
  TopCenter = 0,
  TopLeft = 1,
  TopRight = 2,
  BottomCenter = 3,
  BottomLeft = 4,
  BottomRight = 5
};

inline std::span<const char* const> fd_enum_names(BannerPosition) {
  static const char* const n[] = {"TopCenter",    "TopLeft",    "TopRight",
                                  "BottomCenter", "BottomLeft", "BottomRight"};
  return n;
}
