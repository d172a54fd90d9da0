#pragma once
// One caught fish with its size class, and the client's own fish and length draws over the fishing tables.
#include <string>

namespace varel::game {

struct FishModel;

struct Fish {
  enum class FishSize : int { None = 0, S = 1, M = 2, L = 3, XL = 4 };

  int id = 0;
  int length = 0;
  FishSize size = FishSize::None;
  bool newFish = false;
  bool newRecord = false;

  // The class of the fish row's last band ("class_min_max|…", both ends inclusive) holding the length; 0
  // without a row or band.
  static int GetSizeBaseOnLength(int fishid, int length);
  // "S", "M", "L", "XL", or "0" for no class.
  static std::string SizeName(int size);
};

// A uniform length inside the row's band of that class (the last such band); 0 without one.
int randomALength(int Size, const FishModel& fishModel);
// The space's weighted fish, the weights raised by the bait and by a quality-raising companion; 0 for a
// space without fish.
int RandomAFish(int fishingSpace, int bait, int accessory);

}  // namespace varel::game
