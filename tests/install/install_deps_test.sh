#!/bin/sh
# tools/install-deps.sh while another apt holds the locks, with stubs of
# apt-get, dpkg-query, sudo and sleep first on the PATH: every package is
# missing, and apt-get update finds the lock of the package lists held for
# its first tries. The script waits and tries again, then installs with a
# wait for the dpkg lock; an update that fails for another reason ends it.
#
#   install_deps_test.sh INSTALL_DEPS
set -eu
script=$1
work=$(mktemp -d /tmp/nemotas-install-deps-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
stubs=$work/stubs
mkdir "$stubs"
cat > "$stubs/dpkg-query" <<'EOF'
#!/bin/sh
exit 1
EOF
cat > "$stubs/sudo" <<'EOF'
#!/bin/sh
exec "$@"
EOF
cat > "$stubs/sleep" <<'EOF'
#!/bin/sh
echo "sleep $*" >> "$STUB_LOG"
EOF
# apt-get update fails LOCKED_TRIES times on the lock, then as UPDATE_FAILS says.
cat > "$stubs/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $*" >> "$STUB_LOG"
case " $* " in
*" update "*)
    tries=$(grep -c ' update' "$STUB_LOG")
    if [ "$tries" -le "$LOCKED_TRIES" ]; then
        echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
        echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
        exit 100
    fi
    if [ -n "$UPDATE_FAILS" ]; then echo "E: $UPDATE_FAILS" >&2; exit 100; fi ;;
esac
exit 0
EOF
chmod +x "$stubs"/*

# Each case: its name; the script's option; the tries that find the lock
# held; another failure of the update after them; the status, the calls
# (apt-get and sleep, in order, joined by ';') and a line of the output.
while IFS='|' read -r name option locked other status calls said; do
    [ -n "$name" ] || continue
    rm -f "$work/log"
    got=0
    STUB_LOG=$work/log LOCKED_TRIES=$locked UPDATE_FAILS=$other PATH="$stubs:$PATH" \
        bash "$script" ${option:+"$option"} > "$work/out" 2>&1 || got=$?
    got_calls=$(sed 's/ -qq//g; s/ -y//g' "$work/log" | tr '\n' ';' | sed 's/;$//')
    problem=""
    [ "$got" = "$status" ] || problem="$problem; status $got, not $status"
    [ "$got_calls" = "$calls" ] || problem="$problem; the calls were '$got_calls', not '$calls'"
    grep -qF "$said" "$work/out" || problem="$problem; the output lacks '$said': $(cat "$work/out")"
    if [ -n "$problem" ]; then
        echo "install-deps: $name:${problem#;}" >&2
        failures=$((failures + 1))
    fi
done <<'EOF'
a free lock installs at once||0||0|apt-get update;apt-get -o DPkg::Lock::Timeout=300 install build-essential cmake pkg-config libsdl2-dev zlib1g-dev xfonts-shinonome|installing build-essential
a held lock of the package lists is waited for|--package|2||0|apt-get update;sleep 5;apt-get update;sleep 5;apt-get update;apt-get -o DPkg::Lock::Timeout=300 install build-essential cmake pkg-config libsdl2-dev zlib1g-dev xfonts-shinonome dpkg-dev file lintian|waiting for another apt to finish
an update that fails for another reason ends the script||0|Failed to fetch the lists|1|apt-get update|Failed to fetch the lists
EOF

[ $failures -eq 0 ] || exit 1
echo "install-deps: it waited for the locks and installed"
