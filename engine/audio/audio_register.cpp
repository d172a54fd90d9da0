// Audio types in the registry: sources and listeners are created by templates and copied by
// Instantiate; clips and mixers are assets that fields refer to.
#include <functional>

#include "engine/audio/audio_source.h"
#include "engine/reflect/register.h"

// Clips, mixers and groups are registered as types with no properties, so the registry can name
// them as the targets of references.
ENGINE_REGISTER(engine::AudioClip, engine::Object) {}
ENGINE_REGISTER(engine::AudioMixer, engine::Object) {}
ENGINE_REGISTER(engine::AudioMixerGroup, engine::Object) {}

ENGINE_REGISTER(engine::AudioSource, engine::Component) {
  using engine::AudioSource;
  using engine::Ref;
  // The accessors deal in raw pointers while the property type is a Ref, so small adapters convert
  // both ways. Writing goes through the clip setter, so a different clip stops the source.
  t.Property<Ref<engine::AudioClip>>(
      "clip", std::function<Ref<engine::AudioClip>(const AudioSource&)>([](const AudioSource& s) {
        return Ref<engine::AudioClip>(s.clip());
      }),
      std::function<void(AudioSource&, const Ref<engine::AudioClip>&)>(
          [](AudioSource& s, const Ref<engine::AudioClip>& c) { s.clip(c.get()); }));
  // Same conversion as for the clip; this setter just stores the group and leaves playback
  // running.
  t.Property<Ref<engine::AudioMixerGroup>>(
      "outputAudioMixerGroup",
      std::function<Ref<engine::AudioMixerGroup>(const AudioSource&)>(
          [](const AudioSource& s) { return Ref<engine::AudioMixerGroup>(s.outputAudioMixerGroup()); }),
      std::function<void(AudioSource&, const Ref<engine::AudioMixerGroup>&)>(
          [](AudioSource& s, const Ref<engine::AudioMixerGroup>& g) { s.outputAudioMixerGroup(g.get()); }));
  // Each name is passed twice, for its getter and its setter overload, so values written here get
  // the setters' clamping.
  t.Property<float>("volume", &AudioSource::volume, &AudioSource::volume);
  t.Property<float>("pitch", &AudioSource::pitch, &AudioSource::pitch);
  t.Property<bool>("loop", &AudioSource::loop, &AudioSource::loop);
  t.Property<bool>("mute", &AudioSource::mute, &AudioSource::mute);
  t.Property<bool>("playOnAwake", &AudioSource::playOnAwake, &AudioSource::playOnAwake);
  t.Property<float>("spatialBlend", &AudioSource::spatialBlend, &AudioSource::spatialBlend);
  t.Property<int>("priority", &AudioSource::priority, &AudioSource::priority);
  // The registered methods all take no arguments.
  t.Method("Play", &AudioSource::Play);
  t.Method("Stop", &AudioSource::Stop);
  t.Method("Pause", &AudioSource::Pause);
  t.Method("UnPause", &AudioSource::UnPause);
}

// Nothing to list: pause and volume are statics, not instance state.
ENGINE_REGISTER(engine::AudioListener, engine::Component) {}
