#!/bin/sh
# Checks the installable game.
#
#   tools/package_check.sh install BUILD_DIR   lays the game out under a temporary prefix
#       (cmake --install), checks the desktop entry, the AppStream metainfo, the icon and
#       the man page are there and valid, and plays the whole day with the installed
#       executable from an unrelated folder.
#   tools/package_check.sh deb BUILD_DIR       builds the Debian package (CPack), installs it
#       with apt-get, plays the whole day with /usr/bin/familyday from an unrelated folder,
#       and removes the package again. Needs root (as in CI): exits 77 (skipped) otherwise,
#       and when the package is installed already (someone's own copy is left alone).
#
# Both end "10 of 10 levels done" or fail with what went wrong.
set -eu
mode=$1
build=$(cd "$2" && pwd)
name=familyday
app_id=com.quillbrook.familyday
work=$(mktemp -d "${TMPDIR:-/tmp}/$name-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
unset FAMILYDAY_SCENES || true

play() {  # play EXECUTABLE: the whole day from an unrelated, empty folder
  mkdir -p "$work/elsewhere"
  out=$(cd "$work/elsewhere" && "$1" --headless --autoplay --memory-store --quiet 2>&1) || {
    echo "$out" | tail -20; echo "package_check: $1 failed"; exit 1; }
  echo "$out" | tail -1
  echo "$out" | grep -q "autoplay done: 10 of 10 levels done" || { echo "package_check: the day was not done"; exit 1; }
}

case $mode in
install)
  prefix=$work/prefix
  cmake --install "$build" --prefix "$prefix" >/dev/null
  for f in bin/$name share/$name/scenes/build.json share/applications/$app_id.desktop \
           share/metainfo/$app_id.metainfo.xml share/icons/hicolor/256x256/apps/$app_id.png \
           share/man/man6/$name.6.gz; do
    [ -e "$prefix/$f" ] || { echo "package_check: $f is not installed"; exit 1; }
  done
  if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml"
  fi
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/$app_id.desktop"
  fi
  zcat "$prefix/share/man/man6/$name.6.gz" | grep -q 'autoplay' || { echo "package_check: the man page lacks the autoplay"; exit 1; }
  # The installed layout only: no source tree, no build folder beside it.
  play "$prefix/bin/$name"
  ;;
deb)
  if [ "$(id -u)" -ne 0 ]; then
    echo "package_check: skipped: installing a Debian package needs root (CI runs as root)"
    exit 77
  fi
  command -v apt-get >/dev/null || { echo "package_check: skipped: no apt-get here"; exit 77; }
  # One install at a time on this machine, whichever build folder asks.
  exec 9>"${TMPDIR:-/tmp}/$name-package-check.lock"
  flock -w 900 9 || { echo "package_check: another package check holds the lock"; exit 1; }
  if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed"; then
    echo "package_check: skipped: $name is installed on this machine already; it is left as it is"
    exit 77
  fi
  (cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
  deb=$(ls "$work"/deb/${name}_*.deb)
  dpkg-deb -f "$deb" Depends | grep -q libbullet || { echo "package_check: no library dependencies in $deb"; exit 1; }
  remove() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 remove -y -qq "$name" >/dev/null; }
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq "$deb" >/dev/null
  trap 'remove; rm -rf "$work"' EXIT
  play /usr/bin/$name
  remove
  trap 'rm -rf "$work"' EXIT
  [ ! -e /usr/bin/$name ] || { echo "package_check: /usr/bin/$name is still there after the removal"; exit 1; }
  [ ! -e /usr/share/$name/scenes ] || { echo "package_check: the scenes are still there after the removal"; exit 1; }
  echo "package_check: installed, played and removed $(basename "$deb")"
  ;;
*)
  echo "usage: $0 install|deb BUILD_DIR"; exit 2 ;;
esac
