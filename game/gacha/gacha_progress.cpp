/*
 * Plays the result of a draw as a queue of steps: an intro that lasts until the outfit download
 * reports back, one step per card, a showcase for each new piece in the dress position, then the
 * summary. ShowProgress builds the queue and enters its head; Tick ends a head whose Update
 * returns true, removes it and enters the next. Steps write their state to the shared shown
 * record, and SyncPanel copies that record to the panel's objects. The effect controller keeps its
 * own queue of cards, tied to the card steps by serial number, so both must be trimmed together.
 * From ShowProgress on, a hold on some popup kinds and on the time scale is owed back, and
 * ReleaseHold settles it once.
 */
#include "game/gacha/gacha_progress.h"

#include <algorithm>

#include "config/tables/gacha_tables.h"
#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/workshop_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/base/color.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/tween/fade.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/frame_joins.h"
#include "game/gacha/gacha_animation.h"
#include "ui/widgets/mesh_gradients.h"
#include "config/tables/character_tables.h"
#include "core/utils/cells.h"
#include "frame/items/materials.h"
#include "frame/items/resource.h"
#include "game/characters/magic_positions.h"
#include "game/gacha/gacha_service.h"
#include "game/models/custom_animation_player.h"
#include "game/models/live2_d_capture.h"
#include "game/outfits/cloth_changing.h"
#include "resources/resource_downloader_manager.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

namespace {

// A new piece in this position earns a showcase step; pieces elsewhere are seen as cards alone.
constexpr int kProgressDressPosition = 3;
constexpr int kProgressSuitWithName = 2;
constexpr int kTextIntro = 2020;
constexpr int kTextAgainTen = 2023;
constexpr int kTextAgainOne = 2024;
constexpr int kTextUpgrade = 2022;
// Holding and releasing both walk this one list, so a kind added here is closed and opened again
// together.
constexpr PanelType kProgressHeldKinds[] = {PanelType::CommonTip, PanelType::INFO, PanelType::FastEquip,
                                    PanelType::GaChaCouponTips};

std::shared_ptr<ItemModel> PieceItemRow(int id) {
  auto items = ItemDB::gi();
  return items ? items->GetDataById(id) : nullptr;
}

std::shared_ptr<ItemEquipModel> PieceEquipRow(int id) {
  auto equips = ItemEquipDB::gi();
  return equips ? equips->GetDataById(id) : nullptr;
}

// CG pictures of a piece: none for an empty id or a built-in picture, else one per "|" part.
int PieceCGCount(const std::string& cgId) {
  // The rfind from position 0 is a prefix test. A list such as "12|15" holds one bar and counts as
  // 2 pictures; a single id has no bar and counts as 1.
  if (cgId.empty() || cgId.rfind("Atlas", 0) == 0) return 0;
  return static_cast<int>(std::count(cgId.begin(), cgId.end(), '|')) + 1;
}

// Gives the text id of the suit's name, or -1 when the piece has no suit, the row is missing or
// the suit is of another type. GachaStep_3 hides the middle text of the title on -1.
int PieceSuitName(const ItemEquipModel& piece) {
  if (piece.SuitId == 0) return -1;
  auto suits = EquipSuitDB::gi();
  auto suit = suits ? suits->GetDataById(piece.SuitId) : nullptr;
  return suit && suit->Type == kProgressSuitWithName ? suit->Name : -1;
}

// The card's look by quality: the card back's tint and the name's colour; other qualities keep theirs.
const char* BackTint(int q) {
  switch (q) {
    case 2: return "#71778b";
    case 3: return "#5F84A4";
    case 4: return "#ae605d";
    default: return nullptr;
  }
}
const char* NameColour(int q) {
  switch (q) {
    case 2: return "#f7f8ff";
    case 3: return "#f3faff";
    case 4: return "#f0e8cb";
    default: return nullptr;
  }
}

engine::Sprite* LoadedSprite(const std::string& path) {
  auto resources = ResourceManager::gi();
  return resources ? resources->LoadResources<engine::Sprite>(path) : nullptr;
}

void SetSprite(const engine::Ref<engine::SpriteRenderer>& r, const std::string& path) {
  if (r) r->sprite(LoadedSprite(path));
}

// A null colour, as BackTint gives for a quality without an entry, or one that fails to parse
// leaves the renderer's colour as it was.
void Tint(engine::SpriteRenderer* r, const char* html) {
  engine::Color c;
  if (r && html && engine::ParseHtmlColor(html, c)) r->color(c);
}

// Paths are relative to the panel. Without a panel this gives null, and the helpers below accept
// null, so a step can run its logic with nothing to draw on.
engine::Transform* At(const GachaProgress& root, const std::string& path) {
  return root.panel ? root.panel->transform()->Find(path) : nullptr;
}
void ShowAt(engine::Transform* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}
engine::CanvasGroup* ImageGroup(engine::Transform* t) { return t ? t->GetComponent<engine::CanvasGroup>() : nullptr; }
engine::Text* TextAt(engine::Transform* t) { return t ? t->GetComponent<engine::Text>() : nullptr; }
engine::Image* ImageAt(engine::Transform* t) { return t ? t->GetComponent<engine::Image>() : nullptr; }
engine::Button* ButtonAt(engine::Transform* t) { return t ? t->GetComponent<engine::Button>() : nullptr; }
void SetImage(engine::Transform* t, const std::string& path, bool nativeSize = false) {
  auto* image = ImageAt(t);
  if (!image) return;
  image->sprite(LoadedSprite(path));
  if (nativeSize) image->SetNativeSize();
}
void Colour(engine::Graphic* g, const char* html) {
  engine::Color c;
  if (g && html && engine::ParseHtmlColor(html, c)) g->color(c);
}
ui::GachaAnimation* SlideOf(engine::Transform* t) { return t ? t->GetComponent<ui::GachaAnimation>() : nullptr; }

}  // namespace

// Outline and gradient change together or not at all: a quality outside 2 to 4 returns before
// either is touched. The gradient runs from a common near-white to the quality's own colour.
void SetNameGradient(engine::Text* text, int quality) {
  if (!text) return;
  const char *outline = nullptr, *to = nullptr;
  switch (quality) {
    case 2: outline = "#484e62", to = "#f7f8ff"; break;
    case 3: outline = "#3f5263", to = "#f3faff"; break;
    case 4: outline = "#744128", to = "#f0e8cb"; break;
    default: return;
  }
  if (auto* effect = text->GetComponent<engine::Outline>()) {
    engine::Color c;
    if (engine::ParseHtmlColor(outline, c)) effect->effectColor(c);
  }
  if (auto* gradient = text->GetComponent<ui::Gradient>()) gradient->EffectGradient(GachaProgress::BuildGradient("#FAFAFA", to));
}

// ---- steps

void GachaStep_1::Enter(GachaProgress& root) {
  // The faster or slower clock set here lasts through the cards and showcases; the summary's Enter
  // sets it back to 1, and ReleaseHold does so when the draw is left earlier.
  engine::Time::timeScale(GachaProgress::kDrawTimeScale);
  root_ = &root;
  root.shown.intro = true;
  root.shown.suitInfo = false;
  root.shown.gachaResult = false;
  if (root.effectController) {
    // The controller keeps this callback after the step has left the queue, so the captured flag
    // is tested before the step is touched.
    root.effectController->startCallBack = [this, alive = alive_](CallBack<> finish) {
      if (*alive) LoadResources(std::move(finish));
    };
  }
  root.shown.introText = kTextIntro;
  if (auto* line = At(root, "GachaAnimation/Text")) {
    auto* group = line->GetComponent<engine::CanvasGroup>();
    if (!group) group = line->gameObject()->AddComponent<engine::CanvasGroup>();
    // A fade from an earlier Enter is stopped first, or two of them would drive the same alpha.
    // The new one repeats without end, which is why End has to kill it.
    if (t) t->Kill();
    t = engine::DoFade(group, 0.f, 1.f);
    t->SetEase(engine::Ease::InQuad).SetLoops(-1, engine::LoopType::Yoyo);
  }
  if (auto audio = AudioManager::gi()) audio->PlayFolderBgm("BgmDrawCards.ogg");
  done = false;
}

// Collects ids from the drawn results themselves and not from the display list, so a piece whose
// card was left out for a missing row is still in the check.
void GachaStep_1::LoadResources(CallBack<> finishCallback) {
  std::vector<int> ids;
  auto service = GachaService::gi();
  if (service && service->viewModel) {
    for (const auto& result : service->viewModel->currentGacha) ids.push_back(result.item.nID);
  }
  // Finished or cancelled, the download ends the intro. The step may be gone by then (skip-all, close).
  auto finish = [this, alive = alive_, finishCallback](bool) {
    if (!*alive) return;
    // The step is marked done before the controller is told, and the download's own result is
    // ignored: a failed or cancelled download must not hold the draw in the intro.
    done = true;
    if (finishCallback) finishCallback();
  };
  if (auto downloader = ResourceDownloaderManager::gi()) {
    downloader->ResourceCheck_Cloth(ids, CallBack<bool>(finish));
  } else {
    // With no downloader there is nothing to wait for, and without this call the intro would have
    // nothing to end it.
    finish(true);
  }
}

void GachaStep_1::End() {
  Logger::Log("GachaAnimation step1 ends");
  if (t) t->Kill();
  t.reset();
  if (!root_) return;
  root_->shown.intro = false;
  // The fade can be stopped at any opacity, so the text is put back to full for the next draw.
  if (auto* group = ImageGroup(At(*root_, "GachaAnimation/Text"))) group->alpha(1);
}

// Each card step puts its own callbacks into the one shared controller, replacing those of the
// card before. The controller then decides when the card's faces are filled, through SetCard and
// SetCG, and when the step is done.
void GachaStep_2::Enter(GachaProgress& root) {
  root_ = &root;
  root.shown.skipAll = true;
  if (auto* controller = root.effectController.get()) {
    controller->cardFinishCallBack = [this, alive = alive_] {
      if (*alive) done = true;
    };
    controller->setCardRequest = [this, alive = alive_] {
      if (*alive) SetCard();
    };
    controller->setCGRequest = [this, alive = alive_](int index) {
      if (*alive) SetCG(index);
    };
    // The lock stays up while the screen fades out after the last card, and SkipActs reads it to
    // turn the skip button off. Without a fade function the lock is lifted at once, since nothing
    // else would lift it.
    controller->totalFinishCallBack = [this, alive = alive_, &root] {
      if (!*alive) return;
      fadeLock = true;
      auto cleared = [this, alive] {
        if (*alive) fadeLock = false;
      };
      if (root.screen.fadeOut) {
        root.screen.fadeOut(CallBack<>(cleared));
      } else {
        cleared();
      }
    };
  }
  done = false;
  if (auto item = equip ? PieceItemRow(equip->Id) : nullptr) nameText = TextById(item->Name);
  GachaCard* card = root.effectController ? root.effectController->card.get() : nullptr;
  if (!card || !equip) return;
  // The quality picks a family of pictures by suffix. For quality 3 the front is "Cards/3_1", the
  // frame "3_0", the back "3_2" and the mask "3_3".
  const std::string cards = "Atlas/UI/Gacha/Cards/" + std::to_string(equip->Quality);
  auto texture = [](const std::string& path) { return engine::resources::Load<engine::Texture2D>(path); };
  // The card's own material instances: the engine's default sprite material is shared by every sprite.
  if (auto* m = card->card_front ? card->card_front->material() : nullptr) m->mainTexture(texture(cards + "_1"));
  if (auto* m = card->card_frame ? card->card_frame->material() : nullptr) m->mainTexture(texture(cards + "_0"));
  if (auto* m = card->card_back ? card->card_back->material() : nullptr) m->SetTexture("_Texture", texture(cards + "_2"));
  if (card->cardMask) card->cardMask->sprite(engine::resources::Load<engine::Sprite>(cards + "_3"));
  if (card->back) {
    Tint(card->back.get(), BackTint(equip->Quality));
    card->back->sprite(LoadedSprite("Atlas/UI/Gacha/CardBacks/" + std::to_string(equip->Position) + ".png"));
  }
  // A piece with a non-zero Type gets effect 5 whatever its quality; the others use the quality as
  // the effect number.
  card->SetEffect(equip->Type != 0 ? 5 : equip->Quality);
}

// Runs when the controller asks for the item side of the card. It relies on nameText, which Enter
// has looked up, and switches the picture side off so that the two are not seen together.
void GachaStep_2::SetCard() {
  auto* controller = root_ ? root_->effectController.get() : nullptr;
  GachaCard* card = controller ? controller->card.get() : nullptr;
  if (!card || !equip) return;
  const std::string q = std::to_string(equip->Quality);
  card->SetItemState(true);
  card->SetCGState(false);
  SetSprite(card->quality, "Atlas/UI/Gacha/CardOther/" + q + ".png");
  SetSprite(card->cgQuality, "Atlas/UI/Gacha/CardOther/" + q + ".png");
  if (card->newImg) {
    card->newImg->enabled(isNew);
    if (isNew) card->newImg->sprite(LoadedSprite("Atlas/UI/Gacha/New_large.png"));
  }
  SetSprite(card->head, "Atlas/UI/Gacha/heads/" + std::to_string(equip->RoleId) + ".png");
  auto item = PieceItemRow(equip->Id);
  if (card->item && item) card->item->sprite(LoadedSprite("Icons/BigIcon/" + std::to_string(item->BigIcon) + ".png"));
  // The decoration is loaded for pieces with at least one picture; for the others the renderer
  // keeps the sprite it had.
  if (PieceCGCount(equip->CGId) > 0) SetSprite(card->cgDec, "Atlas/UI/Gacha/CardOther/CG_" + q + ".png");
  if (card->text) {
    engine::Color c;
    if (const char* html = NameColour(equip->Quality); html && engine::ParseHtmlColor(html, c)) card->text->color(c);
    card->text->text(nameText);
  }
  if (card->item) {
    auto* sprite = card->item->sprite();
    auto* texture = sprite ? sprite->texture() : nullptr;
    // The cut grows with the width of the icon's texture. A texture exactly kCutWidth wide gives
    // (1 + 2) * 0.38 = 1.14, and one twice as wide gives (2 + 2) * 0.38 = 1.52.
    if (texture) card->item->material()->SetFloat("_CutValue", (texture->width() / kCutWidth + 2) * 0.38f);
  }
}

// Shows the picture at this zero-based place in the piece's list: for "12|15", index 1 picks row
// 15. A bad index, a part that is not a number or a missing row returns early and leaves the
// sprite as it was, with the picture side already switched on.
void GachaStep_2::SetCG(int index) {
  auto* controller = root_ ? root_->effectController.get() : nullptr;
  GachaCard* card = controller ? controller->card.get() : nullptr;
  if (!card || !equip) return;
  card->SetItemState(false);
  card->SetCGState(true);
  // The CG ids are the "|" parts of the piece's list, in order.
  std::vector<std::string> ids;
  size_t from = 0;
  for (;;) {
    const size_t bar = equip->CGId.find('|', from);
    ids.push_back(equip->CGId.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  if (index < 0 || index >= static_cast<int>(ids.size())) return;
  const auto parsed = Utils::TryParseInt(ids[static_cast<size_t>(index)]);
  if (!parsed) {
    Logger::LogError("GachaProgress: CG id is not a number: " + ids[static_cast<size_t>(index)]);
    return;
  }
  auto table = CGListDB::gi();
  auto row = table ? table->GetDataById(*parsed) : nullptr;
  if (!row) {
    Logger::LogError("GachaProgress: no CG row " + std::to_string(*parsed));
    return;
  }
  auto* loaded = LoadedSprite("Atlas/UI/EngageBg/" + row->Image + ".jpg");
  auto* texture = loaded ? loaded->texture() : nullptr;
  if (!texture || !card->cg) return;
  const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  // Pixels per unit follow the texture's height, so pictures of different resolution come out
  // equally tall. At 1173 pixels high the value is 50, and 1173 / 50 = 23.46 units; at 2346 it is
  // 100, again 23.46 units.
  card->cg->sprite(engine::Sprite::Create(texture, engine::Rect(0, 0, w, h), {0.5f, 0.5f}, h / 2346.f * 100.f));
}

// Clearing the flag makes the callbacks still sitting in the controller do nothing, until the next
// card step installs its own.
void GachaStep_2::End() {
  *alive_ = false;
  Logger::Log("GachaAnimation step2 ends");
}

// The rows are read once here, so Enter works from stored values. A missing row leaves the
// quality, name or motion at its default, and an empty motion name means the model is shown
// without one.
GachaStep_3::GachaStep_3(int itemID, int role, int suitText) : itemID(itemID), role(role), suitText(suitText) {
  if (auto item = PieceItemRow(itemID)) {
    quality = item->Quality;
    itemName = TextById(item->Name);
  }
  if (auto equip = PieceEquipRow(itemID)) animationName = equip->DressReaction;
}

void GachaStep_3::Enter(GachaProgress& root) {
  // The last card ended in a fade to a covered screen, and the first step after the cards has to
  // lift it. When there is a showcase this is that step, so the summary is told not to fade in
  // again.
  if (root.screen.fadeIn) root.screen.fadeIn();
  root.shown.suitInfo = true;
  root.shown.skipAll = false;
  root.shown.suitName = suitText;
  if (auto* slide = SlideOf(At(root, "SuitInfo"))) {
    slide->ResetP1();
    slide->PlayP1();
  }
  // Quality 2 borrows the background and front pictures of quality 3, while the title below uses
  // the real quality. A quality 2 piece therefore shows BG4-3 and suitFront_3 but suitTitle_2.
  const std::string q = std::to_string(quality == 2 ? 3 : quality);
  if (auto* bg = ImageAt(At(root, "BG"))) {
    bg->sprite(LoadedSprite("Atlas/UI/Gacha/BG/BG4-" + q + ".png"));
    bg->color(engine::Color::white());
  }
  SetImage(At(root, "SuitInfo/RawImage/FrontBG"), "Atlas/UI/Gacha/CardOther/suitFront_" + q + ".png");
  SetImage(At(root, "SuitInfo/TitleBG"), "Atlas/UI/Gacha/CardOther/suitTitle_" + std::to_string(quality) + ".png");
  auto* top = TextAt(At(root, "SuitInfo/TitleBG/TopText"));
  auto* mid = TextAt(At(root, "SuitInfo/TitleBG/TopText/MidText"));
  Colour(top, "#FAFAFA");
  const char *outline = nullptr, *shadow = nullptr, *midColour = nullptr;
  switch (quality) {
    case 2: outline = "#555a75", shadow = "#787e98", midColour = "#bdc4dc"; break;
    case 3: outline = "#303465", shadow = "#5a6ebb", midColour = "#b0c1e4"; break;
    case 4: outline = "#744128", shadow = "#caa070", midColour = "#fdf5e4"; break;
    default: break;
  }
  if (top && outline) {
    engine::Color c;
    // The outline is a shadow too: the outline is the component of that exact kind.
    for (auto* effect : top->gameObject()->GetComponents<engine::Shadow>()) {
      const bool isOutline = dynamic_cast<engine::Outline*>(effect) != nullptr;
      if (engine::ParseHtmlColor(isOutline ? outline : shadow, c)) effect->effectColor(c);
    }
  }
  Colour(mid, midColour);
  if (mid) {
    ShowAt(mid->transform(), suitText != -1);
    if (suitText != -1) mid->text("<size=72>·</size>" + TextById(suitText));
  }
  if (top) top->text(itemName);
  ShowModel(root);
  ShowAt(At(root, "SuitInfo/ef_SSR"), quality == 4);
  ShowAt(At(root, "SuitInfo/ef_SR"), quality == 3);
  if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_Levelup.ogg");
}

// Opens the role's model, dresses it with the drawn piece passed as the wanted item, places it,
// then puts its render texture on the panel. The motion comes last because it is played on the
// holder of the model opened here.
void GachaStep_3::ShowModel(const GachaProgress& root) const {
  auto stage = Live2DCapture::gi();
  if (!stage) return;
  stage->OpenTheOnlyLive2D(role, Live2DCapture::BGType::empty, 1);
  const std::vector<int> wanted{itemID};
  ClothChanging::RoleDefaultDress(role, ClothChanging::ClothingMode::AVG, &wanted);
  const auto& places = MagicPositions::PositionForMainV4;
  // Roles count from 1 and places from 0, so role 1 uses places[0]. A role outside the table stops
  // here, before the index is formed, and the panel's picture is left alone.
  if (role < 1 || role > static_cast<int>(places.size())) {
    Logger::LogError("GachaStep_3: no place for role " + std::to_string(role));
    return;
  }
  stage->SetLive2DHolderWithRenderTexture(role, places[static_cast<size_t>(role - 1)], true);
  if (engine::Transform* picture = At(root, "SuitInfo/RawImage"))
    if (auto* image = picture->GetComponent<engine::RawImage>()) image->texture(stage->GetRenderTexture(role));
  if (animationName.empty()) return;
  engine::GameObject* holder = stage->GetRoleHolder(role);
  auto* player = holder ? holder->GetComponentInChildren<CustomAnimationPlayer>(true) : nullptr;
  auto motion = player ? CAT2SO::Load("CATs/" + animationName) : nullptr;
  if (!player || !motion) return;  // a motion that does not exist is not played
  player->m_CAT2SO = motion;
  player->PlayACustomAnimation(motion->customAnimation);
}

// A press on skip sets goNext, but it is wiped while time remains, so an early press is not
// remembered. With 0.5 s left and a frame of 0.1 s the press is lost; with 0.05 s left the same
// frame takes duration below zero and the press counts. After that the showcase waits for a press
// without limit.
bool GachaStep_3::Update() {
  duration -= engine::Time::deltaTime();
  if (duration >= 0) {
    goNext = false;
    return false;
  }
  return goNext;
}

void GachaStep_3::End() { Logger::Log("GachaAnimation step3 ends"); }

void GachaStep_4::Enter(GachaProgress& root) {
  root_ = &root;
  root.SummaryBegan();
  root.shown.skipAll = false;
  if (needFadein && root.screen.fadeIn) root.screen.fadeIn();
  if (auto audio = AudioManager::gi()) audio->StopBgm();
  // The summary runs at normal speed even though the hold itself lasts until this step ends.
  engine::Time::timeScale(1);
  root.shown.suitInfo = false;
  root.shown.gachaResult = true;
  // The layout follows the cards shown: a ten-draw that lost a card to a missing row still lays out ten.
  const bool ten = displayList.size() > 1;
  root.shown.againText = root.DrewTen() ? kTextAgainTen : kTextAgainOne;
  root.shown.oneGacha = !ten && !displayList.empty();
  root.shown.tenGacha = ten;
  // The row is filled from the last card to the first: cards A, B, C land on children 0, 1, 2 as
  // C, B, A.
  if (ten) std::reverse(displayList.begin(), displayList.end());
  if (auto* bg = ImageAt(At(root, "BG"))) {
    bg->sprite(LoadedSprite("Atlas/UI/Gacha/GachaResultBG.png"));
    bg->color(engine::Color::white());
  }
  // The flags set above are applied now, so the result objects are active before they are filled
  // and their slides are started.
  root.SyncPanel();
  if (ten) {
    engine::Transform* row = At(root, "GachaResult/TenGacha");
    ui::GachaAnimation::Callbacks glows;
    for (int i = 0; row && i < row->childCount(); ++i) {
      // Children past the end of the list are hidden. With nine cards in a row of ten, the child
      // at index 9 is switched off.
      const bool filled = i < static_cast<int>(displayList.size());
      ShowAt(row->GetChild(i), filled);
      if (!filled) continue;
      GachaProgress::SetCard(row->GetChild(i), *displayList[i].first, displayList[i].second);
      // Only cards above quality 2 have a glow, and it is switched on by the slide through this
      // callback, because SetCard below turns the effects off while filling the card.
      if (displayList[i].first->Quality > 2)
        glows[i] = CallBack<engine::RectTransform*>([&root](engine::RectTransform* rect) { root.SetCardEff(rect); });
    }
    if (auto* slide = SlideOf(row)) {
      slide->ResetP1();
      slide->PlayGachaAni(glows);
    }
  } else if (!displayList.empty()) {
    engine::Transform* one = At(root, "GachaResult/OneGacha");
    engine::Transform* card = one && one->childCount() > 0 ? one->GetChild(0) : nullptr;
    if (card) {
      GachaProgress::SetCard(card, *displayList[0].first, displayList[0].second);
      SetImage(card->Find("new"), "Atlas/UI/Gacha/New_large.png");
      SetNameGradient(TextAt(card->Find("Name")), displayList[0].first->Quality);
    }
  }
  // Two nulls ask for a full refresh of the ticket and coupon counts, instead of one driven by a
  // changed item.
  root.UpdateMaterials(nullptr, nullptr);
  root.UpdateDiamond();
  if (auto* slide = SlideOf(At(root, "GachaResult"))) {
    slide->ResetP1();
    slide->PlayP1();
  }
  if (auto audio = AudioManager::gi()) audio->PlayUISound("Draw/sound_effect_Draw_Result.ogg");
}

// The time running out ends the step and its hold, but not the page: the panel stays up with its
// buttons until Leave hides it.
bool GachaStep_4::Update() {
  duration -= engine::Time::deltaTime();
  return duration < 0;
}

void GachaStep_4::End() {
  if (root_) root_->ReleaseHold();
  Logger::Log("GachaAnimation step4 ends");
}

// ---- presentation

void GachaProgress::SetCard(engine::Transform* cardRoot, const ItemEquipModel& piece, bool isNew) {
  if (!cardRoot) return;
  const std::string q = std::to_string(piece.Quality);
  SetImage(cardRoot->Find("Card"), "Atlas/UI/Gacha/Cards/" + q + "_1.png");
  ShowAt(cardRoot->Find("new"), isNew);
  SetImage(cardRoot->Find("quality"), "Atlas/UI/Gacha/CardOther/" + q + ".png", true);
  SetImage(cardRoot->Find("head"), "Atlas/UI/Gacha/heads/" + std::to_string(piece.RoleId) + ".png");
  auto item = PieceItemRow(piece.Id);
  // The icon and the name come from the item row, so without one the card object keeps what it
  // showed before.
  if (item) SetImage(cardRoot->Find("equip/Image"), "Icons/BigIcon/" + std::to_string(item->BigIcon) + ".png", true);
  auto* name = TextAt(cardRoot->Find("Name"));
  if (name && item) name->text(TextById(item->Name));
  SetImage(cardRoot->Find("frame"), "Atlas/UI/Gacha/Cards/" + q + "_0.png");
  if (auto* mask = ImageAt(cardRoot->Find("equip/mask")))
    mask->sprite(engine::resources::Load<engine::Sprite>("Atlas/UI/Gacha/Cards/" + q + "_3"));
  SetNameGradient(name, piece.Quality);
  // Card objects are used again from draw to draw, so glows left from an earlier one are put out
  // here before SetCardEff lights the ones that apply.
  for (const char* fx : {"card_Fx_Front/SSR", "card_Fx_Front/SR", "card_Fx_Back/SSR", "card_Fx_Back/SR"})
    ShowAt(cardRoot->Find(fx), false);
}

// Finds the card by its place among its siblings, which must match its index in displayList; a
// place outside the list is ignored. Quality 4 lights the SSR pair, quality 3 the SR pair, and
// other qualities leave both dark.
void GachaProgress::SetCardEff(engine::RectTransform* rect) {
  if (!rect) return;
  const int index = rect->GetSiblingIndex();
  if (index < 0 || index >= static_cast<int>(displayList.size())) return;
  const int q = displayList[static_cast<size_t>(index)].first->Quality;
  ShowAt(rect->Find("card_Fx_Front/SSR"), q == 4);
  ShowAt(rect->Find("card_Fx_Back/SSR"), q == 4);
  ShowAt(rect->Find("card_Fx_Front/SR"), q == 3);
  ShowAt(rect->Find("card_Fx_Back/SR"), q == 3);
}

// The one place where the shown record reaches the panel, so code that changes the record calls
// this afterwards. The skip state is worked out anew even without a panel, because Tick compares
// against it. A text id of 0 means not set yet and leaves the text alone.
void GachaProgress::SyncPanel() {
  shown.skip = SkipActs();
  if (!panel) return;
  panel->SetActive(shown.panel);
  if (auto* skip = ButtonAt(At(*this, "Skip"))) skip->interactable(shown.skip);
  ShowAt(At(*this, "GachaAnimation"), shown.intro);
  ShowAt(At(*this, "SuitInfo"), shown.suitInfo);
  ShowAt(At(*this, "GachaResult"), shown.gachaResult);
  ShowAt(At(*this, "SkipAll"), shown.skipAll);
  ShowAt(At(*this, "GachaResult/OneGacha"), shown.oneGacha);
  ShowAt(At(*this, "GachaResult/TenGacha"), shown.tenGacha);
  if (auto* intro = TextAt(At(*this, "GachaAnimation/Text")); intro && shown.introText)
    intro->text(TextById(shown.introText));
  if (auto* again = TextAt(At(*this, "GachaResult/again/Text")); again && shown.againText)
    again->text(TextById(shown.againText));
  if (auto* upgrade = TextAt(At(*this, "GachaResult/Upgrade/Text"))) upgrade->text(TextById(kTextUpgrade));
  if (auto* diamonds = TextAt(At(*this, "GachaResult/Diamond/Text"))) diamonds->text(std::to_string(shown.diamonds));
  if (auto* tickets = TextAt(At(*this, "GachaResult/Ticket/Text"))) tickets->text(std::to_string(shown.tickets));
  if (auto* count = TextAt(At(*this, "GachaResult/Coupon/Text"))) count->text(shown.couponCount);
  if (auto* icon = ImageAt(At(*this, "GachaResult/Coupon/Icon")); icon && shown.couponIcon)
    icon->sprite(shown.couponIcon->IconSprite());
}

GachaProgress::~GachaProgress() {
  // Destroyed mid-draw (a return to login): the held popups and the time scale still come back.
  Listen(false);
  queue.clear();
  ReleaseHold();
  // By its own handle, never through the controller's object pointer: at the engine's stop either may be
  // freed already.
  engine::Object::Destroy(effectScene.get());
}

void GachaProgress::HoldPopups() {
  for (auto kind : kProgressHeldKinds) PopupMessageManager::SetShowInfoSwitch(kind, true);
}

// Opens the kinds without looking at holding_ and without touching the time scale or the guide;
// ReleaseHold is the one that settles a presentation.
void GachaProgress::ReleaseHeldKinds() {
  for (auto kind : kProgressHeldKinds) PopupMessageManager::SetShowInfoSwitch(kind, false);
}

// Puts the two colours at times 0 and 1 with no alpha keys. A text that is not a colour is logged,
// and its key is still used, so the gradient has two keys in either case.
engine::Gradient GachaProgress::BuildGradient(const std::string& first, const std::string& second) {
  auto key = [](const std::string& text, float time) {
    engine::GradientColorKey k;
    k.time = time;
    if (!engine::ParseHtmlColor(text, k.color)) Logger::LogError("BuildGradient: not a colour: " + text);
    return k;
  };
  return engine::Gradient({key(first, 0), key(second, 1)}, {});
}

// Reached from the summary's end, from Leave, from the destructor and from a draw with nothing to
// show. The flag is cleared before anything else, so a second call, even one made from the guide
// event's listener, does nothing. The guide is told only if the summary was reached; a draw left
// during its cards sends no trigger.
void GachaProgress::ReleaseHold() {
  if (!holding_) return;
  holding_ = false;
  for (auto kind : kProgressHeldKinds) PopupMessageManager::SetShowInfoSwitch(kind, false);
  engine::Time::timeScale(1);
  if (summaryBegan_) Messenger::DispatchEvent("MESSAGE_TRIGGER_GUIDE", std::string("GACHA_PROGRESS_FINISH"));
}

void GachaProgress::LoadAniEffect() {
  if (!effectController) {
    // A scene whose controller alone went is taken up again, so only one is ever made.
    engine::GameObject* scene = effectScene.get();
    if (!scene && effectPrefab) {
      // An existing scene is taken first, then a copy of the prefab, and only then a bare object.
      // The bare one is switched off before the controller is added and stays off until
      // ShowProgress turns it on.
      scene = engine::Instantiate(effectPrefab.get());
    } else if (!scene) {
      scene = engine::GameObject::Create("GachaEffect");
      scene->SetActive(false);
    }
    auto* controller = scene->GetComponent<GachaEffectController>();
    if (!controller) controller = scene->AddComponent<GachaEffectController>();
    effectController = engine::Ref<GachaEffectController>(controller);
    effectScene = engine::Ref<engine::GameObject>(scene);
    controller->camera = worldCamera;
  }
  // Entries left from a draw that was cut short would otherwise play ahead of the new cards.
  effectController->cardQueue.clear();
}

// Returns true once the steps are running, and false when no card could be made, in which case the
// hold is given back at once. The popup kinds must already be held by the caller: this records the
// hold but does not set the switches.
bool GachaProgress::ShowProgress() {
  // A presentation still running (a draw again from the summary) hands its hold to the new draw, which has
  // closed the same kinds again; only its guide trigger is still owed.
  if (holding_ && summaryBegan_) Messenger::DispatchEvent("MESSAGE_TRIGGER_GUIDE", std::string("GACHA_PROGRESS_FINISH"));
  // Cleared directly and not through ReleaseHold, which would open the popup kinds the new draw
  // has just closed.
  holding_ = false;
  queue.clear();
  displayList.clear();
  summaryBegan_ = false;
  holding_ = true;

  auto service = GachaService::gi();
  const auto* drawn = service && service->viewModel ? &service->viewModel->currentGacha : nullptr;
  // Counts what was drawn, not what can be shown. Ten results with one missing row give a count of
  // 10 and a list of 9, so the button for another draw still goes by the real size.
  drawCount_ = drawn ? static_cast<int>(drawn->size()) : 0;
  if (drawn) {
    for (const auto& result : *drawn) {
      auto equip = PieceEquipRow(result.item.nID);
      // Both rows are required, which keeps null pieces out of displayList; the later steps use
      // its pointers without checking them.
      if (!equip || !PieceItemRow(result.item.nID)) {
        Logger::LogError("GachaProgress: no outfit piece " + std::to_string(result.item.nID) + ", card left out");
        continue;
      }
      displayList.emplace_back(std::move(equip), result.isNew);
    }
  }
  if (displayList.empty()) {
    ReleaseHold();
    return false;
  }

  LoadAniEffect();
  // Shown afresh, so the dial is reset also when the scene is still up from the last draw.
  effectController->gameObject()->SetActive(false);
  effectController->gameObject()->SetActive(true);
  queue.push_back(std::make_unique<GachaStep_1>());
  for (const auto& [piece, isNew] : displayList) {
    // Skip mode drops cards already owned and below quality 3. An owned quality 2 card goes; a new
    // quality 2 card or an owned quality 3 card is still played.
    const bool skippable = !isNew && piece->Quality < 3;
    // The same number goes to the step and to the controller's entry. It must be unique because
    // one draw can hold the same piece twice, and the piece id could not tell the two apart.
    const int64_t serial = ++nextSerial_;
    queue.push_back(std::make_unique<GachaStep_2>(piece, skippable ? false : isNew, skippable, serial));
    effectController->cardQueue.push_back({PieceCGCount(piece->CGId), !isNew, serial});
  }
  bool showcase = false;
  // A second pass, so that the showcases follow all the cards instead of coming between them. Ten
  // cards with two new dresses give 1 + 10 + 2 + 1 = 14 steps.
  for (const auto& [piece, isNew] : displayList) {
    if (!isNew || piece->Position != kProgressDressPosition) continue;
    queue.push_back(std::make_unique<GachaStep_3>(piece->Id, piece->RoleId, PieceSuitName(*piece)));
    showcase = true;
  }
  effectController->isSkipMode = false;
  queue.push_back(std::make_unique<GachaStep_4>(displayList, !showcase));
  shown.panel = true;
  Listen(true);
  queue.front()->Enter(*this);
  SyncPanel();
  return true;
}

// Moves on by at most one step per call. The old head is erased before the next is entered,
// because Enter may call SyncPanel, and SkipActs judges by whatever stands at the front.
void GachaProgress::Tick() {
  if (queue.empty() || !queue.front()->Update()) {
    // A showcase's skip comes alive once its first seconds are over.
    if (SkipActs() != shown.skip) SyncPanel();
    return;
  }
  queue.front()->End();
  queue.erase(queue.begin());
  if (!queue.empty()) queue.front()->Enter(*this);
  SyncPanel();
}

// Tells whether the skip button does anything now: in a showcase after its minimum time, in a card
// step while neither skip mode nor the closing fade is on, and not at all in the intro, the
// summary or an empty queue.
bool GachaProgress::SkipActs() const {
  if (queue.empty()) return false;
  const IGachaState* head = queue.front().get();
  if (auto* showcase = dynamic_cast<const GachaStep_3*>(head)) return showcase->duration < 0;
  // Skip mode hurries the cards still to come: none comes once the last has finished.
  auto* card = dynamic_cast<const GachaStep_2*>(head);
  return card && !card->fadeLock && effectController && !effectController->isSkipMode;
}

// One button with two meanings: in a showcase it asks to go on, and in a card step it starts skip
// mode, which lasts for the rest of the draw.
void GachaProgress::Skip() {
  if (queue.empty()) return;
  auto* head = queue.front().get();
  if (dynamic_cast<GachaStep_1*>(head) || dynamic_cast<GachaStep_4*>(head)) return;
  if (auto* showcase = dynamic_cast<GachaStep_3*>(head)) {
    showcase->goNext = true;
    return;
  }
  if (!effectController || effectController->isSkipMode) return;
  Logger::Log("跳过模式");
  effectController->isSkipMode = true;
  auto& cards = effectController->cardQueue;
  // Starts at 1 so that the card now playing finishes. With A playing, B skippable and C new, the
  // queue A, B, C, summary becomes A, C, summary. The index stays put after an erase because the
  // next step has moved into that place.
  for (size_t i = 1; i < queue.size();) {
    if (!queue[i]->CanSkip()) {
      ++i;
      continue;
    }
    if (auto* card = dynamic_cast<GachaStep_2*>(queue[i].get())) {
      // The controller plays from its own list, so a card removed from the steps must go from here
      // too, or the two would fall out of step.
      std::erase_if(cards, [serial = card->serial](const GachaCardEntry& e) { return e.serial == serial; });
    }
    queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
  }
  SyncPanel();
}

// Drops every step but the summary and enters it directly; the dropped steps get no End call. The
// button for this is switched on by card steps and off by showcases and the summary.
void GachaProgress::SkipAll() {
  shown.skipAll = false;
  std::erase_if(queue, [](const auto& step) { return !dynamic_cast<GachaStep_4*>(step.get()); });
  if (!queue.empty()) queue.front()->Enter(*this);
  if (effectController) effectController->Kill();
  SyncPanel();
}

// The common way out for closing and for going to another page. If the summary has already run out
// its time, ReleaseHold finds nothing held and the guide is not triggered twice.
void GachaProgress::Leave() {
  queue.clear();
  if (effectController) effectController->Kill();
  ReleaseHold();
  shown.panel = false;
  Listen(false);
  SyncPanel();
}

void GachaProgress::Listen(bool on) {
  // ShowProgress asks for this on each draw, and a draw started from the summary comes without a
  // Leave between, so the check keeps the listeners from being added twice.
  if (on == listening_) return;
  listening_ = on;
  if (!on) {
    Messenger::ClearListener(this);
    return;
  }
  Messenger::AddEventListener(
      "ITEM_INFO_UPDATED", this,
      CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>>(
          [this](std::shared_ptr<Materials> oldM, std::shared_ptr<Materials> newM) { UpdateMaterials(oldM, newM); }));
  Messenger::AddEventListener("DIAMOND_UPDATE", this, CallBack<>([this] { UpdateDiamond(); }));
}

void GachaProgress::UpdateDiamond() {
  shown.diamonds = FrameJoins::Get().Diamond();
  SyncPanel();
}

// A null newM refreshes the tickets and the coupon of the pool on show; otherwise only the count
// belonging to the changed item is read again. Nothing is updated when no pool is on show.
void GachaProgress::UpdateMaterials(std::shared_ptr<Materials> oldM, std::shared_ptr<Materials> newM) {
  (void)oldM;
  auto service = GachaService::gi();
  const std::optional<int> shownPool = service && service->shownPool ? service->shownPool() : std::nullopt;
  const GaChaPool* pool = shownPool && service->viewModel ? service->viewModel->GetPool(*shownPool) : nullptr;
  if (!pool) return;
  auto table = GachaPoolInfoDB::gi();
  auto row = table ? table->GetDataById(pool->id) : nullptr;
  // A pool without an info row gets an empty coupon, whose null res makes the code below leave the
  // coupon's icon and count alone.
  const GachaCoupon coupon = row ? GachaCoupon(row->ExtraGet) : GachaCoupon();
  if (!newM) {
    shown.tickets = FrameJoins::Get().ItemNum(pool->itemId);
    if (coupon.res) {
      shown.couponIcon = coupon.res;
      shown.couponCount = coupon.GetItemCount();
    }
    SyncPanel();
    return;
  }
  if (newM->id == pool->itemId) shown.tickets = FrameJoins::Get().ItemNum(pool->itemId);
  if (coupon.res && newM->id == coupon.res->ItemId()) shown.couponCount = coupon.GetItemCount();
  SyncPanel();
}

void GachaProgress::Close() {
  Leave();
  if (screen.mainPage) screen.mainPage();
}

// Leaving comes first, so the popups, time scale and listeners are settled before the wardrobe
// opens. GoUpgrade keeps the same order.
void GachaProgress::GoChangeCloth() {
  Leave();
  if (screen.closeScreen) screen.closeScreen();
  if (screen.openWardrobe) screen.openWardrobe();
}

void GachaProgress::GoUpgrade() {
  Leave();
  if (screen.closeScreen) screen.closeScreen();
  if (screen.openWorkshop) screen.openWorkshop();
}

// Repeats the size of the last draw, 10 or 1, and does nothing if that draw held no results.
void GachaProgress::GachaAgain() {
  if (drawCount_ > 0 && screen.gacha) screen.gacha(DrewTen() ? 10 : 1);
}

void GachaProgress::BuyTicket() {
  if (screen.buyTicket) screen.buyTicket();
}

void GachaProgress::BuyDiamond() {
  if (screen.buyDiamond) screen.buyDiamond();
}

void GachaProgress::ShowItemDetail(int index) {
  // The index comes from the card that was pressed, so one outside the list is dropped before the
  // click sound plays.
  if (index < 0 || index >= static_cast<int>(displayList.size())) return;
  if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_ClickShort.ogg");
  if (screen.showPieceDetail) screen.showPieceDetail(displayList[index].first->Id);
}

}  // namespace varel::game
