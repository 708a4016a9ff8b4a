#!/usr/bin/env bash
# Checks of the installed toolset, made with the tools a desktop and a
# package manager use.
#
#   install_checks.sh tree BUILD WORK CMAKE CPACK VERSION PROGRAM...
#     installs the build folder BUILD into WORK/stage (DESTDIR, prefix /usr)
#     and checks the tree: the programs and their manual pages, the desktop
#     entry, the file type of .con files, the icons, the examples; then
#     installs into the prefix WORK/prefix, which refreshes the caches.
#   install_checks.sh deb BUILD WORK CMAKE CPACK VERSION PROGRAM...
#     builds the .deb with cpack and inspects it with dpkg-deb.
#
# PROGRAM... are the programs the build made (empty arguments are skipped).
set -uo pipefail
mode=$1 build=$2 work=$3 cmake=$4 cpack=$5 version=$6
shift 6
programs=()
for p in "$@"; do
  [ -n "$p" ] && programs+=("$p")
done

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
has() {
  local wanted=$1 item
  shift
  for item in "$@"; do
    [ "$item" = "$wanted" ] && return 0
  done
  return 1
}
sorted_lines() { printf '%s\n' "$@" | sort; }

rm -rf "$work"
mkdir -p "$work"

# Every install (cpack's too) writes the list of files it installed into the
# build folder; the user's list, from an install of their own, is put back.
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp -p "$manifest" "$work/install_manifest.saved"
restore_manifest() {
  if [ -f "$work/install_manifest.saved" ]; then
    mv "$work/install_manifest.saved" "$manifest"
  else
    rm -f "$manifest"
  fi
}
trap restore_manifest EXIT

# Installs the build into DESTDIR $1 with the prefix of the package.
stage_install() {
  if ! DESTDIR="$1" "$cmake" --install "$build" --prefix /usr > "$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    echo "FAIL: cmake --install into $1" >&2
    exit 1
  fi
}

# A desktop-less session that sees only the data folder $1: xdg-mime then
# asks the shared MIME database and the programs' desktop entries there.
desktop_env() {
  local data=$1
  shift
  mkdir -p "$work/home"
  env -u XDG_CURRENT_DESKTOP -u XDG_SESSION_DESKTOP -u DESKTOP_SESSION \
      -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID -u DISPLAY -u WAYLAND_DISPLAY \
      -u DBUS_SESSION_BUS_ADDRESS \
      HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
      XDG_DATA_DIRS="$data" "$@"
}

# Width x height from a PNG file's header.
png_size() {
  od -An -tu1 -N24 "$1" | tr -s ' \n' ' ' | awk '{
    if ($1 != 137 || $2 != 80 || $3 != 78 || $4 != 71) { print "not a PNG"; exit }
    printf "%dx%d\n", $17 * 16777216 + $18 * 65536 + $19 * 256 + $20,
                      $21 * 16777216 + $22 * 65536 + $23 * 256 + $24 }'
}

check_programs_and_pages() {
  local stage=$1 share=$1/usr/share installed=() pages=() f p
  for f in "$stage"/usr/bin/*; do
    [ -e "$f" ] && installed+=("$(basename "$f")")
  done
  for f in "$share"/man/man1/*.1.gz; do
    [ -e "$f" ] && pages+=("$(basename "$f" .1.gz)")
  done
  [ "$(sorted_lines "${installed[@]}")" = "$(sorted_lines "${programs[@]}")" ] ||
    fail "bin holds '${installed[*]}', the build made '${programs[*]}'"
  [ "$(sorted_lines "${pages[@]}")" = "$(sorted_lines "${programs[@]}")" ] ||
    fail "man1 holds pages of '${pages[*]}', the build made '${programs[*]}'"

  for p in "${programs[@]}"; do
    local exe=$stage/usr/bin/$p page=$share/man/man1/$p.1.gz
    if [ ! -x "$exe" ]; then
      fail "$p is not installed as a program"
      continue
    fi
    # The installed copy runs on its own, away from the build folder.
    "$exe" --version > /dev/null 2>&1 || fail "installed $p --version fails"
    [ -f "$page" ] || continue
    local warnings
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)
    [ -z "$warnings" ] || fail "man --warnings on the page of $p: $warnings"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2> /dev/null | grep -q "^NAME" ||
      fail "the page of $p has no NAME section"
    # Every option of --help is in the page.
    local roff opt
    roff=$(gzip -dc "$page" | sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g')
    for opt in $("$exe" --help 2> /dev/null | grep -o -e '--[a-z][a-z-]*' | sort -u); do
      grep -q -F -e "$opt" <<< "$roff" || fail "the page of $p lacks $opt of its --help"
    done
  done
}

check_desktop_integration() {
  local share=$1/usr/share
  local entry=$share/applications/vistram.desktop out
  if [ ! -f "$entry" ]; then
    fail "no desktop entry share/applications/vistram.desktop"
    return
  fi
  out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate fails"
  [ -z "$out" ] || fail "desktop-file-validate: $out"

  # Started from the menu with files, the program gets them.
  local exec_line exec_program
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  exec_program=${exec_line%% *}
  [ -x "$1/usr/bin/$exec_program" ] || fail "Exec starts '$exec_program', which is not installed in bin"
  [[ " $exec_line " == *" %F "* || " $exec_line " == *" %f "* ]] ||
    fail "Exec passes no file to the program: '$exec_line'"

  # The icon: scalable, and drawn in each size the theme looks for.
  local icon size png
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon.svg"
  for size in 16 22 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/$icon.png
    if [ -f "$png" ]; then
      [ "$(png_size "$png")" = "${size}x${size}" ] ||
        fail "icon ${size}x${size}/apps/$icon.png is $(png_size "$png")"
    else
      fail "no icon ${size}x${size}/apps/$icon.png"
    fi
  done

  # The file type: declared, found by its name, and opened with Vistram.
  local type
  type=$(sed -n 's/^MimeType=\([^;]*\);.*/\1/p' "$entry")
  grep -q -F "type=\"$type\"" "$share"/mime/packages/*.xml ||
    fail "the desktop entry's type '$type' is declared in no file of share/mime/packages"
  out=$(desktop_env "$share" update-mime-database "$share/mime" 2>&1) || fail "update-mime-database fails"
  [ -z "$out" ] || fail "update-mime-database: $out"
  out=$(desktop_env "$share" update-desktop-database "$share/applications" 2>&1) ||
    fail "update-desktop-database fails"
  [ -z "$out" ] || fail "update-desktop-database: $out"
  # By the name alone: these contents do not start as a contour file does.
  local name got
  for name in x.con PLATE.CON; do
    printf '2 6 2\n' > "$work/$name"
    got=$(desktop_env "$share" xdg-mime query filetype "$work/$name")
    [ "$got" = "$type" ] || fail "xdg-mime query filetype $name: '$got', expected '$type'"
  done
  got=$(desktop_env "$share" xdg-mime query default "$type")
  [ "$got" = vistram.desktop ] || fail "xdg-mime query default $type: '$got', expected vistram.desktop"

  check_launch "$1"
}

# Opened by the desktop's launcher (xdg-open, which runs the Exec line of the
# entry registered for the file's type), Vistram opens the file: it enters
# the list of recent files in the user's Vistram.ini. Qt draws offscreen;
# xdg-open looks for a program only when it sees a display, hence the name.
check_launch() {
  local stage=$1 run=$work/launch
  mkdir -p "$run/runtime" "$run/home"
  chmod 700 "$run/runtime"
  cat > "$run/strip.con" << 'EOF_CON'
%1% two elements of a strip bending downwards
2 6 2
X
Y
0 0 0 0
2 0 0 -0.003
4 0 0 -0.01
0 1 0 0
2 1 0 -0.003
4 1 0 -0.01
4 1 2 5 4
0 0
2 0
2 1
0 1
4 2 3 6 5
2 0
4 0
4 1
2 1
EOF_CON
  set -m # the launcher and the program in a process group of their own
  desktop_env "$stage/usr/share" WAYLAND_DISPLAY=offscreen QT_QPA_PLATFORM=offscreen \
      XDG_RUNTIME_DIR="$run/runtime" PATH="$stage/usr/bin:$PATH" \
      xdg-open "$run/strip.con" > "$run/launch.log" 2>&1 &
  local group=$! tries
  set +m
  for ((tries = 0; tries < 300; ++tries)); do
    grep -q -F "$run/strip.con" "$work/home/config/Vistram.ini" 2> /dev/null && break
    kill -0 "$group" 2> /dev/null || break
    sleep 0.2
  done
  grep -q -F "$run/strip.con" "$work/home/config/Vistram.ini" 2> /dev/null ||
    fail "xdg-open strip.con did not open it in Vistram: $(cat "$run/launch.log")"
  kill -- -"$group" 2> /dev/null
  wait "$group" 2> /dev/null
}

check_tree() {
  local stage=$work/stage
  stage_install "$stage"
  check_programs_and_pages "$stage"
  if has Vistram "${programs[@]}"; then
    check_desktop_integration "$stage"
  fi
  ls "$stage"/usr/share/doc/varnoki-toolset/examples/*.inp > /dev/null 2>&1 ||
    fail "no example models in share/doc/varnoki-toolset/examples"
  [ -f "$stage/usr/share/doc/varnoki-toolset/examples/README.md" ] ||
    fail "no README.md beside the examples"
  # Every geometry the examples' notes convert is there with its case file.
  for geo in "$stage"/usr/share/doc/varnoki-toolset/examples/*.geo; do
    [ -f "$geo" ] || fail "no Gmsh geometries in share/doc/varnoki-toolset/examples"
    [ -f "${geo%.geo}.case" ] || fail "no case file beside $(basename "$geo")"
  done

  # Installed without DESTDIR (as cmake --install --prefix does for a user),
  # the desktop's caches of file types and programs are refreshed.
  if has Vistram "${programs[@]}"; then
    local prefix=$work/prefix
    if "$cmake" --install "$build" --prefix "$prefix" > "$work/prefix.log" 2>&1; then
      [ -f "$prefix/share/mime/mime.cache" ] || fail "install into a prefix left no share/mime/mime.cache"
      [ -f "$prefix/share/applications/mimeinfo.cache" ] ||
        fail "install into a prefix left no share/applications/mimeinfo.cache"
    else
      cat "$work/prefix.log" >&2
      fail "cmake --install --prefix $prefix"
    fi
  fi
}

check_deb() {
  if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" > "$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack -G DEB" >&2
    exit 1
  fi
  local debs=("$work"/pkg/*.deb)
  if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "FAIL: cpack made no single .deb: ${debs[*]}" >&2
    exit 1
  fi
  local deb=${debs[0]} info
  info=$(dpkg-deb --info "$deb") || fail "dpkg-deb --info fails"
  field() { sed -n "s/^ $1: //p" <<< "$info"; }
  [ "$(field Package)" = varnoki-toolset ] || fail "Package: '$(field Package)'"
  [ "$(field Version)" = "$version" ] || fail "Version: '$(field Version)', the project's is $version"
  [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "Architecture: '$(field Architecture)'"
  [ -n "$(field Maintainer)" ] || fail "no Maintainer"
  [ -n "$(field Description)" ] || fail "no Description"

  # Dependencies: worked out from the programs' libraries, each a package
  # name with at most a version bound, or alternatives of such (the BLAS
  # and LAPACK: any package that provides the library).
  local depends entry names=() wanted
  local package='[a-z0-9][a-z0-9.+-]+( \(>= [^\)]+\))?'
  depends=$(field Depends)
  IFS=',' read -r -a entries <<< "$depends"
  for entry in "${entries[@]}"; do
    entry=$(sed 's/^ *//; s/ *$//' <<< "$entry")
    [[ $entry =~ ^$package( \| $package)*$ ]] || fail "Depends entry '$entry'"
    names+=("${entry%% *}")
  done
  wanted=(libc6 libstdc++6)
  has Vistram "${programs[@]}" && wanted+=(libqt6widgets6 libqt6gui6 qt6-qpa-plugins)
  for entry in "${wanted[@]}"; do
    has "$entry" "${names[@]}" || fail "Depends lacks $entry: '$depends'"
  done

  # Contents: the very files of an install with the package's prefix (no
  # cache of the desktop's, which the triggers of other packages own), all
  # owned by root, the programs executable.
  local contents owners packaged staged
  contents=$(dpkg-deb --contents "$deb") || fail "dpkg-deb --contents fails"
  owners=$(awk '{print $2}' <<< "$contents" | sort -u)
  [ "$owners" = root/root ] || fail "owners in the package: $owners"
  packaged=$(awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6}' <<< "$contents" | sort)
  stage_install "$work/stage"
  staged=$(cd "$work/stage" && find . ! -type d | sed 's|^\./||' | sort)
  [ "$packaged" = "$staged" ] ||
    fail "the package's files differ from an install's:$(diff <(echo "$staged") <(echo "$packaged") | sed 's/^/ /')"
  grep -v '^usr/' <<< "$packaged" | grep -q . && fail "files outside usr/ in the package"
  grep -q -E 'mime\.cache|mimeinfo\.cache|icon-theme\.cache' <<< "$packaged" &&
    fail "the package holds a desktop cache"
  local p mode_bits
  for p in "${programs[@]}"; do
    mode_bits=$(awk -v path="./usr/bin/$p" '$6 == path {print $1}' <<< "$contents")
    [ "$mode_bits" = "-rwxr-xr-x" ] || fail "usr/bin/$p in the package: '$mode_bits'"
  done
}

case $mode in
  tree) check_tree ;;
  deb) check_deb ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
