#!/usr/bin/env python3
"""Writes the character model templates (roles 1-6 and 8; role 7 has no model) and their cut-in templates
in the form of the layered model runtime the client carries: a render and a mask controller, the motion
player, the mouth parameter, one drawable per outfit part under "Drawables" (part 7 holds the back pieces
"7_1".."7_6"), the "Effect" and "PartEffect/1".."6" holders.

Run from the source root: python3 tools/models/make_role_templates.py
"""
import json
import os

ROLES = [1, 2, 3, 4, 5, 6, 8]
ROOT = os.path.join("assets", "Resources")


def drawable(name, order):
    return {"name": name, "components": [
        {"type": "ModelDrawableRenderer", "fields": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]]}}],
        "transform": {"pos": [0, 0, -0.01 * order]}}


def model(role, name):
    parts = [drawable(str(p), p) for p in range(1, 7)]
    parts.append({"name": "7", "children": [drawable("7_%d" % p, 10 + p) for p in range(1, 7)]})
    return {
        "name": name,
        "components": [
            {"type": "CubismRenderController"},
            {"type": "CubismMaskController"},
            {"type": "CustomAnimationPlayer", "fields": {"roleID": role}},
        ],
        "children": [
            {"name": "Parameters", "children": [
                {"name": "ParamMouthOpenY", "components": [
                    {"type": "ModelParameter", "fields": {"MinimumValue": 0, "MaximumValue": 1}},
                    {"type": "CubismMouthParameter"}]},
                {"name": "ParamMouthForm", "components": [{"type": "ModelParameter"}]}]},
            {"name": "Drawables", "children": parts},
            {"name": "Effect"},
            {"name": "PartEffect", "children": [{"name": str(p)} for p in range(1, 7)]},
        ],
    }


def write(path, tree):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        json.dump(tree, f, ensure_ascii=False, indent=1)
        f.write("\n")


for role in ROLES:
    write("Models/role%d/Role%d.prefab" % (role, role), model(role, "Role%d" % role))
    write("CutIns/role%d_skill/Role%d_skills.prefab" % (role, role), model(role, "Role%d_skills" % role))
