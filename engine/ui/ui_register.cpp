// Registration of the UI toolkit's components, so that templates and Instantiate can set and copy them.
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/effects.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"

using namespace engine;

// Each entry pairs the text a template spells with its enumerator, and the two are tied only here:
// renaming the enumerator in C++ leaves existing templates readable as long as the string stays.
// WorldSpace is the mode in which PlaceRootCanvas leaves the canvas's rectangle alone; in the
// other two it rewrites anchors, pivot, size, scale and position on every update.
ENGINE_REGISTER_ENUM(engine::RenderMode, {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                          {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                          {"WorldSpace", RenderMode::WorldSpace}});
ENGINE_REGISTER_ENUM(engine::CanvasScaleMode, {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                                               {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize},
                                               {"ConstantPhysicalSize", CanvasScaleMode::ConstantPhysicalSize}});
// Do not confuse the first entry with CanvasScaler's float property matchWidthOrHeight: this is
// the mode, that is a number, and the two names differ only in the case of the first letter.
ENGINE_REGISTER_ENUM(engine::ScreenMatchMode, {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                               {"Expand", ScreenMatchMode::Expand},
                                               {"Shrink", ScreenMatchMode::Shrink}});
// Shared by two properties below, Text's alignment and LayoutGroup's childAlignment, so a changed
// string affects both. Four of these names also occur in GridLayoutGroup::Corner, so a name means
// something only together with its enum type.
ENGINE_REGISTER_ENUM(engine::TextAnchor,
                     {{"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
                      {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
                      {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                      {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
                      {"LowerRight", TextAnchor::LowerRight}});
ENGINE_REGISTER_ENUM(engine::FontStyle, {{"Normal", FontStyle::Normal},
                                         {"Bold", FontStyle::Bold},
                                         {"Italic", FontStyle::Italic},
                                         {"BoldAndItalic", FontStyle::BoldAndItalic}});
// "Overflow" also stands in the vertical table, where it maps to a different type; the two tables
// cannot be merged, since their other entries differ (Wrap here, Truncate there).
ENGINE_REGISTER_ENUM(engine::HorizontalWrapMode,
                     {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
ENGINE_REGISTER_ENUM(engine::VerticalWrapMode,
                     {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}});
ENGINE_REGISTER_ENUM(engine::Image::Type, {{"Simple", Image::Type::Simple},
                                           {"Sliced", Image::Type::Sliced},
                                           {"Tiled", Image::Type::Tiled},
                                           {"Filled", Image::Type::Filled}});
ENGINE_REGISTER_ENUM(engine::Image::FillMethod, {{"Horizontal", Image::FillMethod::Horizontal},
                                                 {"Vertical", Image::FillMethod::Vertical},
                                                 {"Radial90", Image::FillMethod::Radial90},
                                                 {"Radial180", Image::FillMethod::Radial180},
                                                 {"Radial360", Image::FillMethod::Radial360}});
ENGINE_REGISTER_ENUM(engine::GridLayoutGroup::Corner, {{"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
                                                       {"UpperRight", GridLayoutGroup::Corner::UpperRight},
                                                       {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
                                                       {"LowerRight", GridLayoutGroup::Corner::LowerRight}});
ENGINE_REGISTER_ENUM(engine::GridLayoutGroup::Axis,
                     {{"Horizontal", GridLayoutGroup::Axis::Horizontal}, {"Vertical", GridLayoutGroup::Axis::Vertical}});
ENGINE_REGISTER_ENUM(engine::GridLayoutGroup::Constraint,
                     {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                      {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                      {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
ENGINE_REGISTER_ENUM(engine::ContentSizeFitter::FitMode,
                     {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                      {"MinSize", ContentSizeFitter::FitMode::MinSize},
                      {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});

// Shaders and materials are made by name or by copy, never by a bare factory.
ENGINE_REGISTER(engine::Shader, engine::Object) { t.NotCreatable(); }
ENGINE_REGISTER(engine::Material, engine::Object) { t.NotCreatable(); }

// A plain value with no base, hence void. Its members are registered as data pointers, so writing
// one runs no setter; a component learns of a new offset only when the whole value goes through a
// setter, as with LayoutGroup's padding.
ENGINE_REGISTER(engine::RectOffset, void) {
  t.Field("left", &RectOffset::left);
  t.Field("right", &RectOffset::right);
  t.Field("top", &RectOffset::top);
  t.Field("bottom", &RectOffset::bottom);
}

ENGINE_REGISTER(engine::Canvas, engine::Component) {
  // Getter and setter are overloads of one name, so the same expression is passed twice and the
  // parameter types of Property pick the right one. The value type has to be spelled out, because
  // it cannot be deduced from an overloaded name.
  t.Property<RenderMode>("renderMode", &Canvas::renderMode, &Canvas::renderMode);
  // The accessors deal in raw pointers while the property's value is a Ref, so both directions are
  // wrapped in lambdas. The setter gets v.get(), which is null when the Ref refers to nothing, so
  // assigning an empty reference reaches worldCamera as a null pointer.
  t.Property<Ref<Component>>(
      "worldCamera", std::function<Ref<Component>(const Canvas&)>([](const Canvas& c) { return Ref<Component>(c.worldCamera()); }),
      std::function<void(Canvas&, const Ref<Component>&)>([](Canvas& c, const Ref<Component>& v) { c.worldCamera(v.get()); }));
  t.Property<int>("sortingOrder", &Canvas::sortingOrder, &Canvas::sortingOrder);
  // The walk looks at this only on canvases below the root. Such a canvas restarts the numbering
  // of its graphics at 0, and OrderCanvases then shifts them: if 5 graphics of the same root are
  // drawn before it, its second graphic has depth 1 and draw number 5 + 1 = 6.
  t.Property<bool>("overrideSorting", &Canvas::overrideSorting, &Canvas::overrideSorting);
  t.Property<std::string>("sortingLayerName", &Canvas::sortingLayerName, &Canvas::sortingLayerName);
  // Used in placement only when the canvas has an event camera: the canvas is then put at the
  // camera's position plus this distance along z.
  t.Property<float>("planeDistance", &Canvas::planeDistance, &Canvas::planeDistance);
  // PlaceRootCanvas divides the screen by this and scales the canvas back up: without a camera,
  // 1920x1080 at factor 2 gives a 960x540 rectangle with local scale 2. Zero or a negative value
  // is treated as 1 there, which keeps the division valid.
  t.Property<float>("scaleFactor", &Canvas::scaleFactor, &Canvas::scaleFactor);
  t.Property<float>("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit, &Canvas::referencePixelsPerUnit);
}

ENGINE_REGISTER(engine::CanvasScaler, engine::Component) {
  t.Property<CanvasScaleMode>("uiScaleMode", &CanvasScaler::uiScaleMode, &CanvasScaler::uiScaleMode);
  // Separate from the property of the same name on Canvas. PlaceRootCanvas calls Apply() on an
  // enabled scaler first and reads the Canvas's factor afterwards, so whatever Apply() sets takes
  // effect in the same update.
  t.Property<float>("scaleFactor", &CanvasScaler::scaleFactor, &CanvasScaler::scaleFactor);
  t.Property<Vector2>("referenceResolution", &CanvasScaler::referenceResolution, &CanvasScaler::referenceResolution);
  t.Property<ScreenMatchMode>("screenMatchMode", &CanvasScaler::screenMatchMode, &CanvasScaler::screenMatchMode);
  t.Property<float>("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight, &CanvasScaler::matchWidthOrHeight);
  t.Property<float>("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit,
                    &CanvasScaler::referencePixelsPerUnit);
  t.Property<float>("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI, &CanvasScaler::defaultSpriteDPI);
}

ENGINE_REGISTER(engine::CanvasGroup, engine::Component) {
  // Multiplied down the hierarchy into what each graphic inherits: a group at 0.5 inside another
  // at 0.5 gives 0.25. A disabled group is skipped and contributes nothing.
  t.Property<float>("alpha", &CanvasGroup::alpha, &CanvasGroup::alpha);
  t.Property<bool>("interactable", &CanvasGroup::interactable, &CanvasGroup::interactable);
  t.Property<bool>("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::blocksRaycasts);
  // Restarts the product at 1 instead of the inherited alpha, so the inner group at 0.5 under a
  // parent at 0.5 yields 0.5, not 0.25. Groups on the same object still multiply with each other.
  t.Property<bool>("ignoreParentGroups", &CanvasGroup::ignoreParentGroups, &CanvasGroup::ignoreParentGroups);
}

// Registered as the common base of Image, RawImage and Text, so that what they share is listed
// once; it cannot be created by itself.
ENGINE_REGISTER(engine::Graphic, engine::Component) {
  t.NotCreatable();
  // Fades do not go through this property: StepFades writes the colour of the canvas renderer, so
  // reading or copying this value in the middle of a fade does not show the faded colour.
  t.Property<Color>("color", &Graphic::color, &Graphic::color);
  // Reading and writing use differently named accessors here: the value comes from
  // assignedMaterial() and goes in through material(). Keep the pair as it is, because a copy
  // carries exactly what assignedMaterial() reports.
  t.Property<Ref<Material>>(
      "material",
      std::function<Ref<Material>(const Graphic&)>([](const Graphic& g) { return Ref<Material>(g.assignedMaterial()); }),
      std::function<void(Graphic&, const Ref<Material>&)>([](Graphic& g, const Ref<Material>& m) { g.material(m.get()); }));
  t.Property<bool>("raycastTarget", &Graphic::raycastTarget, &Graphic::raycastTarget);
  t.Property<Vector4>("raycastPadding", &Graphic::raycastPadding, &Graphic::raycastPadding);
  // When false, the walk turns off rectangle clipping and culling for this graphic even under a
  // RectMask2D. Graphics further down still inherit the clip, since the flag is read per graphic.
  t.Property<bool>("maskable", &Graphic::maskable, &Graphic::maskable);
}

ENGINE_REGISTER(engine::Image, engine::Graphic) {
  t.Property<Ref<Sprite>>(
      "sprite", std::function<Ref<Sprite>(const Image&)>([](const Image& i) { return Ref<Sprite>(i.sprite()); }),
      std::function<void(Image&, const Ref<Sprite>&)>([](Image& i, const Ref<Sprite>& s) { i.sprite(s.get()); }));
  t.Property<Image::Type>("type", &Image::type, &Image::type);
  t.Property<Image::FillMethod>("fillMethod", &Image::fillMethod, &Image::fillMethod);
  // A plain int with no table of names, unlike fillMethod above, so it is given as a number.
  t.Property<int>("fillOrigin", &Image::fillOrigin, &Image::fillOrigin);
  t.Property<float>("fillAmount", &Image::fillAmount, &Image::fillAmount);
  t.Property<bool>("fillClockwise", &Image::fillClockwise, &Image::fillClockwise);
  t.Property<bool>("fillCenter", &Image::fillCenter, &Image::fillCenter);
  t.Property<bool>("preserveAspect", &Image::preserveAspect, &Image::preserveAspect);
  t.Property<float>("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold,
                    &Image::alphaHitTestMinimumThreshold);
}

ENGINE_REGISTER(engine::RawImage, engine::Graphic) {
  t.Property<Ref<Texture2D>>(
      "texture",
      std::function<Ref<Texture2D>(const RawImage&)>([](const RawImage& r) { return Ref<Texture2D>(r.texture()); }),
      std::function<void(RawImage&, const Ref<Texture2D>&)>([](RawImage& r, const Ref<Texture2D>& v) { r.texture(v.get()); }));
  t.Property<Rect>("uvRect", &RawImage::uvRect, &RawImage::uvRect);
}

ENGINE_REGISTER(engine::Text, engine::Graphic) {
  t.Property<std::string>("text", &Text::text, &Text::text);
  // The font is identified by a string, so it needs no Ref wrapper of the kind used for sprite and
  // material.
  t.Property<std::string>("font", &Text::font, &Text::font);
  t.Property<int>("fontSize", &Text::fontSize, &Text::fontSize);
  t.Property<FontStyle>("fontStyle", &Text::fontStyle, &Text::fontStyle);
  t.Property<TextAnchor>("alignment", &Text::alignment, &Text::alignment);
  t.Property<float>("lineSpacing", &Text::lineSpacing, &Text::lineSpacing);
  t.Property<bool>("supportRichText", &Text::supportRichText, &Text::supportRichText);
  t.Property<HorizontalWrapMode>("horizontalOverflow", &Text::horizontalOverflow, &Text::horizontalOverflow);
  t.Property<VerticalWrapMode>("verticalOverflow", &Text::verticalOverflow, &Text::verticalOverflow);
  t.Property<bool>("resizeTextForBestFit", &Text::resizeTextForBestFit, &Text::resizeTextForBestFit);
  t.Property<int>("resizeTextMinSize", &Text::resizeTextMinSize, &Text::resizeTextMinSize);
  t.Property<int>("resizeTextMaxSize", &Text::resizeTextMaxSize, &Text::resizeTextMaxSize);
}

ENGINE_REGISTER(engine::RectMask2D, engine::Component) {
  // Insets in the order left, bottom, right, top. A rectangle spanning 0..100 by 0..50 with
  // padding (10, 5, 20, 5) clips to 10..80 by 5..45; negative values widen it. The result is then
  // intersected with the clip of any mask above, so it can never show more than that one allows.
  t.Property<Vector4>("padding", &RectMask2D::padding, &RectMask2D::padding);
}

ENGINE_REGISTER(engine::Mask, engine::Component) {
  t.Property<bool>("showMaskGraphic", &Mask::showMaskGraphic, &Mask::showMaskGraphic);
}

ENGINE_REGISTER(engine::SoftMask, engine::Component) {
  t.Property<Ref<Sprite>>(
      "sprite", std::function<Ref<Sprite>(const SoftMask&)>([](const SoftMask& m) { return Ref<Sprite>(m.sprite()); }),
      std::function<void(SoftMask&, const Ref<Sprite>&)>([](SoftMask& m, const Ref<Sprite>& s) { m.sprite(s.get()); }));
}

// Exists as the base that Shadow names.
ENGINE_REGISTER(engine::BaseMeshEffect, engine::Component) { t.NotCreatable(); }

ENGINE_REGISTER(engine::Shadow, engine::BaseMeshEffect) {
  t.Property<Color>("effectColor", &Shadow::effectColor, &Shadow::effectColor);
  t.Property<Vector2>("effectDistance", &Shadow::effectDistance, &Shadow::effectDistance);
  t.Property<bool>("useGraphicAlpha", &Shadow::useGraphicAlpha, &Shadow::useGraphicAlpha);
}

// Adds no property of its own; colour, distance and alpha use are registered on Shadow, its base.
ENGINE_REGISTER(engine::Outline, engine::Shadow) {}

ENGINE_REGISTER(engine::LayoutElement, engine::Component) {
  t.Property<bool>("ignoreLayout", &LayoutElement::ignoreLayout, &LayoutElement::ignoreLayout);
  t.Property<float>("minWidth", &LayoutElement::minWidth, &LayoutElement::minWidth);
  t.Property<float>("minHeight", &LayoutElement::minHeight, &LayoutElement::minHeight);
  t.Property<float>("preferredWidth", &LayoutElement::preferredWidth, &LayoutElement::preferredWidth);
  t.Property<float>("preferredHeight", &LayoutElement::preferredHeight, &LayoutElement::preferredHeight);
  t.Property<float>("flexibleWidth", &LayoutElement::flexibleWidth, &LayoutElement::flexibleWidth);
  t.Property<float>("flexibleHeight", &LayoutElement::flexibleHeight, &LayoutElement::flexibleHeight);
  t.Property<int>("layoutPriority", &LayoutElement::layoutPriority, &LayoutElement::layoutPriority);
}

ENGINE_REGISTER(engine::LayoutGroup, engine::Component) {
  t.NotCreatable();
  // Passed as a whole RectOffset, so changing one side means reading the value, editing it and
  // writing it back through the setter.
  t.Property<RectOffset>("padding", &LayoutGroup::padding, &LayoutGroup::padding);
  t.Property<TextAnchor>("childAlignment", &LayoutGroup::childAlignment, &LayoutGroup::childAlignment);
}

ENGINE_REGISTER(engine::HorizontalOrVerticalLayoutGroup, engine::LayoutGroup) {
  using G = HorizontalOrVerticalLayoutGroup;
  // Stated again although LayoutGroup states it too; the two concrete groups that name this type
  // as their base leave it out.
  t.NotCreatable();
  t.Property<float>("spacing", &G::spacing, &G::spacing);
  t.Property<bool>("childForceExpandWidth", &G::childForceExpandWidth, &G::childForceExpandWidth);
  t.Property<bool>("childForceExpandHeight", &G::childForceExpandHeight, &G::childForceExpandHeight);
  t.Property<bool>("childControlWidth", &G::childControlWidth, &G::childControlWidth);
  t.Property<bool>("childControlHeight", &G::childControlHeight, &G::childControlHeight);
  // For a watched controller, each child's local x and y scale is part of the layout signature, so
  // scaling a child marks the layout for rebuild even when its size stays the same.
  t.Property<bool>("childScaleWidth", &G::childScaleWidth, &G::childScaleWidth);
  t.Property<bool>("childScaleHeight", &G::childScaleHeight, &G::childScaleHeight);
  t.Property<bool>("reverseArrangement", &G::reverseArrangement, &G::reverseArrangement);
}

// The horizontal and vertical groups differ in type only as far as registration goes: all their
// properties sit on the shared base.
ENGINE_REGISTER(engine::HorizontalLayoutGroup, engine::HorizontalOrVerticalLayoutGroup) {}
ENGINE_REGISTER(engine::VerticalLayoutGroup, engine::HorizontalOrVerticalLayoutGroup) {}

ENGINE_REGISTER(engine::GridLayoutGroup, engine::LayoutGroup) {
  using G = GridLayoutGroup;
  t.Property<G::Corner>("startCorner", &G::startCorner, &G::startCorner);
  t.Property<G::Axis>("startAxis", &G::startAxis, &G::startAxis);
  t.Property<Vector2>("cellSize", &G::cellSize, &G::cellSize);
  // A Vector2, with one gap per axis, whereas the row and column groups have a float under the
  // same name. That is why spacing is not registered on LayoutGroup.
  t.Property<Vector2>("spacing", &G::spacing, &G::spacing);
  t.Property<G::Constraint>("constraint", &G::constraint, &G::constraint);
  t.Property<int>("constraintCount", &G::constraintCount, &G::constraintCount);
}

ENGINE_REGISTER(engine::ContentSizeFitter, engine::Component) {
  using F = ContentSizeFitter;
  // The axes are set independently. A layout rebuild completes the horizontal passes before the
  // vertical ones, so a height may depend on the width already settled, but not the other way
  // round.
  t.Property<F::FitMode>("horizontalFit", &F::horizontalFit, &F::horizontalFit);
  t.Property<F::FitMode>("verticalFit", &F::verticalFit, &F::verticalFit);
}
