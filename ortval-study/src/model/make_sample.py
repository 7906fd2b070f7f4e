#!/usr/bin/python3
"""Writes the plan snapshot of the sample house "Haus am Hof" (sample_house.json) as the planner writes it.

Two storeys on a 12 × 8 m plan, nine rooms: the planner's example house, its walls, windows and doors as the
planner's envelope analysis finds them. An inner wall is given once, from the first of its two rooms; ground
slabs, ceilings to the rooms above and roofs follow. The floor areas are the net areas inside the walls.
Run it again after changing the house; the study program embeds the file (make_sample.py and
sample_house.json live beside the model).
"""
import hashlib
import json
import math

H0, H1, Z1 = 3.0, 2.75, 3.33
NAMES = {  # id: name, usage, net floor area in m²
    "room/0/1-6-7-9/1": ("0.01 · Arbeitszimmer", "Arbeiten", 16.1336),
    "room/0/1-2-7-9-10/1": ("0.02 · Bad", "Sanitär", 6.6444),
    "room/0/3-4-5-6-7-8-10-12/1": ("0.03 · Wohnen und Essen", "Wohnen", 34.5848),
    "room/0/5-6-8-11/1": ("0.04 · Gästezimmer", "Schlafen", 10.1136),
    "room/0/5-8-11-12/1": ("0.05 · Kinderzimmer", "Wohnen", 10.4748),
    "room/1/37-42-43-45/1": ("1.01 · Atelier", "Arbeiten", 16.1336),
    "room/1/37-38-43-45-46/1": ("1.02 · Bad", "Sanitär", 6.6444),
    "room/1/39-40-41-42-43-44-46-48/1": ("1.03 · Galerie", "Aufenthalt", 31.0904),
    "room/1/41-42-44-48/1": ("1.04 · Schlafzimmer", "Schlafen", 20.9496),
}
ABOVE = {0: 5, 1: 6, 2: 7, 3: 8, 4: 8}  # the room over each ground-floor room

ZONE_OUTLINES = [  # id, storey, wall axes (the planner's outline of the room)
    ('room/0/1-6-7-9/1', 0, [(0.0, 0.0), (5.6, 0.0), (5.6, 3.25), (0.0, 3.25)]),
    ('room/0/1-2-7-9-10/1', 0, [(5.6, 0.0), (8.0, 0.0), (8.0, 2.0), (8.0, 3.25), (5.6, 3.25)]),
    ('room/0/3-4-5-6-7-8-10-12/1', 0, [(8.0, 2.0), (12.0, 2.0), (12.0, 8.0), (7.2, 8.0), (7.2, 4.75), (3.6, 4.75), (0.0, 4.75), (0.0, 3.25), (5.6, 3.25), (8.0, 3.25)]),
    ('room/0/5-6-8-11/1', 0, [(3.6, 8.0), (0.0, 8.0), (0.0, 4.75), (3.6, 4.75)]),
    ('room/0/5-8-11-12/1', 0, [(7.2, 8.0), (3.6, 8.0), (3.6, 4.75), (7.2, 4.75)]),
    ('room/1/37-42-43-45/1', 1, [(0.0, 0.0), (5.6, 0.0), (5.6, 3.25), (0.0, 3.25)]),
    ('room/1/37-38-43-45-46/1', 1, [(5.6, 0.0), (8.0, 0.0), (8.0, 2.0), (8.0, 3.25), (5.6, 3.25)]),
    ('room/1/39-40-41-42-43-44-46-48/1', 1, [(8.0, 2.0), (12.0, 2.0), (12.0, 8.0), (7.2, 8.0), (7.2, 4.75), (0.0, 4.75), (0.0, 3.25), (5.6, 3.25), (8.0, 3.25)]),
    ('room/1/41-42-44-48/1', 1, [(7.2, 8.0), (0.0, 8.0), (0.0, 4.75), (7.2, 4.75)]),
]
FACES = [  # wall, zone, zone beyond (None: outside), a, b, openings (id, kind, a, b, sill, height)
    (1, 0, None, (0.0, 0.0), (5.6, 0.0), [
    ]),
    (1, 1, None, (5.6, 0.0), (8.0, 0.0), [
    ]),
    (2, 1, None, (8.0, 0.0), (8.0, 2.0), [
        (20, 'window', (8.0, 0.45), (8.0, 1.55), 1.35, 1.05),
    ]),
    (3, 2, None, (8.0, 2.0), (12.0, 2.0), [
        (13, 'door', (8.65, 2.0), (9.75, 2.0), 0.0, 2.25),
    ]),
    (4, 2, None, (12.0, 2.0), (12.0, 8.0), [
        (24, 'window', (12.0, 3.0), (12.0, 5.4), 0.9, 1.5),
    ]),
    (5, 2, None, (12.0, 8.0), (7.2, 8.0), [
        (23, 'window', (11.2, 8.0), (8.0, 8.0), 0.15, 2.25),
    ]),
    (5, 4, None, (7.2, 8.0), (3.6, 8.0), [
        (22, 'window', (6.4, 8.0), (4.4, 8.0), 0.9, 1.5),
    ]),
    (5, 3, None, (3.6, 8.0), (0.0, 8.0), [
        (21, 'window', (2.8, 8.0), (0.8, 8.0), 0.9, 1.5),
    ]),
    (6, 3, None, (0.0, 8.0), (0.0, 4.75), [
    ]),
    (6, 2, None, (0.0, 4.75), (0.0, 3.25), [
        (19, 'window', (0.0, 4.4), (0.0, 3.6), 0.9, 1.5),
    ]),
    (6, 0, None, (0.0, 3.25), (0.0, 0.0), [
        (18, 'window', (0.0, 2.7), (0.0, 0.55), 0.9, 1.5),
    ]),
    (7, 1, 2, (8.0, 3.25), (5.6, 3.25), [
        (15, 'door', (7.55, 3.25), (6.65, 3.25), 0.0, 2.1),
    ]),
    (7, 0, 2, (5.6, 3.25), (0.0, 3.25), [
        (14, 'door', (5.15, 3.25), (4.2, 3.25), 0.0, 2.1),
    ]),
    (8, 2, 3, (0.0, 4.75), (3.6, 4.75), [
        (16, 'door', (2.2, 4.75), (3.1, 4.75), 0.0, 2.1),
    ]),
    (8, 2, 4, (3.6, 4.75), (7.2, 4.75), [
        (17, 'door', (4.1, 4.75), (5.0, 4.75), 0.0, 2.1),
    ]),
    (9, 0, 1, (5.6, 0.0), (5.6, 3.25), [
    ]),
    (10, 1, 2, (8.0, 2.0), (8.0, 3.25), [
    ]),
    (11, 3, 4, (3.6, 4.75), (3.6, 8.0), [
    ]),
    (12, 2, 4, (7.2, 4.75), (7.2, 8.0), [
    ]),
    (37, 5, None, (0.0, 0.0), (5.6, 0.0), [
    ]),
    (37, 6, None, (5.6, 0.0), (8.0, 0.0), [
    ]),
    (38, 6, None, (8.0, 0.0), (8.0, 2.0), [
        (56, 'window', (8.0, 0.45), (8.0, 1.55), 0.85, 1.45),
    ]),
    (39, 7, None, (8.0, 2.0), (12.0, 2.0), [
        (49, 'window', (8.65, 2.0), (9.75, 2.0), 0.85, 1.45),
    ]),
    (40, 7, None, (12.0, 2.0), (12.0, 8.0), [
        (60, 'window', (12.0, 3.0), (12.0, 5.4), 0.85, 1.45),
    ]),
    (41, 7, None, (12.0, 8.0), (7.2, 8.0), [
        (59, 'window', (11.2, 8.0), (8.0, 8.0), 0.85, 1.45),
    ]),
    (41, 8, None, (7.2, 8.0), (0.0, 8.0), [
        (57, 'window', (2.8, 8.0), (0.8, 8.0), 0.85, 1.45),
        (58, 'window', (6.4, 8.0), (4.4, 8.0), 0.85, 1.45),
    ]),
    (42, 8, None, (0.0, 8.0), (0.0, 4.75), [
    ]),
    (42, 7, None, (0.0, 4.75), (0.0, 3.25), [
        (55, 'window', (0.0, 4.4), (0.0, 3.6), 0.85, 1.45),
    ]),
    (42, 5, None, (0.0, 3.25), (0.0, 0.0), [
        (54, 'window', (0.0, 2.7), (0.0, 0.55), 0.85, 1.45),
    ]),
    (43, 6, 7, (8.0, 3.25), (5.6, 3.25), [
        (51, 'door', (7.55, 3.25), (6.65, 3.25), 0.0, 2.1),
    ]),
    (43, 5, 7, (5.6, 3.25), (0.0, 3.25), [
        (50, 'door', (5.15, 3.25), (4.2, 3.25), 0.0, 2.1),
    ]),
    (44, 7, 8, (0.0, 4.75), (7.2, 4.75), [
        (52, 'door', (2.2, 4.75), (3.1, 4.75), 0.0, 2.1),
    ]),
    (45, 5, 6, (5.6, 0.0), (5.6, 3.25), [
    ]),
    (46, 6, 7, (8.0, 2.0), (8.0, 3.25), [
    ]),
    (48, 7, 8, (7.2, 4.75), (7.2, 8.0), [
    ]),
]


def r(v):
    return round(v, 6) + 0.0


def xy(p):
    return {"x": r(p[0]), "y": r(p[1])}


def opening(o):
    oid, kind, a, b, sill, height = o
    # The start is the end with the smaller x (or y): a resized opening keeps it.
    if (b[0], b[1]) < (a[0], a[1]):
        a, b = b, a
    width = math.hypot(b[0] - a[0], b[1] - a[1])
    return {"id": oid, "token": "item/%d" % oid, "kind": kind, "a": xy(a), "b": xy(b), "sill": sill,
            "height": height, "area": r(width * height)}


model_zones = []
for zid, storey, outline in ZONE_OUTLINES:
    name, usage, area = NAMES[zid]
    height = H0 if storey == 0 else H1
    pts = [xy(p) for p in outline]
    model_zones.append({"id": zid, "floor": storey, "name": name, "usage": usage, "z": 0.0 if storey == 0 else Z1,
                        "height": height, "area": area, "volume": r(area * height), "contour": pts, "axes": pts,
                        "inside": True})

model_faces = []
for wall, zone, beyond, a, b, openings in FACES:
    height = model_zones[zone]["height"]
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy)
    out = (dy / length, -dx / length)
    ops = [opening(o) for o in openings]
    gross = r(length * height)
    model_faces.append({"wall": wall, "token": "item/%d" % wall, "from": zone, "to": beyond, "a": xy(a),
                        "b": xy(b), "outward": {"x": r(out[0]), "y": r(out[1])},
                        "plan_angle_deg": r(math.degrees(math.atan2(out[0], out[1])) % 360),
                        "thickness": 0.36 if beyond is None else 0.12, "gross": gross,
                        "opaque": r(gross - sum(o["area"] for o in ops)), "openings": ops})

decks = [{"from": i, "to": None, "top": False, "junction": False, "area": model_zones[i]["area"]} for i in range(5)]
decks += [{"from": i, "to": None, "top": True, "junction": False, "area": model_zones[i]["area"]} for i in range(5, 9)]
decks += [{"from": i, "to": ABOVE[i], "top": True, "junction": False, "area": model_zones[i]["area"]}
          for i in range(5)]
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
windows = sum(o["kind"] == "window" for f in model_faces for o in f["openings"])
print(len(model_faces), "faces", sum(len(f["openings"]) for f in model_faces), "openings", windows, "windows",
      len(decks), "decks")
