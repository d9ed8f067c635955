#!/usr/bin/env bash
# scripts/setup in front of fake apt tools: it waits while another apt run holds a lock, gives up at
# its deadline with apt's message, and fails at once on any other apt error.
set -euo pipefail
setup="$(cd "$(dirname "$0")/../.." && pwd)/scripts/setup"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/bin" "$work/cache/fonts"
# The font is there, so setup leaves npm alone.
: >"$work/cache/fonts/michroma-latin-400-normal.woff2"
# Every package but libsoxr-dev is installed.
cat >"$work/bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
[ "${!#}" = libsoxr-dev ] && exit 1
printf 'install ok installed'
FAKE
# Not root, setup asks sudo; this one just runs the command.
cat >"$work/bin/sudo" <<'FAKE'
#!/usr/bin/env bash
exec "$@"
FAKE
# FAKE_APT picks the failure: "lists-lock" holds update's lock for two tries, "held" holds the dpkg
# lock for good, "unknown" knows no such package.
cat >"$work/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >>"$FAKE_APT_CALLS"
case " $* " in *" update "*) command=update ;; *) command=install ;; esac
case "$FAKE_APT/$command" in
  lists-lock/update)
    if [ "$(grep -c ' update ' "$FAKE_APT_CALLS")" -le 2 ]; then
      echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 812 (apt-get)" >&2
      echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
      exit 100
    fi ;;
  held/*)
    echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
    exit 100 ;;
  unknown/install)
    echo "E: Unable to locate package x" >&2
    exit 100 ;;
esac
exit 0
FAKE
chmod +x "$work/bin"/*

failures=0
fail() {
  echo "FAIL ($case): $1"
  echo "--- setup printed:"; cat "$work/output"
  echo "--- apt-get calls:"; cat "$work/calls"
  failures=$((failures + 1))
}

# run_setup <case> <FAKE_APT> <deadline seconds>: status in $status, output and calls in files.
run_setup() {
  case=$1
  : >"$work/calls"
  status=0
  PATH="$work/bin:$PATH" KEP_CACHE_DIR="$work/cache" FAKE_APT="$2" FAKE_APT_CALLS="$work/calls" \
    KEP_APT_LOCK_RETRY_SECONDS=0 KEP_APT_LOCK_DEADLINE_SECONDS="$3" \
    "$setup" >"$work/output" 2>&1 || status=$?
}
waiting="setup: waiting for apt's lock (another apt run holds it)"

run_setup "lock freed" lists-lock 60
[ "$status" -eq 0 ] || fail "setup failed"
[ "$(grep -cxF "$waiting" "$work/output")" -eq 1 ] || fail "no single waiting line"
grep -q "DPkg::Lock::Timeout=[0-9]" "$work/calls" || fail "apt was not asked to wait for the dpkg lock"
[ "$(grep -c ' update ' "$work/calls")" -eq 3 ] || fail "update was not tried three times"
tail -n1 "$work/calls" | grep -q ' install .*libsoxr-dev' || fail "install did not follow update"

run_setup "lock held past the deadline" held 1
[ "$status" -eq 100 ] || fail "setup did not fail with apt's status"
grep -q "^E: Unable to acquire the dpkg frontend lock" "$work/output" || fail "apt's message not shown"

run_setup "other apt error" unknown 3
[ "$status" -eq 100 ] || fail "setup did not fail with apt's status"
grep -qxF "E: Unable to locate package x" "$work/output" || fail "apt's message not shown"
! grep -qF "$waiting" "$work/output" || fail "setup waited"
[ "$(grep -c ' install ' "$work/calls")" -eq 1 ] || fail "install was tried again"

[ "$failures" -eq 0 ]
