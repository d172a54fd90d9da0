// The story records as the asset reader sees them: every field under its stored name, enums by name or
// number, absent fields at their defaults.
#include "engine/reflect/register.h"
#include "game/story/graph/game_story.h"
#include "game/story/graph/story_types.h"

// Each pair ties a stored string to its constant outright, so the order of the pairs carries no
// numbers and can change freely. The string is what assets hold: renaming a constant in C++ is
// harmless as long as its string stays, while changing the string cuts off the assets that use it.
ENGINE_REGISTER_ENUM(varel::game::StoryActionType,
                     {{"None", varel::game::StoryActionType::None},
                      {"Dialog", varel::game::StoryActionType::Dialog},
                      {"ClickChoice", varel::game::StoryActionType::ClickChoice},
                      {"VoiceAside", varel::game::StoryActionType::VoiceAside},
                      {"Event", varel::game::StoryActionType::Event},
                      {"Condition", varel::game::StoryActionType::Condition},
                      {"MiniGame", varel::game::StoryActionType::MiniGame}});
ENGINE_REGISTER_ENUM(varel::game::StoryRelationType, {{"Mutual", varel::game::StoryRelationType::Mutual},
                                                      {"And", varel::game::StoryRelationType::And},
                                                      {"Or", varel::game::StoryRelationType::Or}});
// SpeechQTE is a name here and in ConditionType as well. The two are separate enums with their own
// constants, so a name has a meaning only together with the enum it is read for.
ENGINE_REGISTER_ENUM(
    varel::game::StoryActionEventType,
    {{"None", varel::game::StoryActionEventType::None},
     {"AddExp", varel::game::StoryActionEventType::AddExp},
     {"AddLiking", varel::game::StoryActionEventType::AddLiking},
     {"AddReputation", varel::game::StoryActionEventType::AddReputation},
     {"AddInfo", varel::game::StoryActionEventType::AddInfo},
     {"AddTemp", varel::game::StoryActionEventType::AddTemp},
     {"ShowByOtherChoice", varel::game::StoryActionEventType::ShowByOtherChoice},
     {"SetOtherChoice", varel::game::StoryActionEventType::SetOtherChoice},
     {"JumpToOtherSystemFromThis", varel::game::StoryActionEventType::JumpToOtherSystemFromThis},
     {"JumpToThisFromOtherSystem", varel::game::StoryActionEventType::JumpToThisFromOtherSystem},
     {"ChangeBackground", varel::game::StoryActionEventType::ChangeBackground},
     {"ChangeBGM", varel::game::StoryActionEventType::ChangeBGM},
     {"AddSingleReward", varel::game::StoryActionEventType::AddSingleReward},
     {"AddBoxReward", varel::game::StoryActionEventType::AddBoxReward},
     {"ChangeClothing", varel::game::StoryActionEventType::ChangeClothing},
     {"CanChangeFreeClothing", varel::game::StoryActionEventType::CanChangeFreeClothing},
     {"SendGift", varel::game::StoryActionEventType::SendGift},
     {"GetResource", varel::game::StoryActionEventType::GetResource},
     {"StoryFailed", varel::game::StoryActionEventType::StoryFailed},
     {"ImageMessage", varel::game::StoryActionEventType::ImageMessage},
     {"EnterVCR", varel::game::StoryActionEventType::EnterVCR},
     {"SpeechQTE", varel::game::StoryActionEventType::SpeechQTE},
     {"WordScreen", varel::game::StoryActionEventType::WordScreen}});
// SpeechGrade and SpeechDressTag are constants here and also the names of enums nested in
// StoryConditionInfo. The constant names a kind of condition; the nested enum lists the outcomes,
// which is why those are registered further down with their full scope.
ENGINE_REGISTER_ENUM(varel::game::ConditionType,
                     {{"None", varel::game::ConditionType::None},
                      {"LikeGrade", varel::game::ConditionType::LikeGrade},
                      {"MiniGameGrade", varel::game::ConditionType::MiniGameGrade},
                      {"StoryChoice", varel::game::ConditionType::StoryChoice},
                      {"StoryParameters", varel::game::ConditionType::StoryParameters},
                      {"StoryParametersMax", varel::game::ConditionType::StoryParametersMax},
                      {"Stage", varel::game::ConditionType::Stage},
                      {"SpeechGrade", varel::game::ConditionType::SpeechGrade},
                      {"SpeechDressTag", varel::game::ConditionType::SpeechDressTag},
                      {"SpeechQTE", varel::game::ConditionType::SpeechQTE}});
// LeftTofRight is spelled alike in the constant and in the string; the string has to stay as it is
// for assets that store it. None stands in the middle of the list, so do not take the first entry
// for the neutral one.
ENGINE_REGISTER_ENUM(varel::game::ChangeBgType,
                     {{"Fade", varel::game::ChangeBgType::Fade},
                      {"LeftToMiddle", varel::game::ChangeBgType::LeftToMiddle},
                      {"LeftTofRight", varel::game::ChangeBgType::LeftTofRight},
                      {"RightToLeft", varel::game::ChangeBgType::RightToLeft},
                      {"BottomToTop", varel::game::ChangeBgType::BottomToTop},
                      {"TopToBottom", varel::game::ChangeBgType::TopToBottom},
                      {"None", varel::game::ChangeBgType::None},
                      {"Switch", varel::game::ChangeBgType::Switch},
                      {"VrLight", varel::game::ChangeBgType::VrLight},
                      {"VrLightLeak", varel::game::ChangeBgType::VrLightLeak},
                      {"VrSphereDim", varel::game::ChangeBgType::VrSphereDim},
                      {"VrColorLeak", varel::game::ChangeBgType::VrColorLeak},
                      {"CrossDissolve", varel::game::ChangeBgType::CrossDissolve},
                      {"OverlayDissolve", varel::game::ChangeBgType::OverlayDissolve},
                      {"Blink", varel::game::ChangeBgType::Blink},
                      {"TV", varel::game::ChangeBgType::TV}});
ENGINE_REGISTER_ENUM(varel::game::ActorFadeType, {{"None", varel::game::ActorFadeType::None},
                                                  {"FadeOut", varel::game::ActorFadeType::FadeOut},
                                                  {"FadeIn", varel::game::ActorFadeType::FadeIn},
                                                  {"AllFade", varel::game::ActorFadeType::AllFade}});
ENGINE_REGISTER_ENUM(varel::game::MouthVoiceType, {{"Normal", varel::game::MouthVoiceType::Normal},
                                                   {"Smile", varel::game::MouthVoiceType::Smile},
                                                   {"Sad", varel::game::MouthVoiceType::Sad},
                                                   {"None", varel::game::MouthVoiceType::None},
                                                   {"NoPara", varel::game::MouthVoiceType::NoPara}});
ENGINE_REGISTER_ENUM(varel::game::WindowViewType,
                     {{"None", varel::game::WindowViewType::None},
                      {"WeChatView", varel::game::WindowViewType::WeChatView},
                      {"MiniGameClothChangeView", varel::game::WindowViewType::MiniGameClothChangeView},
                      {"TailorView", varel::game::WindowViewType::TailorView},
                      {"ClothingView", varel::game::WindowViewType::ClothingView},
                      {"UISoundCall", varel::game::WindowViewType::UISoundCall},
                      {"FishGame", varel::game::WindowViewType::FishGame},
                      {"BattleView", varel::game::WindowViewType::BattleView},
                      {"MiniGameSpeech", varel::game::WindowViewType::MiniGameSpeech}});
ENGINE_REGISTER_ENUM(varel::game::StoryEffectLayer,
                     {{"Low", varel::game::StoryEffectLayer::Low},
                      {"Middle", varel::game::StoryEffectLayer::Middle},
                      {"High", varel::game::StoryEffectLayer::High},
                      {"AbovePeople", varel::game::StoryEffectLayer::AbovePeople}});
// None is a working type, not an absent lock: StoryChoiceUnlock checks clothing for it. Its number
// matters too, since JugeUnlocked returns a plain 0 for "no typed lock" and LockTip casts that
// back and compares it with LockType, which works with None at 0.
ENGINE_REGISTER_ENUM(varel::game::StoryUnlockType, {{"None", varel::game::StoryUnlockType::None},
                                                    {"NodeID", varel::game::StoryUnlockType::NodeID},
                                                    {"LikeValue", varel::game::StoryUnlockType::LikeValue},
                                                    {"Wiki", varel::game::StoryUnlockType::Wiki}});
// None is the single name known here, so an asset can give no other value by name.
ENGINE_REGISTER_ENUM(varel::game::LockConditionType, {{"None", varel::game::LockConditionType::None}});
ENGINE_REGISTER_ENUM(varel::game::ActorType, {{"None", varel::game::ActorType::None},
                                              {"MainActor", varel::game::ActorType::MainActor},
                                              {"MainActorMan", varel::game::ActorType::MainActorMan},
                                              {"NPC", varel::game::ActorType::NPC},
                                              {"MainActorCopy", varel::game::ActorType::MainActorCopy}});
// Each name, none included, is also the name of a field in the four per-language records below. A
// language added here has no place for its text, clip path, recording path or gain until those
// records get a field for it too.
ENGINE_REGISTER_ENUM(varel::game::LanguageType, {{"zh", varel::game::LanguageType::zh},
                                                 {"cht", varel::game::LanguageType::cht},
                                                 {"en", varel::game::LanguageType::en},
                                                 {"jp", varel::game::LanguageType::jp},
                                                 {"kor", varel::game::LanguageType::kor},
                                                 {"none", varel::game::LanguageType::none}});
ENGINE_REGISTER_ENUM(varel::game::WechatItem, {{"Voice", varel::game::WechatItem::Voice},
                                               {"OfficialAccount", varel::game::WechatItem::OfficialAccount},
                                               {"Message", varel::game::WechatItem::Message}});
// The nested enums are registered one by one under their full scope; registering
// StoryConditionInfo itself further down adds its fields, not these names.
ENGINE_REGISTER_ENUM(varel::game::StoryConditionInfo::SpeechGrade,
                     {{"fail", varel::game::StoryConditionInfo::SpeechGrade::fail},
                      {"success", varel::game::StoryConditionInfo::SpeechGrade::success},
                      {"perfect", varel::game::StoryConditionInfo::SpeechGrade::perfect}});
ENGINE_REGISTER_ENUM(varel::game::StoryConditionInfo::SpeechDressTag,
                     {{"AllBest_NoBanned", varel::game::StoryConditionInfo::SpeechDressTag::AllBest_NoBanned},
                      {"HasBanned", varel::game::StoryConditionInfo::SpeechDressTag::HasBanned},
                      {"Other", varel::game::StoryConditionInfo::SpeechDressTag::Other}});
// The words differ from SpeechGrade although both lists have three outcomes: the middle one is win
// here and success there, and the last is prerfect here and perfect there. A name copied from one
// to the other finds no match.
ENGINE_REGISTER_ENUM(varel::game::StoryConditionInfo::SpeechQTEResult,
                     {{"fail", varel::game::StoryConditionInfo::SpeechQTEResult::fail},
                      {"win", varel::game::StoryConditionInfo::SpeechQTEResult::win},
                      {"prerfect", varel::game::StoryConditionInfo::SpeechQTEResult::prerfect}});
// The numbers start at 1, as in the Story table's Type column, so a stored 3 is Message and 0 has
// no name.
ENGINE_REGISTER_ENUM(varel::game::StoryType, {{"Main", varel::game::StoryType::Main},
                                              {"Data", varel::game::StoryType::Data},
                                              {"Message", varel::game::StoryType::Message},
                                              {"Voice", varel::game::StoryType::Voice},
                                              {"Speech", varel::game::StoryType::Speech},
                                              {"CommonStory", varel::game::StoryType::CommonStory}});

// Each language is a field of its own, and reading fills in just what the asset holds. A record
// that stores zh alone leaves cht at its default, even though a store build other than Native has
// cht as its text language.
ENGINE_REGISTER(varel::game::LocationStrInfo, void) {
  using R = varel::game::LocationStrInfo;
  t.Field("type", &R::type);
  t.Field("none", &R::none);
  t.Field("zh", &R::zh);
  t.Field("cht", &R::cht);
  t.Field("en", &R::en);
  t.Field("jp", &R::jp);
  t.Field("kor", &R::kor);
}
// The names repeat those of LocationStrInfo, but the members belong to another struct. A
// registration covers one type, so a change to the language fields has to be made in each of these
// records.
ENGINE_REGISTER(varel::game::LocationClipPathInfo, void) {
  using R = varel::game::LocationClipPathInfo;
  t.Field("type", &R::type);
  t.Field("none", &R::none);
  t.Field("zh", &R::zh);
  t.Field("cht", &R::cht);
  t.Field("en", &R::en);
  t.Field("jp", &R::jp);
  t.Field("kor", &R::kor);
}
ENGINE_REGISTER(varel::game::LocationRecordingPathInfo, void) {
  using R = varel::game::LocationRecordingPathInfo;
  t.Field("type", &R::type);
  t.Field("none", &R::none);
  t.Field("zh", &R::zh);
  t.Field("cht", &R::cht);
  t.Field("en", &R::en);
  t.Field("jp", &R::jp);
  t.Field("kor", &R::kor);
}
// Gain is kept per language under the same names as the texts and paths, so one actor can have a
// different gain for each voice language.
ENGINE_REGISTER(varel::game::ActorLocationGain, void) {
  using R = varel::game::ActorLocationGain;
  t.Field("type", &R::type);
  t.Field("none", &R::none);
  t.Field("zh", &R::zh);
  t.Field("cht", &R::cht);
  t.Field("en", &R::en);
  t.Field("jp", &R::jp);
  t.Field("kor", &R::kor);
}
ENGINE_REGISTER(varel::game::Actor, void) {
  using R = varel::game::Actor;
  // acttorID, like postion below and wordScreenPreabPath in StoryActionEvent, is the stored name
  // letter for letter. With the string altered, existing assets would seem to lack the field and
  // it would silently stay at its default.
  t.Field("acttorID", &R::acttorID);
  t.Field("name", &R::name);
  t.Field("actorType", &R::actorType);
  t.Field("actorName", &R::actorName);
  t.Field("locationActorName", &R::locationActorName);
  t.Field("modelPath", &R::modelPath);
  t.Field("postion", &R::postion);
  t.Field("scale", &R::scale);
  t.Field("animatorPath", &R::animatorPath);
  t.Field("mouthOpenPara", &R::mouthOpenPara);
  t.Field("locationGain", &R::locationGain);
  t.Field("smoothing", &R::smoothing);
  t.Field("sendMouthVoiceType", &R::sendMouthVoiceType);
}
// The one field makes the list a level of its own in the asset: the entries sit under "actors",
// not directly in the record.
ENGINE_REGISTER(varel::game::StoryActors, void) {
  using R = varel::game::StoryActors;
  t.Field("actors", &R::actors);
}
ENGINE_REGISTER(varel::game::StoryDialog, void) {
  using R = varel::game::StoryDialog;
  t.Field("locationDialog", &R::locationDialog);
  t.Field("clipPath", &R::clipPath);
  t.Field("locationClipPathInfo", &R::locationClipPathInfo);
  t.Field("showRate", &R::showRate);
}
// The type decides which fields the checks read. NodeID reads needUnlockID and Wiki reads wikiID.
// LikeValue reads roleID as a character and needLikeValue as a favorability level; None reads
// roleID as a clothing item and needLikeValue as a star. So roleID 12 with needLikeValue 3 means
// character 12 at level 3 in one case and item 12 at star 3 in the other.
ENGINE_REGISTER(varel::game::StoryChoiceUnlock, void) {
  using R = varel::game::StoryChoiceUnlock;
  t.Field("storyUnlockType", &R::storyUnlockType);
  t.Field("needUnlockID", &R::needUnlockID);
  t.Field("needLikeValue", &R::needLikeValue);
  t.Field("roleID", &R::roleID);
  t.Field("wikiID", &R::wikiID);
}
// ConfigureUnlock and engagementChoiceModel, which UnLocked and NeedUnLock also look at, are not
// registered. An asset therefore cannot set them: they keep their defaults until code changes
// them.
ENGINE_REGISTER(varel::game::StoryChoice, void) {
  using R = varel::game::StoryChoice;
  t.Field("nextActionID", &R::nextActionID);
  t.Field("locationChoiceText", &R::locationChoiceText);
  t.Field("locationFullText", &R::locationFullText);
  // The stored order shows in the game: when a LikeValue entry and a Wiki entry are both closed,
  // the one listed first supplies the tip. It has no effect on whether the choice is open, as
  // every entry must pass.
  t.Field("storyChoiceUnlock", &R::storyChoiceUnlock);
  // This is the choice's own field. The checks behind UnLocked read the needUnlockID of the
  // entries in storyChoiceUnlock instead.
  t.Field("needUnlockID", &R::needUnlockID);
  t.Field("locationChoiceDes", &R::locationChoiceDes);
}
ENGINE_REGISTER(varel::game::ChoiceLockCondition, void) {
  using R = varel::game::ChoiceLockCondition;
  t.Field("actionID", &R::actionID);
  t.Field("index", &R::index);
  t.Field("nodeOnlyID", &R::nodeOnlyID);
}
ENGINE_REGISTER(varel::game::SendGiftRoleFeel, void) {
  using R = varel::game::SendGiftRoleFeel;
  t.Field("tip", &R::tip);
  t.Field("clipPath", &R::clipPath);
}
ENGINE_REGISTER(varel::game::WordScreenText, void) {
  using R = varel::game::WordScreenText;
  t.Field("locationText", &R::locationText);
}
// One flat record serves every event type. Reading does not look at actionEventType: whatever
// fields the asset holds are filled in and the others keep their defaults, so a value found here
// does not show that the event type uses it.
ENGINE_REGISTER(varel::game::StoryActionEvent, void) {
  using R = varel::game::StoryActionEvent;
  t.Field("actionEventType", &R::actionEventType);
  t.Field("intValue", &R::intValue);
  t.Field("changeBgType", &R::changeBgType);
  t.Field("bgPath", &R::bgPath);
  t.Field("bgEffOpen", &R::bgEffOpen);
  t.Field("bgmPath", &R::bgmPath);
  t.Field("clothingActorID", &R::clothingActorID);
  t.Field("clothingID", &R::clothingID);
  t.Field("resource", &R::resource);
  t.Field("ShowGotAnim", &R::ShowGotAnim);
  t.Field("iconPath", &R::iconPath);
  t.Field("windowViewType", &R::windowViewType);
  t.Field("windowRoleID", &R::windowRoleID);
  t.Field("miniGameID", &R::miniGameID);
  t.Field("speechID", &R::speechID);
  t.Field("roleID", &R::roleID);
  t.Field("mainRoleId", &R::mainRoleId);
  t.Field("soundCallName", &R::soundCallName);
  t.Field("wechatItem", &R::wechatItem);
  t.Field("oaID", &R::oaID);
  t.Field("messageID", &R::messageID);
  t.Field("choiceLock", &R::choiceLock);
  t.Field("sendActorID", &R::sendActorID);
  t.Field("feels", &R::feels);
  t.Field("locationFailedTip", &R::locationFailedTip);
  t.Field("failedClipPath", &R::failedClipPath);
  t.Field("imageMessagePath", &R::imageMessagePath);
  t.Field("imageMessageRoleID", &R::imageMessageRoleID);
  t.Field("imageMessageWaitTime", &R::imageMessageWaitTime);
  t.Field("openVCR", &R::openVCR);
  t.Field("wordScreenPreabPath", &R::wordScreenPreabPath);
  t.Field("wordScreenTexts", &R::wordScreenTexts);
}
// Also a flat record: the fields of the different condition types lie side by side, and
// registration does not tie any of them to a value of type.
ENGINE_REGISTER(varel::game::StoryConditionInfo, void) {
  using R = varel::game::StoryConditionInfo;
  t.Field("type", &R::type);
  t.Field("actorID", &R::actorID);
  t.Field("likeDegree", &R::likeDegree);
  t.Field("speechId", &R::speechId);
  t.Field("speechGrade", &R::speechGrade);
  t.Field("speechRandomRatio", &R::speechRandomRatio);
  // Differs from speechId above by the leading underscore alone. They are two members with two
  // stored names, and filling one leaves the other untouched.
  t.Field("_speechId", &R::_speechId);
  t.Field("speechDressTag", &R::speechDressTag);
  t.Field("speechQTENodeId", &R::speechQTENodeId);
  t.Field("speechQTEResult", &R::speechQTEResult);
  t.Field("nodeOnlyID", &R::nodeOnlyID);
  t.Field("storyParameterIndex", &R::storyParameterIndex);
  t.Field("storyParameters", &R::storyParameters);
  t.Field("storyParameterMaxIndex", &R::storyParameterMaxIndex);
  t.Field("stageID", &R::stageID);
}
ENGINE_REGISTER(varel::game::StoryParameter, void) {
  using R = varel::game::StoryParameter;
  t.Field("name", &R::name);
  t.Field("value", &R::value);
  t.Field("delta", &R::delta);
}
ENGINE_REGISTER(varel::game::StoryEffect, void) {
  using R = varel::game::StoryEffect;
  t.Field("storyEffectStartDialogIndex", &R::storyEffectStartDialogIndex);
  t.Field("storyEffectPath", &R::storyEffectPath);
  t.Field("isShowStoryEffect", &R::isShowStoryEffect);
  t.Field("storyEffectLayer", &R::storyEffectLayer);
  t.Field("setHdValue", &R::setHdValue);
  t.Field("hdValue", &R::hdValue);
}
// Mirrors the first three fields of StoryEffect, but the stored names carry the soundEffect
// wording, so an entry copied from one list to the other would match no field.
ENGINE_REGISTER(varel::game::SoundEffect, void) {
  using R = varel::game::SoundEffect;
  t.Field("soundEffectStartDialogIndex", &R::soundEffectStartDialogIndex);
  t.Field("soundEffectPath", &R::soundEffectPath);
  t.Field("isShowSoundEffect", &R::isShowSoundEffect);
}
// Dialogs, choices, events and conditions are all registered on this one record whatever its
// actionType, so an action can carry data of several kinds at once, and code should check
// actionType before relying on a list.
ENGINE_REGISTER(varel::game::StoryActionData, void) {
  using R = varel::game::StoryActionData;
  t.Field("rect", &R::rect);
  t.Field("constrect", &R::constrect);
  // Not the same number as actionID: nodeMark is the unique id across all stories, actionID the
  // one used inside a graph. An entry of StoryNodeOnlyName with nodeOnlyID 40 and nodeID 7 belongs
  // to the action whose nodeMark is 40 and whose actionID is 7.
  t.Field("nodeMark", &R::nodeMark);
  t.Field("actionType", &R::actionType);
  t.Field("advanceIDs", &R::advanceIDs);
  // The order counts, because WalkFirstBranches takes the first entry: {5, 9} goes on to action 5
  // and leaves 9 aside, and {0, 9} stops there, with 0 reported as unknown if the caller listens.
  // An empty list is the normal end of a script.
  t.Field("nextIDs", &R::nextIDs);
  // Has to be unique within its graph: WalkScript remembers visited actions by this id, so a
  // second action with the same id would pass for a loop and end the walk. It also must not be 0,
  // which a step returns to stop.
  t.Field("actionID", &R::actionID);
  t.Field("mutuallyNodes", &R::mutuallyNodes);
  t.Field("storyParameterDelta", &R::storyParameterDelta);
  t.Field("locationRecordingPath", &R::locationRecordingPath);
  t.Field("dialogRecordingPath", &R::dialogRecordingPath);
  t.Field("dialogs", &R::dialogs);
  t.Field("actorID", &R::actorID);
  t.Field("locationShowName", &R::locationShowName);
  t.Field("actorFadeRate", &R::actorFadeRate);
  t.Field("actorFade", &R::actorFade);
  t.Field("mouthVoiceType", &R::mouthVoiceType);
  t.Field("actorPositionEffect", &R::actorPositionEffect);
  t.Field("actorScaleEffect", &R::actorScaleEffect);
  t.Field("skeletonGraphicPath", &R::skeletonGraphicPath);
  t.Field("isHideSpineAnimation", &R::isHideSpineAnimation);
  t.Field("isShake", &R::isShake);
  t.Field("isCameraShake", &R::isCameraShake);
  t.Field("bgInitPosition", &R::bgInitPosition);
  t.Field("bgPositionEffect", &R::bgPositionEffect);
  t.Field("storyEffects", &R::storyEffects);
  t.Field("soundEffects", &R::soundEffects);
  t.Field("selectTime", &R::selectTime);
  t.Field("isKeyChoice", &R::isKeyChoice);
  t.Field("choices", &R::choices);
  t.Field("locationChoiceTip", &R::locationChoiceTip);
  t.Field("storyActionEvents", &R::storyActionEvents);
  t.Field("storyParameters", &R::storyParameters);
  t.Field("conditionRelationType", &R::conditionRelationType);
  t.Field("conditions", &R::conditions);
}
// The graph carries its own resPath and resName next to its actions. The walk's warning about a
// repeated action prints this resName, so it is the name to search for when a script loops.
ENGINE_REGISTER(varel::game::StoryActions, void) {
  using R = varel::game::StoryActions;
  t.Field("resPath", &R::resPath);
  t.Field("resName", &R::resName);
  t.Field("actionDatas", &R::actionDatas);
}
// An index entry names a graph without containing it. With resPath "Resources/StoryData/Main" and
// resName "Ch1", resourcesPath gives "StoryData/Main/Ch1.asset", so resName must hold no
// extension.
ENGINE_REGISTER(varel::game::GameStoryActions, void) {
  using R = varel::game::GameStoryActions;
  t.Field("resName", &R::resName);
  t.Field("resPath", &R::resPath);
}
ENGINE_REGISTER(varel::game::GameStory, void) {
  using R = varel::game::GameStory;
  // Matters in builds that are not store builds; a store build settles the text language by its
  // own rule and does not consult this value.
  t.Field("locationType", &R::locationType);
  // Shares its name with the list in StoryActions but holds GameStoryActions entries, two strings
  // each. Reading the index therefore loads no graph; that happens when storyActions is called on
  // an entry.
  t.Field("actionDatas", &R::actionDatas);
}
