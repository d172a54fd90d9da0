#pragma once
// One character of the roster as the logic server last sent it. Properties are numbered as the fields of the
// roster messages; the setters record which changed in the last update and raise the roster's events.
#include <map>
#include <memory>
#include <string>

class l2c_initialize_character_CharacterInfo;
class l2c_upd_character;

namespace varel::game {

enum class CharacterRelation { Null = 0, Know = 1, Date = 2, Bosom = 3 };

class CharacterInfo {
 public:
  static constexpr int PROP_NAME_ID = 1;
  static constexpr int PROP_NAME_LEVEL = 2;
  static constexpr int PROP_NAME_LEVELEXP = 3;
  static constexpr int PROP_NAME_FAVOURITE = 4;
  static constexpr int PROP_NAME_FAVOURITEEXP = 5;
  static constexpr int PROP_NAME_FIRST_HAIR = 6;
  static constexpr int PROP_NAME_FIRST_FACE = 7;
  static constexpr int PROP_NAME_FIRST_DRESS = 8;
  static constexpr int PROP_NAME_FIRST_CHEST = 9;
  static constexpr int PROP_NAME_FIRST_CAPE = 10;
  static constexpr int PROP_NAME_FIRST_EXTRA = 11;
  static constexpr int PROP_NAME_SECOND_HAIR = 12;
  static constexpr int PROP_NAME_SECOND_FACE = 13;
  static constexpr int PROP_NAME_SECOND_DRESS = 14;
  static constexpr int PROP_NAME_SECOND_CHEST = 15;
  static constexpr int PROP_NAME_SECOND_CAPE = 16;
  static constexpr int PROP_NAME_SECOND_EXTRA = 17;
  static constexpr int PROP_NAME_INPHALANX = 18;
  static constexpr int PROP_NAME_RELATION = 19;

  CharacterInfo() = default;
  // From the login roster: the events of a first value fire, nothing more.
  explicit CharacterInfo(const l2c_initialize_character_CharacterInfo& info);
  // From a push for a character new to the roster; logs it. "CHARACTERINFO_CREATED" is the roster's to
  // raise once it holds the record.
  explicit CharacterInfo(const l2c_upd_character& msg);

  // Applies a push; raises "CHARACTERINFO_UPDATED" with `self` (the roster's handle on this record).
  void Update(const l2c_upd_character& msg, const std::shared_ptr<CharacterInfo>& self);
  // Whether the property changed in the last update (false for a number never set).
  bool CheckIsUpdated(int prop) const;

  int Id() const { return id; }
  void Id(int v) { SetPlain(PROP_NAME_ID, id, v); }
  int Level() const { return level; }
  void Level(int v);
  int LevelExp() const { return levelExp; }
  void LevelExp(int v) { SetPlain(PROP_NAME_LEVELEXP, levelExp, v); }
  int Favourite() const { return favourite; }
  void Favourite(int v);
  int FavouriteExp() const { return favouriteExp; }
  void FavouriteExp(int v) { SetPlain(PROP_NAME_FAVOURITEEXP, favouriteExp, v); }
  int FirstHair() const { return outfits[0]; }
  void FirstHair(int v) { SetPlain(PROP_NAME_FIRST_HAIR, outfits[0], v); }
  int FirstFace() const { return outfits[1]; }
  void FirstFace(int v) { SetPlain(PROP_NAME_FIRST_FACE, outfits[1], v); }
  int FirstDress() const { return outfits[2]; }
  void FirstDress(int v) { SetPlain(PROP_NAME_FIRST_DRESS, outfits[2], v); }
  int FirstChest() const { return outfits[3]; }
  void FirstChest(int v) { SetPlain(PROP_NAME_FIRST_CHEST, outfits[3], v); }
  int FirstCape() const { return outfits[4]; }
  void FirstCape(int v) { SetPlain(PROP_NAME_FIRST_CAPE, outfits[4], v); }
  int FirstExtra() const { return outfits[5]; }
  void FirstExtra(int v) { SetPlain(PROP_NAME_FIRST_EXTRA, outfits[5], v); }
  int SecondHair() const { return outfits[6]; }
  void SecondHair(int v) { SetPlain(PROP_NAME_SECOND_HAIR, outfits[6], v); }
  int SecondFace() const { return outfits[7]; }
  void SecondFace(int v) { SetPlain(PROP_NAME_SECOND_FACE, outfits[7], v); }
  int SecondDress() const { return outfits[8]; }
  void SecondDress(int v) { SetPlain(PROP_NAME_SECOND_DRESS, outfits[8], v); }
  int SecondChest() const { return outfits[9]; }
  void SecondChest(int v) { SetPlain(PROP_NAME_SECOND_CHEST, outfits[9], v); }
  int SecondCape() const { return outfits[10]; }
  void SecondCape(int v) { SetPlain(PROP_NAME_SECOND_CAPE, outfits[10], v); }
  int SecondExtra() const { return outfits[11]; }
  void SecondExtra(int v) { SetPlain(PROP_NAME_SECOND_EXTRA, outfits[11], v); }
  bool Inphalanx() const { return inphalanx; }
  void Inphalanx(bool v) { SetPlain(PROP_NAME_INPHALANX, inphalanx, v); }
  CharacterRelation Ralation() const { return ralation; }
  void Ralation(CharacterRelation v);
  CharacterRelation _pre_ralation() const { return preRalation; }
  void _pre_ralation(CharacterRelation v) { preRalation = v; }

  // Property number to whether it changed in the last update.
  std::map<int, bool> changedProperties;

 private:
  template <class V>
  void SetPlain(int prop, V& field, V value) {
    changedProperties[prop] = field != value;
    field = value;
  }
  template <class M>
  void SetAll(const M& m);
  std::string LogLine(const char* firstSetLabel) const;

  int id = 0;
  int level = 0;
  int levelExp = 0;
  int favourite = 0;
  int favouriteExp = 0;
  int outfits[12] = {};
  bool inphalanx = false;
  CharacterRelation ralation = CharacterRelation::Null;
  CharacterRelation preRalation = CharacterRelation::Null;
};

}  // namespace varel::game
