#!/usr/bin/env bash
# Runs scripts/setup-debian with apt-get, sudo and localedef replaced by stand-ins that
# record their calls:
#  1. on a machine with nothing installed, as a user: the first run installs every package
#     and makes the comma locale through sudo, the second run calls nothing;
#  2. on this machine as it is (set up by scripts/run-tests): nothing is called at all, so
#     every package name in the list is one dpkg reports as installed.
#   tests/setup/setup_debian_test.sh PATH/TO/setup-debian
set -u

setup=${1:?usage: setup_debian_test.sh PATH/TO/setup-debian}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# shim NAME BODY: a stand-in command in $work/bin that logs its call to $work/calls.
mkdir -p "$work/bin" "$work/state"
shim() {
  printf '#!/usr/bin/env bash\necho "%s $*" >> "%s/calls"\n%s\n' "$1" "$work" "$2" > "$work/bin/$1"
  chmod +x "$work/bin/$1"
}
shim sudo 'exec "$@"'
shim apt-get "[ \"\$1\" = update ] && exit 0
for a in \"\$@\"; do case \$a in -*|install|DPkg::*) ;; *) echo \"\$a\" >> $work/state/installed;; esac; done"
shim localedef "echo \"\${@: -1}\" | sed 's/UTF-8\$/utf8/' >> $work/state/locales"

run() {  # run LABEL: one run of the set-up; its output in $work/out, its calls in $work/calls
  : > "$work/calls"
  PATH="$work/bin:$PATH" bash "$setup" > "$work/out" 2>&1
  local rc=$?
  [ $rc -eq 0 ] || fail "$1: exit code $rc: $(cat "$work/out")"
}

# 1. Nothing installed yet, and a user who is not root.
cp "$work/bin/sudo" "$work/sudo.keep"
cat > "$work/bin/dpkg-query" <<SH
#!/usr/bin/env bash
grep -qx "\${@: -1}" "$work/state/installed" 2>/dev/null && echo "install ok installed" && exit 0
echo "dpkg-query: no packages found matching \${@: -1}" >&2; exit 1
SH
cat > "$work/bin/locale" <<SH
#!/usr/bin/env bash
printf 'C\nC.utf8\nPOSIX\n'; cat "$work/state/locales" 2>/dev/null; true
SH
printf '#!/usr/bin/env bash\n[ "$1" = -u ] && echo 1000 && exit 0\nexec /usr/bin/id "$@"\n' > "$work/bin/id"
chmod +x "$work/bin/dpkg-query" "$work/bin/locale" "$work/bin/id"

run "first run"
grep -q '^sudo apt-get update' "$work/calls" || fail "first run: no 'sudo apt-get update'"
install=$(grep '^sudo apt-get install' "$work/calls")
[ "$(grep -c '^sudo apt-get install' "$work/calls")" -eq 1 ] || fail "first run: not one install"
for p in g++ cmake libgtest-dev qt6-base-dev qt6-serialport-dev xvfb locales dpkg-dev; do
  [[ " $install " == *" $p "* ]] || fail "first run: $p not installed ($install)"
done
grep -q '^sudo localedef .*de_DE.UTF-8$' "$work/calls" || fail "first run: no comma locale made"
grep -q '^Installing: ' "$work/out" || fail "first run: does not say what it installs"

run "second run"
[ -s "$work/calls" ] && fail "second run called: $(tr '\n' ';' < "$work/calls")"
[ -s "$work/out" ] && fail "second run printed: $(cat "$work/out")"

# 2. This machine, with its own dpkg, locales and user.
rm -f "$work/bin/dpkg-query" "$work/bin/locale" "$work/bin/id"
run "this machine"
[ -s "$work/calls" ] && fail "on this machine the set-up called: $(tr '\n' ';' < "$work/calls")"
[ -s "$work/out" ] && fail "on this machine the set-up printed: $(cat "$work/out")"

if [ $failures -eq 0 ]; then echo "setup-debian: installs once, then calls nothing"; fi
exit $((failures > 0))
