#!/usr/bin/env python3
"""Writes the sample start-up code patch that the content host serves for app version 1.0.0
(NetAssets/Packages/Android/NetAssets/Patch/Pre/VarelGameAndroid.v1.0.0.bytes) with its detached Ed25519
signature beside it (".sig", the Base64 of the 64 signature bytes), and puts the matching public key into the
client's game settings ("patchPublicKey"). The key pair is made afresh on every run and its private half is
never kept: to change the patch, run this again. Needs the openssl command (3.0 or later).

Run from the source root: python3 tools/patch/make_code_patch.py
"""
import base64
import json
import os
import subprocess
import tempfile

APP_VERSION = "1.0.0"
PATCH = os.path.join("assets", "ContentHost", "NetAssets", "Packages", "Android", "NetAssets", "Patch", "Pre",
                     "VarelGameAndroid.v%s.bytes" % APP_VERSION)
SETTINGS = os.path.join("assets", "Resources", "ScriptableObjects", "GameSetting.asset")

# The client only verifies and keeps a patch, so the bytes need no form of their own.
BODY = ("Varel sample start-up patch for app %s: verified and kept by the client, never run.\n" % APP_VERSION).encode()


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL)


with tempfile.TemporaryDirectory() as work:
    key = os.path.join(work, "key.pem")
    public = os.path.join(work, "public.der")
    body = os.path.join(work, "patch")
    signature = os.path.join(work, "patch.sig")
    openssl("genpkey", "-algorithm", "ed25519", "-out", key)
    openssl("pkey", "-in", key, "-pubout", "-outform", "DER", "-out", public)
    with open(body, "wb") as f:
        f.write(BODY)
    openssl("pkeyutl", "-sign", "-rawin", "-inkey", key, "-in", body, "-out", signature)
    with open(public, "rb") as f:
        public_key = f.read()[-32:]  # the DER form ends with the raw key
    with open(signature, "rb") as f:
        sig = f.read()
assert len(sig) == 64

os.makedirs(os.path.dirname(PATCH), exist_ok=True)
with open(PATCH, "wb") as f:
    f.write(BODY)
with open(PATCH + ".sig", "w", encoding="ascii") as f:
    f.write(base64.b64encode(sig).decode() + "\n")

with open(SETTINGS, encoding="utf-8") as f:
    settings = json.load(f)
settings["patchPublicKey"] = public_key.hex()
with open(SETTINGS, "w", encoding="utf-8") as f:
    json.dump(settings, f, ensure_ascii=False, indent=2)
    f.write("\n")
