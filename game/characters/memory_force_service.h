#pragma once
// Memory cards and the slots they are placed in, per role; the client copy from logic login on, with the
// per-role attribute totals the attribute computation adds in.
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "frame/items/materials.h"
#include "ui/widgets/claim_gate.h"

class MsgMemoryPowerCG;
class MsgMemoryPowerPosition;
namespace google::protobuf {
template <typename T>
class RepeatedPtrField;
}

namespace varel::game {

struct MemoryPowerModel;
struct TcpClientEventArgs;

class MemoryForce {
 public:
  MemoryForce(int id, int lvl, int exp) : MemoryForceID(id), cgID(id), lvl(lvl), EXP(exp) {}
  int MemoryForceID = 0;
  int cgID = 0;
  int lvl = 1;
  int EXP = 0;
};

class MemoryForceSlot {
 public:
  MemoryForceSlot(int slotid, int roleid, int position, bool unlockState, int selectMemoryForceID,
                  int selectMemoryForceAttrID)
      : slotid(slotid), roleid(roleid), position(position), unlockState(unlockState),
        selectMemoryForceID(selectMemoryForceID), selectMemoryForceAttrID(selectMemoryForceAttrID) {}
  int slotid = 0;
  int roleid = 0;
  int position = 0;
  bool unlockState = false;
  int selectMemoryForceID = 0;
  int selectMemoryForceAttrID = 0;
};

class MemoryForceLevelUpServiceData {
 public:
  MemoryForceLevelUpServiceData(int mfid, std::vector<Materials> foods) : mfid(mfid), foods(std::move(foods)) {}
  int mfid = 0;
  std::vector<Materials> foods;
};

class MemoryForceService : public BaseService<MemoryForceService> {
 public:
  using AttrDic = engine::OrderedMap<int, float>;

  ClaimGate requests;  // an upgrade or a slot's load: once until its answer

  // Role id (1..8) to position (1..8) to slot; a slot is replaced, never changed in place.
  engine::OrderedMap<int, engine::OrderedMap<int, std::shared_ptr<MemoryForceSlot>>> RoleMemoryForceSlots;
  // Card id to owned card.
  engine::OrderedMap<int, std::shared_ptr<MemoryForce>> MemoryForceDic;
  // Role id to the cards its slots can take now (owned, in no slot), highest level first.
  engine::OrderedMap<int, std::vector<int>> RoleMFList;
  std::shared_ptr<MemoryPowerModel> tmpmod;
  AttrDic tmpdic;

  static bool ValidRole(int roleId) { return roleId >= 1 && roleId <= 8; }

  // A login's start: resets the state, asks the server, registers the pushes. Reports
  // "MODULE_INIT_FINISHED" once the reply is in (also, logged, when it fails: the login must go on).
  void InitMemoryForce();
  void ResetState();
  void RefreshPosInfos(const google::protobuf::RepeatedPtrField<MsgMemoryPowerPosition>& infos);
  void RefreshCgInfos(const google::protobuf::RepeatedPtrField<MsgMemoryPowerCG>& infos);
  void RefreshMFList();
  void sortRoleMFList();
  int calculateMFLvl(int mfid, int TotalEXP);

  void MFLevelUp(const MemoryForceLevelUpServiceData& serviceData, CallBack<> successCallBack,
                 CallBack<std::string> failCallBack);
  void EquipMF(int slotid, int mfid, int selectAttr, CallBack<> successCallBack, CallBack<std::string> failCallBack);
  void UnloadMF(int slotid, CallBack<> successCallBack, CallBack<std::string> failCallBack);

  AttrDic GetRoleTotalMFAttr(int roleid);
  AttrDic GetMFAttrDic(int MFid, int attrid);
  AttrDic GetTargetLevelMFAttrDic(int MFid, int level, int attrid);
  std::string GetMFAttr(int MFid, int attrid, const std::string& splitstr, bool needAttrName);
  std::string GetTargetLevelMFAttr(int MFid, int level, int attrid, const std::string& splitstr, bool needAttrName);
  static std::string AttrDicToString(const AttrDic& dic, const std::string& splitstr, bool needAttrName);

 private:
  void OnUnlockCg(TcpClientEventArgs e);
  void OnUnlockPos(TcpClientEventArgs e);
};

}  // namespace varel::game
