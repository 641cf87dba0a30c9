#!/bin/sh
# A program that does nothing of any flow, for proving that the flow checks
# fail it: it runs $ORV_REAL_BINARY with the given options but a key script of
# its own, which shows the main menu once and ends.
set -eu
keys=$(mktemp)
trap 'rm -f "$keys"' EXIT
printf '{SNAP}q' >"$keys"
n=$#
i=0
prev=
for a in "$@"; do
  i=$((i + 1))
  if [ "$prev" = --keys ]; then a=$keys; fi
  set -- "$@" "$a"
  prev=$a
done
shift "$n"
"$ORV_REAL_BINARY" "$@"
