/*
 * Binds a view model's listeners once, removes them once, and fills models from other objects.
 * SetUp records the identity and binds; Dispose unbinds, reached directly or through Finalise, and
 * the destructor clears by identity whatever was not disposed. CopyInto goes through JSON, so
 * source and target need not share a class.
 */
#include "frame/view/vmodel.h"

#include <nlohmann/json.hpp>

#include "core/messenger.h"
#include "core/utils/fill_data.h"
#include "engine/base/log.h"
#include "engine/reflect/json_copy.h"
#include "engine/reflect/register.h"
#include "frame/view/data.h"
#include "frame/view/view.h"

namespace varel::game {

VModel::~VModel() {
  // A model deleted without its finaliser (made outside New) still must not leave listeners bound to
  // freed memory: drop every one it owns.
  if (!disposedValue && identity_) {
    ListenerOwner owner;
    owner.key = identity_;
    Messenger::ClearListener(owner);
  }
}

void VModel::SetUp() {
  // A disposed model cannot be set up again, so no listener is bound after its removal.
  if (setUp_ || disposedValue) return;
  setUp_ = true;
  // Address of the whole object; the same cast in the destructor would give only the VModel part.
  identity_ = dynamic_cast<const void*>(this);
  InitListener();
}

void VModel::Dispose() { Dispose(true); }

void VModel::Dispose(bool /*disposing*/) {
  if (disposedValue) return;
  RemoveListener();
  // Set last: if RemoveListener throws, the destructor still clears the listeners.
  disposedValue = true;
}

// An exception leaving a noexcept function would end the program, so failures are only logged.
void VModel::Finalise() noexcept {
  try {
    Dispose(false);
  } catch (const std::exception& e) {
    engine::console::Error(std::string("view model finaliser: ") + e.what());
  } catch (...) {
    engine::console::Error("view model finaliser: unknown error");
  }
}

void VModel::FillData(const engine::Reflected* data, engine::Reflected* target) {
  Utils::FillData(data, target ? target : this);
}

VModel::CopyResult VModel::CopyInto(const std::any& source, const engine::TypeInfo& type,
                                    const std::function<VModel*()>& make) {
  if (IsNullData(source)) return CopyResult::Null;
  try {
    engine::Reflected* raw = nullptr;
    std::shared_ptr<engine::Reflected> shared;
    if (!engine::detail::AnyToObject(source, raw, shared))
      throw engine::ReflectError("the source is not an object of a registered class");
    if (!raw) return CopyResult::Null;
    nlohmann::json text = engine::ToJson(*raw);
    if (text.is_null()) return CopyResult::Null;
    // Made only once the source has serialised, so a Null result creates no model.
    VModel* target = make();
    engine::detail::ReadJsonInto(type, type.Cast(target), text);
    return CopyResult::Copied;
  } catch (const std::exception&) {
    return CopyResult::Failed;
  }
}

void VModel::SetViewData(View* view, std::any data) {
  if (view) view->data(std::move(data));
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::VModel, void) { t.NotCreatable(); }
