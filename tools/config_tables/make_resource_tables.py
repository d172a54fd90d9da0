#!/usr/bin/env python3
"""Writes the download manager's resource tables from the shipped config tables: ResourceTable/ClothRes.json
lists every outfit of ItemEquip, ResourceTable/BattleRes.json every battle of the main, daily and activity
stage tables under its battle key (fight type x 2^32 + stage id, the kinds as the client's
BattleResAnalysis::GetKey gives them), ResourceTable/StoryRes.json every story file of the Story table. The
sample content brings every file of an outfit, a battle or a story with the app, so no new entry lists a file
to download. ResourceTable/BaseResInfo.json lists every file under assets/Resources as one the app package
carries, so a resource check finds them all at hand. Run it again after adding outfits, stages, stories or
any file under assets/Resources.

Run from the source root: python3 tools/config_tables/make_resource_tables.py
"""
import json
import os

ROOT = os.path.join("assets", "Resources")
# FightType values.
STORY, CAVE, RANDOM, DAILY, ACTIVITY_STORY, ACTIVITY_CAVE = 0, 1, 2, 3, 5, 6


def rows(table):
    with open(os.path.join(ROOT, "Config", table + ".json"), encoding="utf-8") as f:
        return json.load(f)[table]


def kind(row_type, fight, story):
    # A stage row's Type: 0 a fight, 1 and 3 a story, 2 a random stage; any other has no battle.
    return {0: fight, 1: story, 3: story, 2: RANDOM}.get(row_type)


def key(fight_type, stage_id):
    return str((fight_type << 32) + stage_id)


def write(name, table):
    path = os.path.join(ROOT, "ResourceTable", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(table, f, ensure_ascii=False, indent=1)
        f.write("\n")


write("ClothRes.json", {str(row["Id"]): [] for row in rows("ItemEquip")})

battles = {}
for table, fight, story in (("StageData", CAVE, STORY), ("ActivityStageData", ACTIVITY_CAVE, ACTIVITY_STORY)):
    for row in rows(table):
        fight_type = kind(row.get("Type", 0), fight, story)
        if fight_type is not None:
            battles[key(fight_type, row["Id"])] = []
for row in rows("DailyStage"):
    battles[key(DAILY, row["Id"])] = []
write("BattleRes.json", dict(sorted(battles.items(), key=lambda item: int(item[0]))))

# A story already listed keeps its files.
story_path = os.path.join(ROOT, "ResourceTable", "StoryRes.json")
with open(story_path, encoding="utf-8") as f:
    stories = json.load(f)
for row in rows("Story"):
    if row.get("StoryFile"):
        stories.setdefault(row["StoryFile"], [])
write("StoryRes.json", stories)

BASE_LIST = "BaseResInfo.json"
base = {}
for folder, dirs, files in os.walk(ROOT):
    dirs.sort()
    for name in sorted(files):
        relative = os.path.relpath(os.path.join(folder, name), ROOT).replace(os.sep, "/")
        if relative == "ResourceTable/" + BASE_LIST:
            continue
        # ver -1: plain cached name; empty packageVer: every package carries it; resType 0: on demand. No md5
        # or size: the base list only says what is at hand, and the list then changes only with the file set.
        base[relative] = {"ver": -1, "packageVer": "", "resType": 0}
write(BASE_LIST, base)
