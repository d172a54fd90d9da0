#!/usr/bin/env python3
"""Writes the seed corpora under tests/fuzz/corpus/<reader>/ from the real assets and the test fixtures.
Run from the checkout root; it replaces the seeds it writes and leaves other files (checked-in crashes) alone."""
import io
import json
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


# The stand-in's accounts file: a new account, and two played ones, friends of each other, as the stand-in
# writes them (kim's state cut from a run of every request; salts and verifiers are any hex).
def accounts(*entries):
    return (json.dumps({"accounts": list(entries)}, indent=1, ensure_ascii=False) + "\n").encode()


def account(name, id, player=None, **more):
    entry = {"name": name, "salt": "%02X" % (id % 251), "verifier": "%04X" % (id * 7 % 65521), "id": id, "guid": id * 3 + 1}
    if player is not None:
        entry["player"] = player
    entry.update(more)
    return entry


kim = {
    "initialize": {"diamond": 120, "freeDiamond": 320, "money": "1550", "vitality": 140, "level": 6},
    "characters": [{"favourite": 1, "id": 1, "inphalanx": True, "level": 10, "levelExp": 4500, "relation": "CHARACTER_RELATION_BOSOM"},
                   {"favourite": 1, "id": 2, "inphalanx": True, "level": 1, "relation": "CHARACTER_RELATION_BOSOM"},
                   {"id": 3, "level": 3, "levelExp": 300, "relation": "CHARACTER_RELATION_KNOW"}],
    "items": [{"count": 500, "id": 108301}, {"count": 3, "id": 10001}, {"count": 1, "id": 10003}, {"count": 1, "id": 102002}],
    "equipments": [{"id": 20101, "level": 3, "exp": 40, "stars": 1, "stage": 1, "count": 2}, {"id": 20102, "level": 1, "stage": 1, "count": 0}],
    "suits": [{"actives": [1, 2], "nodes": [1, 2], "suitId": 1}],
    "friends": {"friends": [{"with": 10002, "since": 1767225600, "likedOn": 20820}], "applies": [{"with": 10003, "since": 1767225700, "likedOn": 0}],
                "signature": "hi", "background": "", "thumbs": 2},
    "fishing": {"info": {"fishingEquipments": {"bait": 230001, "characterId": 0, "fishingRod": 220001}, "fishingExp": 360, "fishingLevel": 3},
                "records": [{"amount": 3, "fishId": 101001, "maxSize": 42, "minSize": 20}]},
    "sevenLogin": {"day": 20820, "days": 3, "taken": [1, 2]},
    "signIn": {"days": [1, 2], "month": 202701},
    "monthCard": {"end": 1798924561},
    "lotteryPools": {"1": 12, "2": 3},
    "clawGame": {"machine": 1, "catchable": [1, 2]},
    "stores": [{"goods": [{"count": 2, "goodId": 102}, {"count": 1, "goodId": 104}], "refreshCnts": 1, "remaintimes": 86400, "storeId": 1},
               {"packages": [{"packageId": 101, "refreshSecs": 86400, "remainCnts": 3, "remainEndSecs": 86400}], "remaintimes": 86400, "storeId": 3},
               {"gachas": [{"count": 5, "goodId": 611}], "remaintimes": 86400, "storeId": 61}],
    "storesDay": 20820,
    "recharge": {"bought": [1], "doubled": [1], "failed": [], "finished": [], "offered": True, "offers": [{"end": 1798924561, "id": 1}],
                 "open": [{"no": 1, "product": 1, "store": "google"}], "orders": 3, "points": 60, "settled": [], "tokens": []},
    "stages": {"101": {"combateResult": {"phalanx": [1, 0, 0, 0, 0, 0], "stars": [1, 2, 3], "wave": 3, "win": True}, "cost": True,
                       "stageId": 101, "state": "STAGE_STATE_FINISH"},
               "102": {"buyCnts": 2, "combateResult": {"limit": 3}, "frontIds": [101], "stageId": 102, "state": "STAGE_STATE_OPEN"}},
    "starTreasures": {"1_1": [1]},
    "daily": {"carded": False, "day": 20820, "left": {"1": 1, "2": 3}, "open": [1, 2],
              "stages": {"101": {"starnum": [1, 2, 3], "state": 1}, "102": {"starnum": [], "state": 0}}},
    "dailyTasks": {"activeNum": 60, "activeValueReward": [1],
                   "task": [{"completeCount": 1, "remainTime": 43200, "status": "TASK_STATUS_UNAWARD", "target": 1, "taskId": 3}]},
    "dailyTasksDay": 20820,
    "achievements": {"stage": [{"completeCount": 3, "progressTarget": 10, "stageId": 2, "status": "ACHIEVEMENT_STATUS_OPEN"}]},
    "achievementLevel": 2,
    "mails": [{"attachment": [{"eType": "GAME_ELE_T_ITEM", "nCount": 5, "nID": 10001}], "content": "welcome", "counterTick": 604800,
               "createTime": "1767225600", "id": 1, "sender": "Varel", "title": "hello"}],
    "memory": {"cgInfos": [{"cgid": 1, "sumExp": 50}], "posInfos": [{"cgid": 0, "positionId": 101, "powerType": 0, "unlock": True}]},
    "exploration": {"missions": [{"children": [{"eventIdx": 1, "items": [{"eType": "GAME_ELE_T_ITEM", "nCount": 2, "nID": 10001}],
                                                "missionId": 11, "remainSecs": 600}], "missionId": 1, "refreshSecs": 7200,
                                  "refreshTime": "1767225600"}], "ownSkillCards": [1]},
    "multiTower": {"clothInfo": [{"clothId": 20101, "clothUse": "CLOTH_STATE_NOT_USE"}], "maxStageIdx": 2, "remainSecs": 21600,
                   "roleInfo": [{"hp": 1, "isAlive": True, "roleId": 2}], "useBuff": [0, 0]},
    "shares": {"day": 20820, "taken": [1]},
    "timedVitality": {"collected": 41641},
    "encyclopedia": {"readValues": [1], "values": [1, 2, 3]},
    "speeches": {"1": {"best": 80, "passed": True, "day": 20820, "plays": 1}},
    "options": {"name": "kim", "signature": "hi"},
    "guide": [{"sectionId": 1, "step": 2}],
}
lee = {"initialize": {"level": 4}, "friends": {"friends": [{"with": 10001, "since": 1767225600, "likedOn": 0}], "applies": []}}
# An account whose records of what it was given cannot be read (the days and marks no number, the lists and
# records none), whose lists name an entry twice or ids no table holds, and whose sums stand at their tops.
unread = {
    "items": [{"id": 10001, "count": 5}, {"id": 10001, "count": 9}, {"id": 999999, "count": 1}, "x", {"id": 1, "count": 2147483647}],
    "equipments": [{"id": 20101, "count": 1}, {"id": 20101, "count": 7}, {"id": 30201, "count": 1}],
    "characters": [{"id": 1}, {"id": 1, "level": "x"}, {"id": 99}],
    "stages": {"101": {"state": "STAGE_STATE_FINISH", "combateResult": {"stars": [101, 101, 101, 101], "limit": "x"}}, "0101": {}},
    "stagesDay": "x",
    "daily": "x",
    "stores": "x",
    "lotteryPools": {"1": "x"},
    "exploration": "x",
    "engagement": {"dates": {}, "fates": "x"},
    "recharge": "x",
    "starTreasures": {"1_1": "x"},
    "speeches": {"1": "x"},
    "timedVitality": {"collected": "x"},
    "singleTower": "x",
    "randomStages": [{"id": 1, "createTime": "9223372036854775807"}, {"id": 1}],
    "vitalityItems": {"1": 9223372036854775807},
    "encyclopedia": {"values": [1, 1, 99], "readValues": [3]},
    "suits": [{"suitId": 1, "nodes": [1, 1]}, {"suitId": 1}],
    "memory": {"cgInfos": [{"cgid": 1}, {"cgid": 1}]},
    "options": {"ownHeadImage": [1, 1, 9]},
}
def item(id, count):
    return {"eType": "GAME_ELE_T_ITEM", "nID": id, "nCount": count}


# An account whose entries hold lists inside them listed twice, nested, or naming what no table holds, values
# past their fields, and finished dates filed under other spellings of their ids.
drop = [item(102001, 3), item(102001, 3), [item(102001, 3)]]
nested = {
    "mails": [{"id": 1, "counterTick": 9223372036854775807,
               "attachment": [item(10001, 5), item(10001, 5), [item(10001, 5), [item(10001, 5)]], item(999999, 1),
                              {"eType": 99, "nID": 1, "nCount": 1}, {"eType": "GAME_ELE_T_COIN", "nCount": 2147483648}, "x"]}],
    "exploration": {"missions": [{"index": 2, "missionId": 3, "status": 2, "characterId": 3, "refreshSecs": 2147483648,
                                  "children": [{"eventIdx": 1, "missionId": 13, "items": drop},
                                               {"eventIdx": 1, "missionId": 13, "items": drop},
                                               [{"eventIdx": 1, "missionId": 13, "items": drop}]]}],
                    "ownSkillCards": [1, [1]]},
    "activityTasks": {"progressInfos": [{"taskId": 40, "completeCount": 2, "target": 2, "status": "TASK_ACTIVITY_STATUS_OPEN"}],
                      "activeValueInfos": [{"activeId": 7, "todayActiveNum": 9223372036854775807, "activeValueReward": [1, 1, [2]]}]},
    "dailyTasks": {"task": [{"taskId": 3, "status": "TASK_STATUS_UNAWARD", "remainTime": "99999999999999999999"}], "activeNum": 2147483648},
    "achievements": {"stage": [{"stageId": 1, "completeCount": 2147483648, "status": "ACHIEVEMENT_STATUS_OPEN", "progressTarget": 1}]},
    "singleTower": {"lastReward": [{"roleId": 3, "isAward": True, "awards": [item(10001, 5), item(10001, 5), [item(10001, 5)]]}],
                    "roleInfo": [{"roleId": 2, "maxStageIdx": 9223372036854775807}]},
    "engagement": {"dates": {"020101": {"id": 20101, "state": "ENGA_FINISHED", "nodes": [21, 22]},
                             "20201 ": {"id": 20201, "state": "ENGA_FINISHED"}, "+20202": {"id": 20201}},
                   "fates": []},
}

put("standin-answers", "new-account", accounts(account("kim", 10001)))
put("standin-answers", "played", accounts(account("kim", 10001, kim), account("lee", 10002, lee), account("ann", 10003)))
put("standin-answers", "unread", accounts(account("kim", 10001, unread)))
put("standin-answers", "nested", accounts(account("kim", 10001, nested)))


# libFuzzer's dictionary for the accounts file (scripts/run-fuzzers.sh passes tests/fuzz/dicts/<reader>.dict):
# the state's keys and the values at the edges of the fields' ranges and types.
def keys(v, out):
    if isinstance(v, dict):
        for k, x in v.items():
            out.add(k)
            keys(x, out)
    elif isinstance(v, list):
        for x in v:
            keys(x, out)
    return out


words = sorted(keys(kim, set()) | {"accounts", "name", "salt", "verifier", "id", "guid", "player", "resident"})
edges = ["2147483647", "2147483648", "-2147483648", "-2147483649", "9223372036854775807", "18446744073709551616", "-1",
         "0", "1e300", "-1e300", "0.5", "null", "true", "[]", "{}", '""', '"1"', "[1, 1]", "[10001]", "10001"]
os.makedirs(os.path.join(ROOT, "tests/fuzz/dicts"), exist_ok=True)
with open(os.path.join(ROOT, "tests/fuzz/dicts/standin-answers.dict"), "w") as f:
    f.write("# The accounts file's keys and edge values (written by tests/fuzz/make_corpus.py).\n")
    for w in words:
        f.write(json.dumps('"%s":' % w) + "\n")
    for e in edges:
        f.write(json.dumps(e) + "\n")
