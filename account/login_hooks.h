#pragma once
// What the login screens ask of the layers above the account: the popup queue's overlay and dialogs, the
// character-model stage, the voice-pack offer, the announcement and the ways into the game. The top
// installs them at start; an unset hook reads as that part being absent (a step with a callback goes on
// at once, nothing is shown).
#include <functional>
#include <string>

#include "core/callback.h"

namespace varel::game {

struct LoginHooks {
  // ---- the popup queue
  // The Default loading overlay, without a time-out.
  std::function<void(int priority, bool countDown)> wait;
  std::function<void(int priority)> stopWait;
  // A two-button confirmation at the head of the queue, once per kind; cancel does nothing.
  std::function<void(const std::string& text, CallBack<> confirm)> confirm;
  // A one-button notice at the head of the queue, once per kind.
  std::function<void(const std::string& text, CallBack<> ok)> notice;

  // ---- the loading chain's last stage and what follows it
  // The character-model stage: reports 0 to 100.
  std::function<void(CallBack<float> progression)> captureInit;
  // The voice-pack choice window, `closed` when it has closed.
  std::function<void(CallBack<> closed)> voiceOffer;

  // ---- into the game
  // Opens the home screen in the loaded "MainStage": locked (its login lock set and its buttons off) or not.
  std::function<void(bool locked)> openHome;
  // The home screen's lock cleared and its buttons on again.
  std::function<void()> unlockHome;
  // The main stage map at the highest normal chapter reached, with or without its loading overlay.
  std::function<void(bool withLoading)> enterStageMap;
  // The data of main stage 1, then its story (without jumping to its battle).
  std::function<void()> enterFirstStory;
  // Whether the tutorial asks to enter through the stage map.
  std::function<bool()> goToStageMapDirect;

  static LoginHooks& Get();
};

}  // namespace varel::game
