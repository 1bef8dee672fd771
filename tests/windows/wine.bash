# shellcheck shell=bash
# wine as every script here starts it, sourced by each:
#
#   . tests/windows/wine.bash; start_wine SCRATCH; ...; stop_wine
#
# A prefix of its own under SCRATCH, and a home of its own there too: a
# new prefix links its Documents to $HOME, and wine writes menu entries
# under it, none of which may touch the runner's own folders. Booted with
# every standard stream on /dev/null: otherwise each program waits
# seconds for wine's services, and the services, holding a pipe's end,
# keep whoever reads it (ctest, test discovery in the build) waiting for
# ever.

start_wine() {
  export HOME=$1/home WINEPREFIX=$1/wine WINEDEBUG=-all
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_DOCUMENTS_DIR
  mkdir -p "$HOME" "$WINEPREFIX"
  wineserver -p </dev/null >/dev/null 2>&1
  wine wineboot </dev/null >/dev/null 2>&1
}

stop_wine() {
  wineserver -k </dev/null >/dev/null 2>&1 || true
}
