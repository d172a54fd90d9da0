{"name": "Hidden/CameraFilter", "renderQueue": 3000,
 "passes": [18, 19, 20, 21, 22, 23, 24, 25, 26, 27],
 "properties": ["_ScreenResolution", "_InRadius", "_OutRadius", "_HoleValue", "_MainColorValue", "_VR_Light_MainColor",
                "_Position", "_MainTex_VrLight", "_ColorValue", "_ColorRangeValue", "_RangeValue", "_TextureValue",
                "_Twist", "_TwistEffectReducePara", "_LocalTime", "_Smoothness", "_Curvature", "_TimeX", "_Noise",
                "_Fps", "_Dark", "_Burn", "_EffCut", "_Fade", "_IsAdd", "_BackTex", "_MainColor"]}
