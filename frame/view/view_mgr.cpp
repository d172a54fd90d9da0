/*
 * Makes, shows, finds and closes screens, keyed by name in `views`. Showing by name goes through
 * Refused, CreateView and GetUIPrefab to the Transform overload, which activates the object, binds
 * its controller and passes the data on. Closing calls CloseCompleted, raises VIEW_CLOSE, then
 * hides or destroys the object as `unDestroys` decides. Both paths run hooks and listeners that
 * may destroy the screen, so they hold it by a Ref and test that before going on. HolderSetter
 * hands over the layers of a scene; without a uiRoot CreateView makes nothing.
 */
#include "frame/view/view_mgr.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/base/ordered_map.h"
#include "engine/loop/loop.h"
#include "engine/loop/wall_clock.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "frame/frame_resets.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/facade.h"
#include "frame/view/opening.h"
#include "frame/view/view_map.h"
#include "resources/resource_manager.h"

namespace varel::game {
namespace {

using ObjectMap = engine::OrderedMap<std::string, engine::Ref<engine::GameObject>>;

// Templates loaded ahead, the registry, the keep map and the single map, all by screen name.
ObjectMap prefabs;
// A second instance of a name takes the entry over; while the first is still enabled, `present`
// goes on listing it.
ObjectMap views;
// A name in here makes CloseHandler hide the screen instead of destroying it.
ObjectMap unDestroys;
// A name in here lets CreateView hand back the registered object without asking GetUIPrefab.
ObjectMap singles;
// Enabled screens by the name they had then, in the order they came (a name may be shared). Kept across
// scene changes: screens kept across them stay enabled.
std::unordered_map<std::string, std::vector<engine::Ref<engine::GameObject>>> present;
// The screen an entrance has claimed the opening for, and until when (wall seconds); none when empty.
struct Claim {
  std::string view;
  // Compared with engine::WallSeconds(): a claim made at 100 with a hold of 10 lapses once the
  // clock reads 110.
  double until = 0;
};
Claim opening;

// AllClear leaves `present`, the template path and the autoDestroy flag as they are, so a full
// reset sets them itself.
const auto kResetViewMgr = [] {
  ViewMgr::AllClear();
  present.clear();
  opening = {};
  ViewMgr::MVCPath = "Prefabs/UI/MVCUI/";
  ViewMgr::autoDestroy = true;
};

// Null both for an unknown name and for an entry whose object has been destroyed, since an entry
// can outlive its object.
engine::GameObject* Registered(const std::string& name) {
  const auto* entry = views.Find(name);
  return entry ? entry->get() : nullptr;
}

// An entry that no longer names this object (a newer instance took the name) is left alone.
void EraseIfOwned(ObjectMap& map, const std::string& name, const engine::GameObject* go) {
  // A dead entry goes whoever owned it. If two instances share a name and the second registered
  // last, destroying the first finds the second here and leaves it.
  const auto* entry = map.Find(name);
  if (entry && (!entry->get() || entry->get() == go)) map.Erase(name);
}

// The screens the layers keep for themselves, shown under and over every other: never another's leftovers.
bool LayersOwn(const std::string& name) {
  // CoveredBy and CloseViewsUnder both pass these by, so they neither cover a screen nor get
  // closed as leftovers.
  return name == "MainVitalityView" || name == "PopupView" || name == "UIItemView";
}

// The overlays laid over whatever screen is shown while they run, by design: the tutorial's mask, the screen
// wipe and an incoming call, which rings over whatever the player is on. A screen under them has not been left.
bool OverEveryScreen(const std::string& name) {
  // Asked by CoveredBy alone: CloseViewsUnder does close one of these when it is drawn under the
  // new top screen.
  return name == ViewMap::PlayerGuideView || name == ViewMap::ChangeUIEffectView || name == ViewMap::UISoundCall;
}

// The screens that belong to one scene, and that scene.
struct SceneOwn {
  const char* view;
  const char* scene;
};
// A screen without a row here may open in any scene; OpensHere takes the first row that names the
// screen.
constexpr SceneOwn kSceneOwn[] = {
    {"MainView", SceneMgr::MAIN_STAGE},
    {"StageMapView", SceneMgr::MAIN_STAGE},
};

// Said once per refusal: a caller asked for another scene's screen, or for one while the scene is being left
// (an answer that comes in as the player goes on: the screen would go with the scene, or find no root).
bool Refused(const std::string& view) {
  // Asked first, so that while a scene is being left even a screen tied to no scene is turned
  // down.
  if (SceneTransition::Leaving()) {
    engine::console::Log("ViewMgr: " + view + " is not shown: scene " + SceneTransition::sceneName() +
                         " is being entered");
    return true;
  }
  if (ViewMgr::OpensHere(view)) return false;
  engine::console::Warning("ViewMgr: " + view + " is not opened in scene " + SceneTransition::sceneName() +
                           ": it belongs to another scene");
  return true;
}

// The sorting order the object draws in: that of the nearest canvas over it (itself included) that sorts on
// its own (a nested one with overrideSorting, or the root's).
int SortingOf(const engine::GameObject* go) {
  // A nested canvas without overrideSorting is passed over and the walk goes on upwards; the
  // root's canvas counts either way.
  for (const engine::Transform* t = go->transform(); t; t = t->parent())
    if (auto* canvas = t->gameObject()->GetComponent<engine::Canvas>(); canvas && (canvas->overrideSorting() || !t->parent()))
      return canvas->sortingOrder();
  // Reached when neither the root nor anything on the way up has a canvas that counts.
  return 0;
}

// The highest sorting order anything in the object draws in: a part on a canvas of its own may draw over
// screens that hide the rest.
int TopSortingIn(const engine::GameObject* go) {
  // With a screen sorting at 5 and one part of it on an overriding canvas at 20, SortingOf gives 5
  // and this gives 20, so DrawnUnder does not call the screen hidden by another at 10.
  int top = SortingOf(go);
  for (engine::Canvas* canvas : go->GetComponentsInChildren<engine::Canvas>())
    if (canvas->overrideSorting()) top = std::max(top, canvas->sortingOrder());
  return top;
}

// The object's place in the drawing order within one sorting order: its sibling indices from under its root
// down; a later place is drawn over an earlier one.
std::vector<int> DrawPlace(const engine::GameObject* go) {
  // The walk climbs, so the innermost index is collected first and the list has to be reversed:
  // child 0 of the root's child 2 is collected as {0, 2} and returned as {2, 0}. A root gives an
  // empty list.
  std::vector<int> place;
  for (const engine::Transform* t = go->transform(); t->parent(); t = t->parent()) place.push_back(t->GetSiblingIndex());
  std::reverse(place.begin(), place.end());
  return place;
}

}  // namespace

// ---- opening

bool ViewMgr::OpensHere(const std::string& view) {
  const std::string scene = SceneTransition::sceneName();
  // While the scene has no name, no screen is held to one.
  if (scene.empty()) return true;
  for (const SceneOwn& own : kSceneOwn)
    if (view == own.view) return scene == own.scene;
  return true;
}

engine::Component* ViewMgr::ShowView(const engine::TypeInfo& type, std::any data, engine::Transform* holder,
                                     ShowCallBack callBack) {
  engine::GameObject* go = ShowView(type.name(), std::move(data), holder, std::move(callBack));
  // Null means either that nothing was shown or that the shown object has no component of this
  // type.
  return go ? go->GetComponent(type) : nullptr;
}

engine::GameObject* ViewMgr::ShowView(const std::string& prefab, std::any data, engine::Transform* holder,
                                      ShowCallBack callBack) {
  // The Transform overload asks again for callers that come straight to it; asking here as well
  // keeps a refused screen from being created at all.
  if (Refused(prefab)) return nullptr;
  engine::GameObject* go = CreateView(prefab, holder);
  if (!go) return nullptr;
  return ShowView(go->transform(), std::move(data), std::move(callBack));
}

engine::GameObject* ViewMgr::ShowView(engine::Transform* view, std::any data, ShowCallBack callBack) {
  if (!engine::IsAlive(view)) return nullptr;
  engine::GameObject* go = view->gameObject();
  if (Refused(go->name())) return nullptr;
  // SetActive runs the screen's hooks, which may destroy it; the Ref then reads as null, where
  // `go` would dangle.
  engine::Ref<engine::GameObject> keep(go);
  // Among siblings of equal sorting order the last is drawn on top, the order that DrawnUnder
  // reads back through DrawPlace.
  view->SetAsLastSibling();
  go->SetActive(true);
  if (!keep) return nullptr;
  // An object shown by its Transform need not have passed through CreateView, so it is registered
  // here too.
  views.Set(go->name(), go);
  View* screen = go->GetComponent<View>();
  if (!screen) {
    if (callBack) callBack(go);
    return go;
  }
  if (auto facade = Facade::gi()) {
    // View::OnCreated asks for the controller as well; this covers a screen that was created while
    // there was no facade.
    if (!facade->GetController(screen)) facade->SetController(screen);
    if (auto controller = facade->GetController(screen)) controller->Set(screen, std::move(data));
  }
  if (keep) screen->CreateCompleted();
  // The claim ends only when the screen is up, so other entrances are turned away during the whole
  // show. If the screen is destroyed on the way, the claim stands until it is released or runs
  // out.
  if (keep && opening.view == keep->name()) opening = {};
  return keep.get();
}

engine::GameObject* ViewMgr::CreateView(const std::string& prefab, engine::Transform* holder) {
  if (!uiRoot) {
    engine::console::Error("UI Root is null.");
    return nullptr;
  }
  engine::GameObject* go = Registered(prefab);
  // Only a name marked single gets its registered object back directly; for the others GetUIPrefab
  // looks under the holder before it makes a copy.
  if (!(go && IsSingle(prefab))) go = GetUIPrefab(prefab, holder);
  if (!go) return nullptr;
  views.Set(prefab, go);
  // With autoDestroy off, as HolderSetter leaves it, every screen that comes through here is kept
  // when closed.
  if (!autoDestroy) unDestroys.Set(prefab, go);
  return go;
}

engine::GameObject* ViewMgr::GetUIPrefab(const std::string& prefabName, engine::Transform* holder) {
  // Failures inside are thrown, so that one handler logs the reason and returns null, which
  // CreateView and ShowView pass on.
  try {
    engine::Transform* parent = holder ? holder : vMidHolder.get();
    if (!parent) throw std::runtime_error("no holder for " + prefabName);
    // A holder may be given yet already destroyed. Its children are then not searched, and the
    // template's viewType picks the window or the middle layer further down.
    if (engine::IsAlive(parent)) {
      // This is how a kept screen comes back without a new copy: it is found by name and switched
      // on again. Only direct children of this one holder are looked at, so a screen kept in
      // another layer is not found.
      for (engine::Transform* child : parent->children()) {
        if (child->gameObject()->name() != prefabName) continue;
        engine::console::Log("local mvc ui.");
        child->gameObject()->SetActive(true);
        return child->gameObject();
      }
    }
    engine::GameObject* prefab = nullptr;
    // A template put in by Add2Prefabs spares the load; one destroyed since reads as null and is
    // loaded like any other.
    if (const auto* cached = prefabs.Find(prefabName)) prefab = cached->get();
    if (!prefab) {
      auto manager = ResourceManager::gi();
      if (!manager) throw std::runtime_error("no resource manager to load " + prefabName);
      prefab = manager->LoadResources<engine::GameObject>(MVCPath + prefabName + ".prefab");
    }
    if (!prefab) throw std::runtime_error("the template " + MVCPath + prefabName + ".prefab can't be loaded");
    // Checked on the template, so that an unfit one fails before a copy exists.
    View* templateView = prefab->GetComponent<View>();
    if (!templateView) throw std::runtime_error("the template " + prefabName + " has no View component");
    if (!engine::IsAlive(parent))
      parent = templateView->viewType == BaseView::ViewType::Window ? windowHolder.get() : vMidHolder.get();
    engine::GameObject* go = engine::Instantiate(prefab, parent, false);
    if (go) SetChild(go->transform());
    // A cached template serves one creation: the entry is dropped here, and the next creation
    // loads again unless Add2Prefabs is called in between. The template object itself is not
    // destroyed by this.
    UnloadResource(prefab);
    if (!go) {
      engine::console::Error("Get View is null.");
      return nullptr;
    }
    return go;
  } catch (const std::exception& e) {
    engine::console::Log(e.what());
    return nullptr;
  }
}

// Puts the copy at its holder's origin, unturned and unscaled, whatever placement the template
// carries.
void ViewMgr::SetChild(engine::Transform* child) {
  child->localPosition(engine::Vector3{0, 0, 0});
  child->localRotation(engine::Quaternion::identity());
  child->localScale(engine::Vector3{1, 1, 1});
}

// The way in for screens that are part of a scene: VControlBinder calls it, so they are registered
// and get CreateCompleted without a ShowView.
void ViewMgr::Add2Map(View* view) {
  if (!view) return;
  views.Set(view->name(), view->gameObject());
  view->CreateCompleted();
}

void ViewMgr::Add2Prefabs(engine::GameObject* prefab) {
  // Keyed by the object's own name, so GetUIPrefab finds the template only if that is the screen's
  // name.
  if (engine::IsAlive(prefab)) prefabs.Set(prefab->name(), prefab);
}

void ViewMgr::UnloadResource(engine::GameObject* o) {
  if (engine::IsAlive(o)) prefabs.Erase(o->name());
}

game::Alert* ViewMgr::Alert(const std::string& info, AlertType type, CallBack<> okCallBack, CallBack<> cancelCallBack) {
  game::Alert* alert = ShowView<game::Alert>(std::any(), infoHolder.get());
  // The text and callbacks arrive after the dialog is shown. A null result means that neither
  // callback was handed on.
  if (alert) alert->Set(info, type, std::move(okCallBack), std::move(cancelCallBack));
  return alert;
}

// ---- finding

engine::GameObject* ViewMgr::GetView(const std::string& viewName) {
  if (engine::GameObject* go = Registered(viewName)) return go;
  // Covers objects that were never registered, or whose entry has gone dead.
  return engine::GameObject::Find(viewName);
}

engine::GameObject* ViewMgr::GetShownView(const std::string& viewName) {
  if (engine::GameObject* go = Registered(viewName)) return go;
  auto it = present.find(viewName);
  if (it == present.end()) return nullptr;
  // The list is kept under the name a screen had when enabled, so each one is checked again for
  // being active and still so named.
  for (const auto& ref : it->second) {
    engine::GameObject* go = ref.get();
    if (go && go->activeInHierarchy() && go->name() == viewName) return go;
  }
  return nullptr;
}

void ViewMgr::NotePresent(View* view, bool on) {
  if (!view) return;
  engine::GameObject* go = view->gameObject();
  auto& list = present[go->name()];
  // Taking the object out first keeps it listed once however often it is enabled; dead entries go
  // in the same pass.
  std::erase_if(list, [go](const engine::Ref<engine::GameObject>& r) { return !r || r.get() == go; });
  if (on) list.emplace_back(go);
  // Also removes the empty entry that operator[] makes when a screen that was not listed is
  // switched off.
  if (list.empty()) present.erase(go->name());
}

// The key alone counts: a hidden screen, or an entry whose object is dead, still answers true.
bool ViewMgr::haveView(const std::string& view) { return views.Contains(view); }

bool ViewMgr::haveView(BaseView* view) { return view && haveView(view->name()); }

std::vector<engine::GameObject*> ViewMgr::GetAll(bool withExceptions) {
  std::vector<engine::GameObject*> all;
  for (const auto& [name, ref] : views) {
    engine::GameObject* go = ref.get();
    // activeSelf looks at the object's own switch, so a screen under an inactive parent is still
    // included.
    if (!go || !go->activeSelf()) continue;
    if (withExceptions && (name == "MainVitalityView" || name == "PopupView" || name == "UIItemView")) continue;
    all.push_back(go);
  }
  return all;
}

bool ViewMgr::ExistSameTexture(BaseView* view, const std::string& texture2d) {
  std::string own = view ? view->name() : std::string();
  for (const auto& [name, ref] : views) {
    engine::GameObject* go = ref.get();
    // The asker is left out by name. With a null view `own` is empty, so no named screen is left
    // out.
    if (name == own || !go || !go->activeSelf()) continue;
    if (auto* other = go->GetComponent<BaseView>())
      for (const std::string& texture : other->textures)
        if (texture == texture2d) return true;
  }
  return false;
}

// ---- closing

void ViewMgr::CloseView(const std::string& view) {
  // An unknown name is passed over in silence, while an entry whose object is dead is logged;
  // neither runs a hook.
  const auto* entry = views.Find(view);
  if (!entry) return;
  engine::GameObject* go = entry->get();
  if (!go) {
    engine::console::Error("view_obj = null");
    return;
  }
  _CloseView(view, go);
}

void ViewMgr::CloseView(engine::Transform* view) {
  if (!engine::IsAlive(view)) return;
  std::string name = view->gameObject()->name();
  // A registered name takes the full close. An object outside the registry gets CloseCompleted and
  // is hidden, with no VIEW_CLOSE and no destruction.
  if (views.Contains(name))
    CloseView(name);
  else
    _CloseView(view);
}

void ViewMgr::CloseView(engine::GameObject* view) {
  if (engine::IsAlive(view)) CloseView(view->transform());
}

void ViewMgr::_CloseView(engine::Transform* view) {
  engine::Ref<engine::GameObject> go(view->gameObject());
  if (auto* screen = go->GetComponent<BaseView>()) screen->CloseCompleted();
  if (go) go->SetActive(false);
}

void ViewMgr::_CloseView(const std::string& view, engine::GameObject* view_obj) {
  engine::Ref<engine::GameObject> go(view_obj);
  // CloseCompleted runs the screen's own code and may destroy it, so the Ref is asked before the
  // handler is called.
  if (auto* screen = view_obj->GetComponent<BaseView>()) screen->CloseCompleted();
  if (go) CloseHandler(view, go.get());
}

void ViewMgr::CloseHandler(const std::string& v_name, engine::GameObject* view) {
  engine::Ref<engine::GameObject> go(view);
  // Listeners get the object before it is hidden or destroyed here, and one of them may destroy
  // it, hence the check that follows.
  Messenger::DispatchEvent<engine::GameObject*>(Notif::VIEW_CLOSE, view);
  if (!go) return;
  if (unDestroys.Contains(v_name)) {
    go->SetActive(false);
    return;
  }
  // View::OnDestroyed unregisters a screen through Unload, but an object without a View has no
  // such hook, so its entry has to go here.
  EraseIfOwned(views, v_name, go.get());
  engine::Object::DestroyImmediate(go.get());
}

void ViewMgr::CloseAll(bool isExceptPopup) {
  // Closing can erase entries of `views`, so the loop goes by name and CloseView looks each one up
  // afresh; a name that has gone meanwhile is ignored.
  for (const std::string& name : views.Keys()) {
    if (name == "MainVitalityView") continue;
    if (isExceptPopup && name == "PopupView") continue;
    CloseView(name);
  }
}

void ViewMgr::ShowCovered(const std::string& viewName, bool showLoad, CallBack<> show, CallBack<> finish) {
  if (showLoad) {
    if (auto overlay = SceneTransition::gi()) {
      // The overlay shows the screen once its template is at hand; the wipe reveals after the overlay.
      overlay->ToView(viewName, std::move(show), std::move(finish));
      return;
    }
    engine::console::Warning("ShowViewWithEffect: no scene transition to show the loading mask for " + viewName);
  }
  // Without the overlay both callbacks still run, `show` first, so the caller's sequence is
  // completed.
  if (show) show();
  if (finish) finish();
}

// ---- one screen at a time

bool ViewMgr::ClaimOpening(const std::string& view, double holdSeconds) {
  // A live claim refuses every other, one for the same screen included: a second tap on an
  // entrance fails until the claim is released or its hold is over.
  if (OpeningUnderWay()) {
    engine::console::Log("ViewMgr: " + view + " waits: " + opening.view + " is opening");
    return false;
  }
  opening = {view, engine::WallSeconds() + holdSeconds};
  return true;
}

void ViewMgr::ReleaseOpening(const std::string& view) {
  // Only the claimed screen's name frees the claim, so a late release for an earlier screen leaves
  // a newer claim standing.
  if (opening.view == view) opening = {};
}

// Asking has an effect: the first call after the deadline logs the lapse and clears the claim.
bool ViewMgr::OpeningUnderWay() {
  if (opening.view.empty()) return false;
  if (engine::WallSeconds() < opening.until) return true;
  engine::console::Log("ViewMgr: the opening of " + opening.view + " was given up");
  opening = {};
  return false;
}

bool ViewMgr::DrawnUnder(const engine::GameObject* under, const engine::GameObject* over) {
  if (!engine::IsAlive(under) || !engine::IsAlive(over) || under == over) return false;
  const engine::Transform* a = under->transform();
  const engine::Transform* b = over->transform();
  // Under different roots, or where one object holds the other, the two are not compared and the
  // answer is false.
  if (a->root() != b->root() || a->IsChildOf(b) || b->IsChildOf(a)) return false;
  const int sorting = SortingOf(over);
  if (TopSortingIn(under) > sorting) return false;
  // Nothing in `under` sorts above `over` by now, so its own sorting is lower or equal. When
  // equal, the places decide index by index: {2, 0} comes before {2, 1} and is drawn under it.
  return SortingOf(under) < sorting || DrawPlace(under) < DrawPlace(over);
}

engine::GameObject* ViewMgr::CoveredBy(const engine::GameObject* screen) {
  if (!engine::IsAlive(screen) || !screen->activeInHierarchy()) return nullptr;
  // A part is covered with the screen that holds it; screens that screen opened into its own tree are its own.
  for (const engine::Transform* t = screen->transform(); t; t = t->parent())
    if (t->gameObject()->GetComponent<View>()) {
      screen = t->gameObject();
      break;
    }
  engine::GameObject* over = nullptr;
  for (const auto& [name, ref] : views) {
    engine::GameObject* go = ref.get();
    if (!go || !go->activeInHierarchy() || LayersOwn(name) || OverEveryScreen(name) || !go->GetComponent<View>())
      continue;
    // Each match replaces the one before, so with several covering screens the last in the map's
    // order is returned, which need not be the topmost.
    if (DrawnUnder(screen, go)) over = go;
  }
  return over;
}

// Lets the Opening template ask for the covering screen without its header including the view
// manager.
std::string detail::CoveringScreen(const engine::GameObject* part) {
  engine::GameObject* over = ViewMgr::CoveredBy(part);
  return over ? over->name() : std::string();
}

std::vector<std::string> ViewMgr::CloseViewsUnder(engine::GameObject* top) {
  std::vector<std::string> closed;
  if (!engine::IsAlive(top)) return closed;
  engine::Ref<engine::GameObject> keep(top);
  // Collected first and closed afterwards, because closing changes `views` and must not happen
  // while the map is being walked.
  std::vector<std::pair<std::string, engine::Ref<engine::GameObject>>> under;
  for (const auto& [name, ref] : views) {
    engine::GameObject* go = ref.get();
    if (!go || !go->activeInHierarchy() || LayersOwn(name) || !go->GetComponent<View>()) continue;
    if (DrawnUnder(go, top)) under.emplace_back(name, go);
  }
  for (auto& [name, ref] : under) {
    // Closing one screen may destroy `top` or a later entry; either ends the loop, and the names
    // closed so far are returned.
    if (!ref || !keep) break;
    engine::console::Log("ViewMgr: " + name + " was left open under " + keep->name() + ": closed");
    CloseView(name);
    closed.push_back(name);
  }
  return closed;
}

// ---- registry and flags

void ViewMgr::AddUndestroy(const std::string& view, engine::GameObject* go) { unDestroys.Set(view, go); }
void ViewMgr::RemoveUndestroy(const std::string& view) { unDestroys.Erase(view); }
// True for a name that was never seen as well, since only the keep map is asked.
bool ViewMgr::IsDestroy(const std::string& view) { return !unDestroys.Contains(view); }
// IsSingle asks for the name alone; the object is stored so that EraseIfOwned can drop the mark
// together with its owner.
void ViewMgr::AddSingle(const std::string& view, engine::GameObject* go) { singles.Set(view, go); }
void ViewMgr::RemoveSingle(const std::string& view) { singles.Erase(view); }
bool ViewMgr::IsSingle(const std::string& view) { return singles.Contains(view); }

// Called when a View is destroyed. Without it haveView would go on answering true for a screen
// that is gone.
void ViewMgr::Unload(View* view) {
  if (!view) return;
  std::string name = view->name();
  engine::GameObject* go = view->gameObject();
  EraseIfOwned(views, name, go);
  EraseIfOwned(unDestroys, name, go);
  EraseIfOwned(singles, name, go);
}

// Only forgets: no screen gets CloseCompleted, no VIEW_CLOSE goes out and no object is destroyed
// here.
void ViewMgr::AllClear() {
  uiRoot.reset();
  camera.reset();
  uiCamera.reset();
  viewHolder.reset();
  vTopHolder.reset();
  vMidHolder.reset();
  vBtmHolder.reset();
  oversizeMask.reset();
  battleHolder.reset();
  effectHolder.reset();
  topMask.reset();
  windowHolder.reset();
  tipsHolder.reset();
  infoHolder.reset();
  prefabs.Clear();
  views.Clear();
  unDestroys.Clear();
  singles.Clear();
  opening = {};
}

// ---- HolderSetter

void HolderSetter::OnCreated() { InitViewMgr(); }

void HolderSetter::InitViewMgr() {
  // An unset field leaves the manager's value alone, so a setter that knows only some of the
  // layers does not wipe the rest.
  auto hand = [](engine::Ref<engine::Transform>& to, const engine::Ref<engine::Transform>& from) {
    if (from) to = from;
  };
  hand(ViewMgr::uiRoot, uiRoot);
  if (engine::Transform* cam = viewCamera.get()) {
    ViewMgr::camera = cam;
    // Without such a child, or without a camera on it, uiCamera keeps its former value.
    if (engine::Transform* child = cam->Find("UICamera"))
      if (auto* component = child->gameObject()->GetComponent<engine::Camera>()) ViewMgr::uiCamera = component;
  }
  hand(ViewMgr::viewHolder, viewHolder);
  hand(ViewMgr::vBtmHolder, vBtmHolder);
  hand(ViewMgr::vMidHolder, vMidHolder);
  hand(ViewMgr::vTopHolder, vTopHolder);
  hand(ViewMgr::windowHolder, windowHolder);
  hand(ViewMgr::tipsHolder, tipsHolder);
  hand(ViewMgr::infoHolder, infoHolder);
  hand(ViewMgr::oversizeMask, oversizeMask);
  // From here on CreateView puts what it makes into the keep map, so closing hides those screens
  // and they can be shown again.
  ViewMgr::autoDestroy = false;
  // Comes last, so that the layers are in place for whatever the arrival sets off; a setter
  // without a uiRoot does not report one.
  if (uiRoot) SceneTransition::Arrived();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::HolderSetter, engine::Component) {
  using varel::game::HolderSetter;
  t.Field("uiRoot", &HolderSetter::uiRoot);
  t.Field("viewCamera", &HolderSetter::viewCamera);
  t.Field("viewHolder", &HolderSetter::viewHolder);
  t.Field("vBtmHolder", &HolderSetter::vBtmHolder);
  t.Field("vMidHolder", &HolderSetter::vMidHolder);
  t.Field("vTopHolder", &HolderSetter::vTopHolder);
  t.Field("windowHolder", &HolderSetter::windowHolder);
  t.Field("tipsHolder", &HolderSetter::tipsHolder);
  t.Field("infoHolder", &HolderSetter::infoHolder);
  t.Field("oversizeMask", &HolderSetter::oversizeMask);
}

namespace varel::game::resets {
// kResetViewMgr is local to this source file, so this call is what brings it to the engine loop.
void ViewMgr() { engine::loop::AddResetHandler(kResetViewMgr); }
}  // namespace varel::game::resets
