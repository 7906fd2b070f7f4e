#!/bin/sh
# The saved-view check as a user starts it (--start-xxl or --start-komplex) on the reference plan the build
# wrote: the program ends with exit code 0 and leaves four run records in the "Messung.json" of the check
# folder it claimed below Test/GPU-08.
set -u
program="$1"
base="$2"
flag="$3"
word="$4"
"$(dirname "$0")/../../../../../scripts/with-xvfb" -s "-screen 0 2000x1300x24 -noreset" "$program" "$flag"
code=$?
if [ "$code" -ne 0 ]; then
  echo "exit code $code"
  cat "$base/Test/GPU-08/Fehler.txt" 2>/dev/null && echo
  exit 1
fi
folder=$(ls -d "$base"/Test/GPU-08/0.9.9-"$word" "$base"/Test/GPU-08/0.9.9-"$word"-* 2>/dev/null | sort -V | tail -n 1)
exec python3 - "$folder" <<'PY'
import json, os, sys
m = json.load(open(os.path.join(sys.argv[1], "Messung.json"), encoding="utf-8"))
assert m["version"] == "0.9.9" and m["pixel"] == [1920, 1200], m
assert [r["nummer"] for r in m["laeufe"]] == [1, 2, 3, 4], m["laeufe"]
assert [r["messung"]["disk"] for r in m["laeufe"]] == [True, False, False, False]
print("saved-view check:", sys.argv[1])
PY
