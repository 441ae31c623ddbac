# Sourced by the Windows tests. Wine keeps each server's socket and lock in
# /tmp/.wine-UID/server-DEV-INODE (the device and inode of the prefix, in
# hexadecimal), whatever TMPDIR says, and leaves the folder when the server
# ends. The tests take it away with their server, and /tmp/.wine-UID with it
# unless another server still has its folder there.
#   forget_wine_server PREFIX [UID]     after the prefix's server has ended
forget_wine_server() {
  local prefix=$1 uid=${2:-$(id -u)} dev ino
  read -r dev ino < <(stat -c '%d %i' "$prefix" 2>/dev/null) || return 0
  rm -rf "/tmp/.wine-$uid/$(printf 'server-%x-%x' "$dev" "$ino")"
  rmdir "/tmp/.wine-$uid" 2>/dev/null || true
}
