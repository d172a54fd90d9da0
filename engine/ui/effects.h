#pragma once
// Mesh effects: Shadow adds one offset, tinted copy of the graphic's vertices under the originals; Outline
// adds four (one per diagonal). Both work on the triangle stream, so a quad's 6 stream vertices become 12
// (Shadow) or 30 (Outline).
#include "engine/object/game_object.h"
#include "engine/ui/graphic.h"

namespace engine {

// Base of the components that modify the mesh of the graphic on their object.
class BaseMeshEffect : public Component, public MeshModifier {
 public:
  Graphic* graphic() const { return GetComponent<Graphic>(); }
  void OnEnabled() override { Dirty(); }
  void OnDisabled() override { Dirty(); }

 protected:
  void Dirty() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
  }
};

class Shadow : public BaseMeshEffect {
 public:
  const Color& effectColor() const { return effectColor_; }
  void effectColor(const Color& c);
  // Clamped to +-600 on each axis.
  const Vector2& effectDistance() const { return effectDistance_; }
  void effectDistance(const Vector2& d);
  // Multiplies the effect's alpha by each vertex's.
  bool useGraphicAlpha() const { return useGraphicAlpha_; }
  void useGraphicAlpha(bool on);

  void ModifyMesh(VertexHelper& vh) override;

 protected:
  // Appends a copy of stream[start, end) and moves the copy's originals (now at the front) by (x, y) with
  // the effect colour, so that copies draw first.
  void ApplyShadow(std::vector<UIVertex>& stream, int start, int end, float x, float y) const;

 private:
  Color effectColor_{0, 0, 0, 0.5f};
  Vector2 effectDistance_{1, -1};
  bool useGraphicAlpha_ = true;
};

class Outline : public Shadow {
 public:
  void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace engine
