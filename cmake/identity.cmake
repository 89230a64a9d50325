# Who the game is (app/identity.hpp); the engine and the kits are given these by the app.
# Shared by the desktop build (CMakeLists.txt) and the browser build (web/CMakeLists.txt).
set(FD_GAME_NAME familyday)
set(FD_APP_ID com.quillbrook.familyday)
set(FD_ADS_DOMAIN com.familyday.ads)
