#pragma once
// Timed vitality: the morning and afternoon gifts the server opens, the amount that can be collected now,
// and the character row the timed-vitality screen shows.
#include "core/callback.h"
#include "core/singleton.h"
#include "ui/widgets/claim_gate.h"

namespace varel::game {

struct TcpClientEventArgs;

enum class OntimeVitUpdateType { OntimeVitTypeMorningOpen = 0, OntimeVitTypeAfternoonOpen = 1, OntimeVitTypeEnd = 2 };

class DailyVitalityService : public BaseService<DailyVitalityService> {
 public:
  OntimeVitUpdateType m_timePeriodState = OntimeVitUpdateType::OntimeVitTypeMorningOpen;
  int NumOfVitalityCanReceive = -1;  // -1 until the server has answered
  int Live2DShowThisTime = 1;        // DailyVitality row shown on the screen
  ClaimGate receiving;               // a meal's vitality is asked for once until the answer

  void InitializeData();
  OntimeVitUpdateType GetCurTimePeriod() const { return m_timePeriodState; }
  int GetCurCanReceiveVitality() const { return NumOfVitalityCanReceive; }
  int GetCurShowingID() const { return Live2DShowThisTime; }
  // Either callback may be empty. The new state comes with the server's push.
  void TryReceivingVitality(CallBack<> successCallBack, CallBack<> failCallBack);
  void RandomALive2DForView();

  void OnInit(TcpClientEventArgs e);
  void OnUpdate(TcpClientEventArgs e);
};

}  // namespace varel::game
