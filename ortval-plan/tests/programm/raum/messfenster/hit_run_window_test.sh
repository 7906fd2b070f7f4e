#!/bin/sh
# The hit run on the sample house as a user starts it: the program with --gpu-treffer in a 1920 × 1200
# window on the software adapter ends with exit code 0 and leaves its measurement and window images in a
# new numbered folder below Test/GPU-07 of the base folder.
set -u
program="$1"
base="$2"
before=$(ls -d "$base"/Test/GPU-07/0.9.9-Haus-* 2>/dev/null | wc -l)
"$(dirname "$0")/../../../../../scripts/with-xvfb" -s "-screen 0 2000x1300x24 -noreset" "$program" --gpu-treffer
code=$?
folder=$(ls -d "$base"/Test/GPU-07/0.9.9-Haus-* 2>/dev/null | sort -V | tail -n 1)
if [ "$code" -ne 0 ]; then
  echo "exit code $code"
  [ -n "$folder" ] && cat "$folder/Fehler.txt" "$folder/Abweichung.json" 2>/dev/null
  exit 1
fi
after=$(ls -d "$base"/Test/GPU-07/0.9.9-Haus-* 2>/dev/null | wc -l)
[ "$after" -eq $((before + 1)) ] || { echo "no new measuring folder"; exit 1; }
glxinfo -B > "$folder/glxinfo.txt" 2>&1 || true
exec python3 - "$folder" <<'PY'
import json, os, sys
folder = sys.argv[1]
m = json.load(open(os.path.join(folder, "Messung.json"), encoding="utf-8"))
assert m["version"] == "0.9.9" and m["unveraendert"] is True, m.get("unveraendert")
assert [b["id"] for b in m["bauteile"]] == [4, 122, 125, 127]
assert m["adapter"]["software"] is True and m["adapter"]["format"] == "Rgba8Unorm", m["adapter"]
runs = m["messungen"]
assert len(runs) == 33, len(runs)
for r in runs:
    assert r["grafik"] == r["soll"] == r["auswahl"], r
    assert (r["geometrie"] or [0, 0])[1] == r["soll"], r
    assert r["uploads"] == m["uploads"], r
named = [r["datei"] for r in runs if r["datei"]]
assert named == ["Aussen", "Transparent", "Frei", "Laengsschnitt", "Laibung", "Quer", "Glas", "Leer", "Tuer"], named
for name in named + ["Grundriss"]:
    assert os.path.getsize(os.path.join(folder, name + ".png")) > 0, name
assert m["grundriss"]["auswahl"]["id"] == 127 and m["grundriss"]["auswahl"]["host"] == 4
print("hit run:", folder)
PY
