#!/usr/bin/env bash
# Installs every Debian 12 package the build, the program and the tests need.
# Idempotent and non-interactive; run as root (or through sudo).
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build ccache pkg-config git
  qtbase5-dev qtmultimedia5-dev qttools5-dev-tools libqt5svg5-dev
  libboost-dev libboost-system-dev libboost-coroutine-dev libboost-context-dev
  libboost-serialization-dev libssl-dev libprotobuf-dev protobuf-compiler
  nlohmann-json3-dev libcpp-jwt-dev libeasyloggingpp-dev libresample1-dev
  libpulse-dev libxtst-dev libx11-dev libxfixes-dev
  qtkeychain-qt5-dev
  # the web login's embedded browser (a module loaded when that dialog first opens)
  qtwebengine5-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # running the program and its windows
  libqt5multimedia5-plugins gstreamer1.0-plugins-good fonts-wqy-microhei
  # Qt's own texts (standard dialogs and buttons) in Chinese
  qttranslations5-l10n
  # SVG icons of the windows (image and icon-engine plugins)
  libqt5svg5
  # the subtitle history's database (Qt SQL's SQLite driver, with SQLite's full-text index)
  libqt5sql5-sqlite
  # tests: virtual X server, sound server, speech clips
  xvfb xauth xdotool xsel xclip x11-utils imagemagick
  pulseaudio pulseaudio-utils sox openssl
  # the dictionary-entry filter is built from the English headword list
  wamerican
  # the local service: speech for the text-to-speech stream, encoded as MP3
  espeak-ng lame
  # the local service: text recognition for the image translation (English, Simplified Chinese)
  libtesseract-dev tesseract-ocr-eng tesseract-ocr-chi-sim
  # packaging: cpack -G DEB with dpkg-shlibdeps (dpkg-dev, file); the package test validates the
  # installed menu entry and AppStream metainfo
  dpkg-dev file desktop-file-utils appstream
  # tests: a private Secret Service for the token store (session bus, keyring, libsecret)
  dbus gnome-keyring libsecret-1-0
  # Wayland desktops for the tests and the tries end to end: GNOME's compositor headless with
  # XWayland, sway (wlroots), Wayland-native windows (zenity on GTK), grim and wl-clipboard; the
  # desktop portal with its wlroots back end (Screenshot, needs PipeWire in the session) and its
  # GTK back end (the Access interface, without which the portal offers no Screenshot at all);
  # python3-dbus and python3-gi hold mutter's remote-desktop session that gives the headless
  # seat a keyboard and a pointer; GStreamer's PipeWire source takes a picture of mutter's screen
  mutter xwayland zenity sway grim wl-clipboard
  xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk pipewire wireplumber
  python3-dbus python3-gi gstreamer1.0-pipewire gstreamer1.0-tools
  # the sanitizer build and the fuzz targets (scripts/test-sanitizers.sh, scripts/fuzz.sh): clang,
  # its sanitizer and libFuzzer runtimes (only recommended by clang), the symbolizer for reports
  clang libclang-rt-14-dev llvm-14
)

"$(dirname "$0")/apt-install-missing.sh" "${PACKAGES[@]}"
