#!/usr/bin/env python3
"""Writes the character model templates (roles 1-6 and 8; role 7 has no model) and their cut-in templates
in the form of the layered model runtime the client carries: a render and a mask controller, the motion
player, the mouth parameter, one drawable per outfit part under "Drawables" (part 7 holds the back pieces
"7_1".."7_6"), the "Effect" and "PartEffect/1".."6" holders. Also the model stage's template, Prefabs/Live2DCapture.prefab (which
the game manager's template carries), with its render textures: an anchor with a "Holder" for each role and
one for its cut-in, the camera rig with the two model cameras, the photo and cut-in cameras, the background
and bottom mask, the cloth-change particle and effect holders, and the portrait taker. Then each role's
skeleton data (SpineAnimation/RoleN/roleN_SkeletonData.prefab: the small figure of the loading tip, the
tailoring screen and the exploration map, with the animations those play) and the motions the story lines
name (CATs/, custom animations on the model's animator layers).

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


TEXTURES = "Models/Stage/"
# Models are on layer 12; the model cameras see only it.
MODEL_LAYER_MASK = 1 << 12


def texture(name):
    return {"asset": TEXTURES + name + ".rendertexture", "type": "RenderTexture"}


def camera(name, pos, target=None, active=True, fields=None):
    cam = {"cullingMask": MODEL_LAYER_MASK, "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 0],
           "fieldOfView": 7.881, "nearClipPlane": 0.3, "farClipPlane": 1000}
    if target:
        cam["targetTexture"] = texture(target)
    cam.update(fields or {})
    node = {"name": name, "transform": {"pos": pos}, "components": [{"type": "Camera", "fields": cam}]}
    if not active:
        node["active"] = False
    return node


def anchor(prefix, role, x, y):
    # Each role stands apart, so that the rig's move to one anchor frames that role alone.
    return {"name": prefix + str(role), "transform": {"pos": [x, y, 0]}, "children": [{"name": "Holder", "active": False}]}


stage = {
    "name": "Live2DCapture",
    "components": [{"type": "Live2DCapture", "fields": {
        "CameraHolder": {"ref": "CameraHolder"},
        "Live2DCameraWithRenderTexture": {"ref": "CameraHolder/Live2DCameraWithRenderTexture", "comp": "Camera"},
        "Live2DCameraWithoutRenderTexture": {"ref": "CameraHolder/Live2DCameraWithoutRenderTexture", "comp": "Camera"},
        "PhotographTakeCamera": {"ref": "CameraHolder/PhotographTakeCamera", "comp": "Camera"},
        "CutInCamera": {"ref": "CutInCamera", "comp": "Camera"},
        "lowResRenderTexture": texture("Live2DLow"),
        "highResRenderTexture": texture("Live2DHigh"),
        "BGSprite": {"ref": "CameraHolder/BGSprite", "comp": "SpriteRenderer"},
        "BottomMaskSprite": {"ref": "CameraHolder/BottomMaskSprite", "comp": "SpriteRenderer"},
        "ClothChangeParticle": {"ref": "CameraHolder/ClothChangeParticle", "comp": "ParticleSystem"},
        "FrontParticle": {"ref": "CameraHolder/FrontParticle"},
        "BackParticle": {"ref": "CameraHolder/BackParticle"},
        "photoTaker": {"ref": "PhotoTaker", "comp": "Live2DPhoto"},
        "customAvatarTaker": {"ref": "CustomAvatarTaker", "comp": "CustomAvatarTaker"},
        "shotTranforms": [[0, -3.2, 0, 1] for _ in range(8)],
    }}],
    "children":
        [anchor("AnchorRole", r, 100.0 * r, 0) for r in ROLES] +
        [anchor("AnchorCutInRole", r, 100.0 * r, -100) for r in ROLES] +
        [{"name": "CameraHolder", "children": [
            camera("Live2DCameraWithRenderTexture", [0, 0, -100], "Live2DHigh", active=False),
            camera("Live2DCameraWithoutRenderTexture", [0, 0, -100], active=False, fields={"depth": 2}),
            camera("PhotographTakeCamera", [0, 0, -100], active=False, fields={"farClipPlane": 298}),
            {"name": "BGSprite", "active": False, "transform": {"pos": [0, 0, 139.4]},
             "components": [{"type": "SpriteRenderer"}]},
            {"name": "BottomMaskSprite", "transform": {"pos": [0, -8, 20]}, "components": [{"type": "SpriteRenderer"}]},
            {"name": "ClothChangeParticle", "components": [{"type": "ParticleSystem"}]},
            {"name": "FrontParticle", "transform": {"pos": [0, 0, -1]}},
            {"name": "BackParticle", "transform": {"pos": [0, 0, 1]}},
        ]},
         camera("CutInCamera", [100, -100, -100], "CutIn", active=False),
         {"name": "PhotoTaker", "transform": {"pos": [0, 1000, 0]},
          "components": [{"type": "Live2DPhoto", "fields": {
              "photoCam": {"ref": "PhotoTaker/Camera", "comp": "Camera"},
              "l2dHolder": {"ref": "PhotoTaker/Holder"}}}],
          "children": [camera("Camera", [0, 0, -100], "Portrait"), {"name": "Holder"}]},
         # Photo mode's face close-up: a camera under the stage's model cameras, switched on for each shot.
         {"name": "CustomAvatarTaker",
          "components": [{"type": "CustomAvatarTaker", "fields": {
              "AvatarCamera": {"ref": "CustomAvatarTaker/AvatarCameraHolder/AvatarCamera", "comp": "Camera"},
              "AvatarCameraHolder": {"ref": "CustomAvatarTaker/AvatarCameraHolder"},
              "avatarPhotoRenderTexture": texture("Avatar")}}],
          "children": [{"name": "AvatarCameraHolder", "active": False,
                        "children": [camera("AvatarCamera", [0, 0, -2.32], "Avatar")]}]}],
}

write("Prefabs/Live2DCapture.prefab", stage)
for name, width, height in [("Live2DLow", 540, 960), ("Live2DHigh", 1080, 1920), ("CutIn", 1080, 1920),
                            ("Portrait", 256, 256), ("Avatar", 256, 256)]:
    write(TEXTURES + name + ".rendertexture", {"width": width, "height": height, "depth": 24, "format": "ARGB32"})


# The animations of a role's small figure: the loading tip plays the ones the constant
# "LoadingSpineUselessParts" leaves, the tailoring screen "work1".."work3", the exploration map the rest.
SKELETON_ANIMATIONS = {"idle": 2.0, "run": 1.0, "show": 1.5, "start": 1.0, "attack": 1.0, "complete": 1.5,
                       "work1": 2.0, "work2": 2.0, "work3": 2.0}

for role in ROLES:
    write("SpineAnimation/Role%d/role%d_SkeletonData.prefab" % (role, role), {
        "name": "role%d_SkeletonData" % role,
        "components": [{"type": "SkeletonAnimation", "fields": {"animations": SKELETON_ANIMATIONS}}]})


def motion(name, role, entries):
    """A custom animation: (layer, motion number, speed, offset in seconds) per entry."""
    write("CATs/%s.asset" % name, {"$type": "CAT2SO", "customAnimation": {
        "name": name, "roleID": role,
        "SingleAnimes": [{"LayerName": layer, "Flag": flag, "PlaySpeed": speed, "PlayOffset": offset}
                         for layer, flag, speed, offset in entries]}})


# Story 1_1's first line: the talking motion, the Japanese voice's a little slower to follow its longer line.
motion("Role1Talk", 1, [("Body", 2, 1.0, 0.0), ("Head", 1, 1.0, 0.1), ("Face", 3, 1.0, 0.0)])
motion("Role1TalkJp", 1, [("Body", 2, 0.9, 0.0), ("Head", 1, 0.9, 0.1), ("Face", 3, 1.0, 0.0)])
