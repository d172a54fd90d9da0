#pragma once
// The top's part of the wiring step: the joins of the layers below that only the top can fill, one function a
// feature, each in the file named after it (app/start/<feature>_hooks.cpp, the login's in login_start.cpp, the
// lower layers' own in layer_hooks.cpp; the stage maps' is `WireStageMapHooks`, stage_map_hooks.h).
// `WireJoins` calls them after the libraries have filled theirs.

namespace varel::game::top {

void WireLowerLayers();  // config, resources, net, frame, account, popup
void WireLogin();        // the login screens, the logic login's steps, the voice-pack offer
void WireItems();
void WireOutfits();
void WireWardrobe();
void WireCollection();
void WireModels();
void WireStory();
void WireBattle();
void WireTowers();
void WireGuide();
void WireEngagement();
void WireOpinion();
void WireMessenger();
void WireMissions();
void WireRecharge();
void WireShop();

}  // namespace varel::game::top
