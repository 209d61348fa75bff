#pragma once

#include <QtGlobal>

#include <functional>
#include <vector>

// What the Bluetooth LE kit knows of the computer's radios. Asking BlueZ for
// the radio list or a radio's power is a blocking round trip on the event
// loop, and a link that searches asks at each 50 ms step; so the answer is
// kept, and follows each radio's own power signal. Only while no radio is
// known to be on is the list surveyed again, at most every 5 s, to find one
// plugged in meanwhile.
class QtRadioState {
 public:
  struct Radio {
    quint64 address = 0;
    bool powered = false;
  };
  // The radios with their power state now; blocking, so called rarely.
  using Survey = std::function<std::vector<Radio>()>;
  static constexpr double kSurveyIntervalUs = 5.0e6;

  explicit QtRadioState(Survey survey) : survey_(std::move(survey)) {}

  bool AnyPowered();
  bool AnyRadio();
  // A radio's power as its own change signal reports it.
  void OnPowerChanged(quint64 address, bool powered);
  // A search ended for want of a radio: what is kept may be out of date.
  void Invalidate();

 private:
  bool KnownPowered() const;
  void SurveyIfDue();

  Survey survey_;
  std::vector<Radio> radios_;
  bool surveyed_ = false;
  double lastSurveyUs_ = 0.0;
};
