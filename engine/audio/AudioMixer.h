// AudioMixer: named groups that sources send their sound to, and exposed volume parameters in decibels.
// Each group may name the exposed parameter that sets its volume ("Music" -> "MusicVolume",
// "SFX" -> "SFXVolume"). A group's gain is 10^(dB/20); -80 dB and below is silence.
//
// The engine's mixer (AudioSystem::mixer()) is made with the groups "Music" and "SFX" and the parameters
// "MusicVolume" and "SFXVolume" at 0 dB. It belongs to the engine, not to a scene, so values set on it
// survive scene loads. Groups hold their mixer weakly: a group whose mixer is gone has gain 1.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dl {

class AudioMixer;

class AudioMixerGroup {
 public:
  AudioMixerGroup(std::string name, std::string volumeParameter)
      : name_(std::move(name)), volumeParameter_(std::move(volumeParameter)) {}
  const std::string& name() const { return name_; }
  /// The exposed parameter that sets this group's volume, or empty for a fixed 0 dB group.
  const std::string& volumeParameter() const { return volumeParameter_; }
  /// The mixer this group belongs to (null once that mixer is gone).
  std::shared_ptr<AudioMixer> audioMixer() const { return mixer_.lock(); }
  /// Linear gain from the group's volume parameter.
  float gain() const;

 private:
  friend class AudioMixer;
  std::string name_;
  std::string volumeParameter_;
  std::weak_ptr<AudioMixer> mixer_;
};

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
 public:
  static constexpr float kSilentDb = -80.0f;

  /// Mixers are shared: always made through Create.
  static std::shared_ptr<AudioMixer> Create(std::string name);
  /// The engine's mixer with "Music"/"MusicVolume" and "SFX"/"SFXVolume".
  static std::shared_ptr<AudioMixer> CreateDefault();

  const std::string& name() const { return name_; }

  /// Adds (or replaces the default of) an exposed parameter.
  void ExposeParameter(std::string name, float defaultDb = 0.0f);
  /// Sets an exposed parameter. Unknown names and non-finite values are refused with a warning.
  bool SetFloat(std::string_view name, float db);
  /// Reads an exposed parameter into value; false (value untouched, a warning) for an unknown name.
  bool GetFloat(std::string_view name, float& value) const;
  /// Back to the parameter's default; false for an unknown name.
  bool ClearFloat(std::string_view name);

  /// Adds a group; an existing group of that name is returned unchanged.
  std::shared_ptr<AudioMixerGroup> AddGroup(std::string name, std::string volumeParameter = {});
  /// The group of that name, or null with a warning.
  std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name) const;
  const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }

  /// 10^(dB/20), 0 at -80 dB and below.
  static float DbToGain(float db);

 private:
  struct Param {
    std::string name;
    float value = 0.0f;
    float defaultValue = 0.0f;
  };
  friend class AudioMixerGroup;
  explicit AudioMixer(std::string name) : name_(std::move(name)) {}
  const Param* Find(std::string_view name) const;
  Param* Find(std::string_view name);

  std::string name_;
  std::vector<Param> params_;
  std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
};

}  // namespace dl
