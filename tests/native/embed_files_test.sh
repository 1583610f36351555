#!/usr/bin/env bash
# The step that compiles web/ into the program embeds plain files byte for
# byte and refuses anything that could carry another file of the building
# machine into it. Arguments: the cmake program and write_embedded_files.cmake.
set -u
cmake=$1
script=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0

embed() {
  rm -f "$dir/out.cpp"
  "$cmake" -DDIR="$dir/web" -DFILES="$1" -DFUNCTION=files -DOUT="$dir/out.cpp" -P "$script" \
    2>"$dir/error"
}

expect_refused() {
  local files=$1 reason=$2
  if embed "$files"; then
    echo "FAIL: embedded $files"
    failed=1
  elif ! tr -s ' \n' ' ' <"$dir/error" | grep -qF "$reason"; then
    echo "FAIL: $files refused without saying \"$reason\":"
    cat "$dir/error"
    failed=1
  fi
  if [ -e "$dir/out.cpp" ]; then
    echo "FAIL: a table was written although $files was refused"
    failed=1
  fi
}

mkdir -p "$dir/web/chart" "$dir/outside"
printf 'a\0b' >"$dir/web/chart/data.bin"
printf '<p>' >"$dir/web/chart/index.html"
printf 'secret' >"$dir/outside/secret.txt"
ln -s "$dir/outside/secret.txt" "$dir/web/chart/link.txt"
ln -s "$dir/outside" "$dir/web/linked"
touch "$dir/web/chart/.hidden"

if embed "chart/data.bin|chart/index.html"; then
  for entry in '{"chart/data.bin", {"\x61\x00\x62", 3}},' '{"chart/index.html", {"\x3c\x70\x3e", 3}},'; do
    if ! grep -qF "$entry" "$dir/out.cpp"; then
      echo "FAIL: the table lacks $entry"
      failed=1
    fi
  done
else
  echo "FAIL: plain files were refused:"
  cat "$dir/error"
  failed=1
fi

expect_refused "chart/index.html|chart/link.txt" "symbolic link"
expect_refused "linked/secret.txt" "symbolic link"
expect_refused "chart/.hidden" "only names of letters"
expect_refused "chart/../../outside/secret.txt" "only names of letters"
expect_refused "/etc/passwd" "only names of letters"
expect_refused "chart" "not a file"
expect_refused "chart/missing.html" "not a file"

exit $failed
