#pragma once
// Who the game is: its name (the executable, the settings folder, the environment
// variables' prefix), its application id, the ad networks' error domain and its version.
// Set once in CMakeLists.txt; the engine and the kits are given these, they know no name.
namespace fd::app::identity {

inline constexpr const char* name = FD_GAME_NAME;
inline constexpr const char* app_id = FD_APP_ID;
inline constexpr const char* ads_domain = FD_ADS_DOMAIN;
inline constexpr const char* version = FD_GAME_VERSION;
// Overrides where the scene files are, like --scenes.
inline constexpr const char* scenes_env = FD_SCENES_ENV;

}  // namespace fd::app::identity
