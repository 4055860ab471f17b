#!/usr/bin/env bash
# ./run.sh [program] [arguments...]
# Builds everything, generates the data and starts a program (shooter by
# default) in its data folder, passing the further arguments on.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

program=${1:-shooter}
[ $# -gt 0 ] && shift
case "$program" in
  shooter|mazegame|spacegame) ;;
  *) echo "Unknown program '$program': choose shooter, mazegame or spacegame." >&2; exit 2 ;;
esac

"$top/scripts/setup.sh"

binary="$top/build/bin/$program"
data="$top/build/data/$program"
if [ ! -x "$binary" ]; then
  echo "The data is generated in $data; the $program program itself is not built yet."
  exit 0
fi
cd "$data"
exec "$binary" "$@"
