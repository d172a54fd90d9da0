#!/usr/bin/env python3
"""Writes the seed corpora under tests/fuzz/corpus/<reader>/ from the real assets and the test fixtures.
Run from the checkout root; it replaces the seeds it writes and leaves other files (checked-in crashes) alone."""
import io
import os
import struct
import zipfile

ROOT = os.getcwd()
OUT = os.path.join(ROOT, "tests/fuzz/corpus")


def read(path):
    with open(os.path.join(ROOT, path), "rb") as f:
        return f.read()


def put(reader, name, data):
    d = os.path.join(OUT, reader)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def varint(n):
    n &= (1 << 64) - 1
    out = b""
    while True:
        b = n & 0x7F
        n >>= 7
        if n:
            out += bytes([b | 0x80])
        else:
            return out + bytes([b])


def field(num, wire, payload):
    key = varint(num << 3 | wire)
    return key + (varint(payload) if wire == 0 else varint(len(payload)) + payload)


def envelope(msg_id, op_id, idx, msg):
    return field(1, 0, msg_id) + field(2, 2, op_id.encode()) + field(3, 0, idx) + field(4, 2, msg)


def frames(bodies):
    out, counter = b"", 0
    for body in bodies:
        counter = (counter + 1 + 128) % 256 - 128
        out += struct.pack("<i", len(body) ^ counter) + body
    return out


# Frames: heartbeats, envelopes with small messages, a length out of range, a stream cut inside a body.
inner = field(1, 0, 7) + field(2, 2, b"name") + field(3, 0, 150)
put("frames", "heartbeats", frames([b"", b""]))
put("frames", "envelopes", frames([envelope(1001, "op-1", 1, inner), b"", envelope(2, "", 0, b"")]))
put("frames", "nested", frames([envelope(37, "x", 3, field(1, 2, inner) + field(1, 2, inner))]))
put("frames", "no-envelope", frames([b"\xff\xff\xff"]))
put("frames", "too-long", struct.pack("<i", 5000 ^ 1))
put("frames", "cut", frames([envelope(5, "op", 1, inner)])[:-3])

# Config tables: a few real tables whole (flag 0: plain, 1: enciphered by the harness).
for table, flag in [("Item", 0), ("Constant", 0), ("Country", 1), ("Text", 0), ("Reward", 1), ("Role", 0)]:
    path = "assets/Resources/Config/%s.json" % table
    if os.path.exists(path):
        data = read(path)
        if len(data) > 24000:
            continue
        put("config", table, bytes([flag]) + table.encode() + b"\n" + data)
put("config", "bad-id", b"\x00Item\n{\"Item\": [{\"Id\": 1.5}, {\"Id\": \"x\"}, {\"Id\": 2, \"Name\": []}]}")
put("config", "not-object", b"\x00Item\n[1, 2]")

# Cells: the picker byte, the positions byte, the cell.
cells = [b"1|2|3", b"1_2|3_4", b"1_2_3|4_5_6", b"0.5|-2.25|1e3", b"1_1_100|2_3_50", b"|_|", b"1_2|1_3",
         b" 12 ", b"2147483648", b"-", b"1.5_2.5", b"1|2|3|4", b"a_b|c"]
for pick in range(18):
    put("cells", "c%02d" % pick, bytes([pick, 0x10]) + cells[pick % len(cells)])

# Templates and scene files: small real ones and the fixtures.
for path in ["assets/Resources/Prefabs/ItemRender/Gacha/item.prefab", "assets/Resources/Prefabs/ItemRender/Gacha/bar.prefab",
             "assets/Resources/Prefabs/Live2DHolder.prefab"]:
    if os.path.exists(path) and os.path.getsize(path) < 16000:
        put("template", os.path.basename(path), read(path))
for d in ["engine/tests/fixtures"]:
    for base, _, files in os.walk(d):
        for f in sorted(files):
            p = os.path.join(base, f)
            if f.endswith(".prefab") and os.path.getsize(p) < 8000:
                put("template", "fixture-" + f, read(p))
            if f.endswith(".scene"):
                put("scene", "fixture-" + f, read(p))
# The client's own scenes are left out: their components start the whole client (a fuzzer would then test
# the start-up, not the reader).


# Bundles: the prefix, then a zip with the manifest and its entries.
def bundle(entries, manifest=None):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        names = list(entries) if manifest is None else manifest
        z.writestr("manifest.json", '{"assets": [%s]}' % ", ".join('"%s"' % n for n in names))
        for name, data in entries.items():
            z.writestr(name, data)
    return b"VarelBundleV1" + buf.getvalue()


put("bundle", "text", bundle({"Config/a.json": b'{"a": 1}', "Texts/b.txt": b"hello"}))
put("bundle", "prefab", bundle({"Prefabs/A.prefab": read("assets/Resources/Prefabs/ItemRender/Gacha/bar.prefab")}))
put("bundle", "missing-entry", bundle({"x.txt": b"x"}, manifest=["x.txt", "gone.prefab"]))
put("bundle", "no-zip", b"VarelBundleV1PK\x03\x04")

# Stored preferences.
put("prefs", "typed", b'{"ok": {"int": 4}, "f": {"float": 0.5}, "s": {"string": "text"}, "Language": {"int": 2}}')
put("prefs", "odd", b'{"big": {"int": 99999999999}, "odd": {"bool": true}, "bare": 3, "key": {"string": 1}}')
put("prefs", "not-object", b"[1]")

# The content host's resource lists.
put("reslist", "update", read("assets/ContentHost/NetAssets/Packages/Android/ResUpdate.v1.0.1.json"))
put("reslist", "odd", b'{"a": {"ver": "1"}, "b": {"len": -1, "resType": 2.5}, "a": {}}')

# The per-account store.
put("account-data", "store", b'{"RoleAtMain": 1, "REPORT_WECHAT": "true", "n": "12", "o": {"a": [1, 2]}}')
put("account-data", "odd", b'{"RoleAtMain": "x", "n": 1e40, "b": "yes"}')
put("account-data", "not-object", b'"RoleAtMain"')

# Story and skill graphs.
put("story-graph", "1_1.asset", read("assets/Resources/StoryData/Main/1_1.asset"))
put("skill-graph", "real.asset", read("assets/Resources/ScriptableObjects/Skill/SkillNodeData.asset"))
put("skill-graph", "fixture.asset", read("game/skills/tests/data/Resources/ScriptableObjects/Skill/SkillNodeData.asset"))
