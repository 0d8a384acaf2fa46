#!/usr/bin/env bash
# `--version` and `--help` print their text and exit 0 with no display at all,
# and a failed write of that text is an error.
# Usage: options.sh <program> <version>
set -euo pipefail
program=$1
version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_DATA_HOME=/nonexistent/data "$program" "$@"; }

out=$(run --version) || fail "--version exited $?"
[ "$out" = "Quillbox $version" ] || fail "--version printed: $out"

out=$(run --help) || fail "--help exited $?"
for line in "Usage: quillbox [PLAN-FILE...]" "  /nonexistent/data/Quillbox" \
    "  --help     show this text and exit" "  --version  show the version and exit"; do
    grep -qxF -- "$line" <<<"$out" || fail "--help lacks the line “$line”: $out"
done
grep -qF ".quillboxplan" <<<"$out" || fail "--help does not say what the file arguments are"
[ ! -e /nonexistent/data ] || fail "--help created the data folder"

# The first option wins, whatever follows it.
out=$(run --version --help anything) || fail "--version --help exited $?"
[ "$out" = "Quillbox $version" ] || fail "--version --help printed: $out"

if run --help >/dev/full 2>/dev/null; then
    fail "--help into a full device reported success"
fi
echo "options: ok"
