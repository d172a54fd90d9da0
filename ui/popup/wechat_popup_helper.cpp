/*
 * Registers the banner's pointer handler for reflection, with no fields or methods exposed.
 */
#include "ui/popup/wechat_popup_helper.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::ui::WechatPopupHelper, engine::Component) {}
