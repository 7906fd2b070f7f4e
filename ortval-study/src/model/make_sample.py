#!/usr/bin/python3
"""Writes the plan snapshot of the sample house "Haus am Hof" (sample_house.json) as the planner writes it.

Two storeys on a 12 × 8 m plan, nine rooms; every wall between two rooms is given from both sides under
one wall number; windows in the exterior walls, doors in the inner ones; ground slabs, ceilings to the
rooms above and roofs. Run it again after changing the house; the study program embeds the file (make_sample.py and sample_house.json
live beside the model).
"""
import hashlib
import json
import math

H0, H1, Z1 = 3.0, 2.75, 3.33
zones = [  # id, name, usage, floor, z, height, contour (counter-clockwise)
    ("room/0/1-6-7-9/1", "0.01 · Arbeitszimmer", "Arbeiten", 0, [(0, 0), (4, 0), (4, 5), (0, 5)]),
    ("room/0/1-2-7-9-10/1", "0.02 · Bad", "Sanitär", 0, [(4, 0), (6, 0), (6, 5), (4, 5)]),
    ("room/0/3-4-5-6-7-8-10-12/1", "0.03 · Wohnen und Essen", "Wohnen", 0,
     [(6, 0), (12, 0), (12, 8), (7.2, 8), (7.2, 5), (6, 5)]),
    ("room/0/5-6-8-11/1", "0.04 · Gästezimmer", "Schlafen", 0, [(0, 5), (3.6, 5), (3.6, 8), (0, 8)]),
    ("room/0/5-8-11-12/1", "0.05 · Kinderzimmer", "Wohnen", 0, [(3.6, 5), (7.2, 5), (7.2, 8), (3.6, 8)]),
    ("room/1/37-42-43-45/1", "1.01 · Atelier", "Arbeiten", 1, [(0, 0), (4, 0), (4, 5), (0, 5)]),
    ("room/1/37-38-43-45-46/1", "1.02 · Bad", "Sanitär", 1, [(4, 0), (6, 0), (6, 5), (4, 5)]),
    ("room/1/39-40-41-42-43-44-46-48/1", "1.03 · Galerie", "Aufenthalt", 1,
     [(6, 0), (12, 0), (12, 8), (7.2, 8), (7.2, 5), (6, 5)]),
    ("room/1/41-42-44-48/1", "1.04 · Schlafzimmer", "Schlafen", 1, [(0, 5), (7.2, 5), (7.2, 8), (0, 8)]),
]


def area(c):
    return abs(sum(c[i][0] * c[(i + 1) % len(c)][1] - c[(i + 1) % len(c)][0] * c[i][1] for i in range(len(c)))) / 2


def r(v):
    return round(v, 6)


# Edges of every zone, split where the neighbour changes: collect all unit segments on a 0.4 m lattice of
# the coordinates in use, then merge runs with the same pair of zones.
def edges_of(zi):
    c = zones[zi][4]
    return [(c[i], c[(i + 1) % len(c)]) for i in range(len(c))]


def on_segment(p, a, b):
    cross = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
    if abs(cross) > 1e-9:
        return False
    t = ((p[0] - a[0]) * (b[0] - a[0]) + (p[1] - a[1]) * (b[1] - a[1])) / ((b[0] - a[0]) ** 2 + (b[1] - a[1]) ** 2)
    return -1e-9 <= t <= 1 + 1e-9


def neighbour(zi, a, b):
    """The zone of the same storey on the other side of the edge a→b of zone zi, if any."""
    m = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    for zj, z in enumerate(zones):
        if zj == zi or z[3] != zones[zi][3]:
            continue
        for p, q in edges_of(zj):
            if on_segment(m, p, q) and on_segment(a, p, q) and on_segment(b, p, q):
                return zj
    return None


def split(zi, a, b):
    """Splits the edge at every corner of another zone of the storey lying on it."""
    pts = [a, b]
    for zj, z in enumerate(zones):
        if z[3] != zones[zi][3] or zj == zi:
            continue
        for p in z[4]:
            if on_segment(p, a, b) and p not in pts:
                pts.append(p)
    d = (b[0] - a[0], b[1] - a[1])
    pts.sort(key=lambda p: (p[0] - a[0]) * d[0] + (p[1] - a[1]) * d[1])
    return list(zip(pts, pts[1:]))


walls = {}      # key (storey, sorted end points) → wall number
faces = []
item = [0]


def next_item():
    item[0] += 1
    if item[0] == 21:  # the number of the window of the pilot plans
        item[0] += 1
    return item[0]


openings_of_wall = {}
for zi, z in enumerate(zones):
    height = H0 if z[3] == 0 else H1
    for ea, eb in edges_of(zi):
        for a, b in split(zi, ea, eb):
            to = neighbour(zi, a, b)
            key = (z[3], tuple(sorted([a, b])))
            if key not in walls:
                walls[key] = next_item()
            number = walls[key]
            dx, dy = b[0] - a[0], b[1] - a[1]
            length = math.hypot(dx, dy)
            out = (dy / length, -dx / length)
            angle = math.degrees(math.atan2(out[0], out[1])) % 360
            faces.append({"zone": zi, "to": to, "a": a, "b": b, "out": out, "angle": angle, "wall": number,
                          "length": length, "height": height})

# Openings: window 21 in the top wall of the guest room, a window in every other exterior face of 2 m or more,
# a door in every inner wall of 1.5 m or more; ids after the walls'.
window21 = None
for f in faces:
    if f["zone"] == 3 and f["to"] is None and f["a"] == (3.6, 8) and f["b"] == (0, 8):
        window21 = f
assert window21 is not None
opening_id = [40]


def start_and_direction(f):
    a, b = f["a"], f["b"]
    s, e = (a, b) if (a[0] < b[0] or (a[1] < b[1] and not a[0] > b[0])) else (b, a)
    l = math.hypot(e[0] - s[0], e[1] - s[1])
    return s, ((e[0] - s[0]) / l, (e[1] - s[1]) / l)


def opening(f, oid, kind, along, width, sill, height):
    s, u = start_and_direction(f)
    a = (s[0] + u[0] * along, s[1] + u[1] * along)
    b = (a[0] + u[0] * width, a[1] + u[1] * width)
    return {"id": oid, "token": "item/%d" % oid, "kind": kind, "a": {"x": r(a[0]), "y": r(a[1])},
            "b": {"x": r(b[0]), "y": r(b[1])}, "sill": sill, "height": height, "area": r(width * height)}


# The wall of window 21 is plan item 5: renumber it.
old = window21["wall"]
for f in faces:
    if f["wall"] == 5:
        f["wall"] = old
    elif f["wall"] == old:
        f["wall"] = 5
door_of_wall = {}
for f in faces:
    f["openings"] = []
    if f is window21:
        f["openings"].append(opening(f, 21, "window", 0.8, 2.0, 0.9, 1.5))
    elif f["to"] is None and f["length"] >= 2:
        width = 1.2 if f["length"] < 4 else 1.6
        opening_id[0] += 1
        f["openings"].append(opening(f, opening_id[0], "window", (f["length"] - width) / 2, width, 0.9,
                                     1.4 if f["height"] < 3 else 1.5))
    elif f["to"] is not None and f["length"] >= 1.5 and f["zone"] < 9:
        if f["wall"] not in door_of_wall:
            opening_id[0] += 1
            door_of_wall[f["wall"]] = opening_id[0]
        f["openings"].append(opening(f, door_of_wall[f["wall"]], "door", 0.3, 0.95, 0.0, 2.1))

model_faces = []
for f in faces:
    gross = r(f["length"] * f["height"])
    opaque = r(gross - sum(o["area"] for o in f["openings"]))
    model_faces.append({"wall": f["wall"], "token": "item/%d" % f["wall"], "from": f["zone"], "to": f["to"],
                        "a": {"x": r(f["a"][0]), "y": r(f["a"][1])}, "b": {"x": r(f["b"][0]), "y": r(f["b"][1])},
                        "outward": {"x": r(f["out"][0]), "y": r(f["out"][1])}, "plan_angle_deg": r(f["angle"]),
                        "thickness": 0.36 if f["to"] is None else 0.12, "gross": gross, "opaque": opaque,
                        "openings": f["openings"]})
model_zones = []
for z in zones:
    height = H0 if z[3] == 0 else H1
    pts = [{"x": p[0], "y": p[1]} for p in z[4]]
    model_zones.append({"id": z[0], "floor": z[3], "name": z[1], "usage": z[2], "z": 0.0 if z[3] == 0 else Z1,
                        "height": height, "area": r(area(z[4])), "volume": r(area(z[4]) * height),
                        "contour": pts, "axes": pts, "inside": True})
above = {0: 5, 1: 6, 2: 7, 3: 8, 4: 8}
decks = [{"from": i, "to": None, "top": False, "junction": False, "area": model_zones[i]["area"]} for i in range(5)]
decks += [{"from": i, "to": None, "top": True, "junction": False, "area": model_zones[i]["area"]} for i in range(5, 9)]
decks += [{"from": i, "to": above[i], "top": True, "junction": False, "area": model_zones[i]["area"]} for i in range(5)]
body = {"zones": model_zones, "faces": model_faces, "horizontal": decks}
fingerprint = hashlib.sha256(json.dumps(body, sort_keys=True, ensure_ascii=False).encode()).hexdigest()
model = {"revision": "A", "fingerprint": fingerprint, **body, "gaps": []}
snapshot = {
    "schema": "ORTVAL.plan Studie 1",
    "origin": "ORTVAL-MUSTER-HOF · CAD-Daten, räumliche Aufteilung im Musteradapter",
    "meta": {"project": "Haus am Hof", "code": "A-101", "author": "ORTVAL", "revision": "A",
             "uid": "ORTVAL-MUSTER-HOF", "date": "2026-12-12", "lang": 0, "format": 0, "scale": 50,
             "door_mm": 950, "sill_mm": 800},
    "stale": False,
    "model": model,
    "face_azimuth_deg": [f["plan_angle_deg"] for f in model_faces],
    "open_inputs": ["north", "materials", "use"],
}
with open("sample_house.json", "w", encoding="utf-8") as out:
    json.dump(snapshot, out, ensure_ascii=False, indent=2)
    out.write("\n")
print(len(model_faces), "faces", sum(len(f["openings"]) for f in model_faces), "openings", len(decks), "decks")
