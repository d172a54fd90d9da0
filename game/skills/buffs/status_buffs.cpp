#include "game/skills/buffs/status_buffs.h"

#include "engine/reflect/register.h"

namespace varel::game {

void UpdateAttrHandler::Init(std::shared_ptr<WaitRole> sender, std::shared_ptr<WaitRole> buffTarget,
                             std::shared_ptr<BuffModel> buffModel, std::shared_ptr<Skill> skill, bool playSounds,
                             std::any args) {
  Buff::Init(std::move(sender), std::move(buffTarget), std::move(buffModel), std::move(skill), playSounds,
             std::move(args));
  buffType = ATTR_UPDATE;
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::UpdateAttrHandler, varel::game::Buff) {}
