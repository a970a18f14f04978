#!/usr/bin/env bash
# Installs the Debian packages of the given lists: "run" (building and running the program) or "test" (that
# and what the tests and benchmarks add). Non-interactive and idempotent; runs as root, or through sudo
# otherwise.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$here/debian-packages-run.txt")
case "${1:-run}" in
    run) ;;
    test) lists+=("$here/debian-packages-test.txt") ;;
    *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
while read -r package command; do
    [ -n "$command" ] && command -v "$command" >/dev/null && continue
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done < <(cat "${lists[@]}" | grep -v -e '^#' -e '^$')
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
