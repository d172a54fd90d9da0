// The SDK settings asset's type: the account headers carry no library of their own yet, and the
// start-up is the first to read the asset.
#include "account/sdk_manager.h"
#include "engine/reflect/register.h"

ENGINE_REGISTER_ENUM(varel::game::SDKType, {{"None", 0}, {"Native", 1}, {"NativeOstrin", 2}, {"Oversea", 3},
                                            {"VarelOversea", 4}});

ENGINE_REGISTER(varel::game::SDKParams, void) {
  using P = varel::game::SDKParams;
  t.Field("SDKType", &P::SDKType);
  t.Field("CchId", &P::CchId);
  t.Field("AppId", &P::AppId);
  t.Field("ChannelId", &P::ChannelId);
  t.Field("MediumId", &P::MediumId);
  t.Field("DeviceId", &P::DeviceId);
  t.Field("AdvertId", &P::AdvertId);
  t.Field("IMEI", &P::IMEI);
}
