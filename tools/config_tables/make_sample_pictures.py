#!/usr/bin/env python3
"""Writes the small sample pictures the shipped templates and tables name that no other tool makes: 8x4 PNGs
of one colour each (frames, marks, buttons, banners). Pictures of one kind differ in colour so a wrong pick
shows in a capture. (The sample JPEG backgrounds are copies of the one small sample JPEG: no encoder here.)

Run from the source root: python3 tools/config_tables/make_sample_pictures.py
"""
import os
import struct
import zlib

ROOT = os.path.join("assets", "Resources")

PICTURES = {
    # The item quality frames, by quality.
    "Atlas/UI/Common/ItemQuality/Quality1.png": (150, 150, 150),
    "Atlas/UI/Common/ItemQuality/Quality2.png": (80, 170, 90),
    "Atlas/UI/Common/ItemQuality/Quality3.png": (70, 120, 210),
    "Atlas/UI/Common/ItemQuality/Quality4.png": (160, 80, 200),
    "Atlas/UI/Common/ItemQuality/Quality5.png": (230, 170, 40),
    # The settings' binding rewards' quality frames, by quality (0: a currency, which has none of its own).
    "Atlas/UI/Setting/Atlas/quality/0.png": (200, 200, 200),
    "Atlas/UI/Setting/Atlas/quality/1.png": (140, 140, 160),
    "Atlas/UI/Setting/Atlas/quality/2.png": (90, 180, 100),
    "Atlas/UI/Setting/Atlas/quality/3.png": (80, 130, 220),
    "Atlas/UI/Setting/Atlas/quality/4.png": (170, 90, 210),
    "Atlas/UI/Setting/Atlas/quality/5.png": (240, 180, 50),
    # The dates' pictures: the const dates' backgrounds, the scene dates' quick-entry pictures.
    "Atlas/UI/场景/ConstDataBackground/const_201.png": (210, 180, 200),
    "Atlas/UI/场景/ConstDataBackground/const_202.png": (180, 200, 210),
    # The CGs' small pictures (CGList's SmallPicPath), shown by the profile background picker and the memory cards.
    "Atlas/UI/BG_S/CG/cg_1.png": (210, 190, 140),
    "Atlas/UI/BG_S/CG/cg_201.png": (120, 160, 200),
    "Atlas/UI/BG_S/CG/cg_202.png": (200, 150, 110),
    "Atlas/UI/BG_S/CG/cg_203.png": (150, 110, 190),
    "Atlas/UI/BG_S/CG/cg_204.png": (180, 200, 100),
    "Atlas/UI/BG_S/CG/cg_205.png": (100, 140, 110),
    "Atlas/UI/BG_S/CG/cg_301.png": (110, 190, 160),
    "Icons/Explore/Card1.png": (190, 140, 90),
    "Atlas/UI/WeChat/NewUI/soundcall/Buttons/自动1.png": (120, 120, 120),
    "Atlas/UI/WeChat/NewUI/soundcall/Buttons/自动3.png": (60, 170, 230),
    "Atlas/UI/Activity/ActivitySign7.png": (230, 120, 140),
    # The character panels' show-at-home button: gold on the character the home screen shows, grey otherwise.
    "Atlas/UI/Character/ShowAtMain/Acting.png": (230, 180, 60),
    "Atlas/UI/Character/ShowAtMain/ActingPressed.png": (190, 140, 40),
    "Atlas/UI/Character/ShowAtMain/NotActing.png": (160, 160, 170),
    "Atlas/UI/Character/ShowAtMain/NotActingPressed.png": (120, 120, 130),
    "Atlas/UI/Character/ShowAtMain/CenterActing.png": (240, 90, 110),
    "Atlas/UI/Character/ShowAtMain/CenterNotActing.png": (220, 220, 225),
    # The workshop screens' part tabs: the chosen one lit.
    "Atlas/UI/Workshop/PartTab/Normal.png": (90, 95, 130),
    "Atlas/UI/Workshop/PartTab/Highlight.png": (240, 200, 120),
    # The wardrobe's zoom button: in and out, each with its pressed look.
    "Atlas/UI/Clothing/Zoom/ZoomIn1.png": (110, 170, 220),
    "Atlas/UI/Clothing/Zoom/ZoomIn2.png": (80, 130, 180),
    "Atlas/UI/Clothing/Zoom/ZoomOut1.png": (220, 170, 110),
    "Atlas/UI/Clothing/Zoom/ZoomOut2.png": (180, 130, 80),
    # The help pages of Help row 1 (the memory cards' and the fates' help): two pages, then one.
    "Atlas/UI/CommonTips/Images/help_1_1.png": (90, 130, 190),
    "Atlas/UI/CommonTips/Images/help_1_2.png": (190, 130, 90),
    "Atlas/UI/CommonTips/Images/help_1_3.png": (130, 190, 90),
    # The new-chapter intro's number pictures, by chapter: the first chapter is never entered as a new one.
    "Atlas/UI/StageMap/NewChapter/titles/2.png": (250, 230, 170),
    # The exploration tasks' pictures (Discovery's Icon and HalfIcon), their sub-events' pictures
    # (DiscoveryEvent's Icon) and the sub-events' country icons, by country.
    "Icons/Explore/Task1.png": (120, 170, 150),
    "Icons/Explore/Task2.png": (150, 120, 170),
    "Icons/Explore/Task3.png": (170, 150, 120),
    "Icons/Explore/Half1.png": (100, 150, 130),
    "Icons/Explore/Half2.png": (130, 100, 150),
    "Icons/Explore/Half3.png": (150, 130, 100),
    "Icons/Explore/Event11.png": (200, 120, 120),
    "Icons/Explore/Event12.png": (120, 200, 120),
    "Icons/Explore/Event13.png": (120, 120, 200),
    "Atlas/UI/Explore/Atlas1/CountryIcon1.png": (220, 90, 80),
    "Atlas/UI/Explore/Atlas1/CountryIcon2.png": (80, 200, 110),
    "Atlas/UI/Explore/Atlas1/CountryIcon3.png": (90, 110, 220),
}


def png(width, height, rgb):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    row = b"\x00" + bytes(rgb + (255,)) * width
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b"")


for name, colour in PICTURES.items():
    path = os.path.join(ROOT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png(8, 4, colour))
