#pragma once

namespace engine {
class Image;
class Transform;
}  // namespace engine

namespace varel::game::ui {

// The views' opening: the content grows from nothing while the mask fades in to `maskAlpha`, both over
// `seconds`. Either may be null.
void PlayPopIn(engine::Transform* content, engine::Image* mask, float maskAlpha, float seconds);

}  // namespace varel::game::ui
