/*
 * Keeps the last radio survey and updates it from each radio's power signal. It surveys again only
 * while no radio is known to be on and the interval has passed since the last survey. The first
 * query surveys unless a power signal already marked a radio on. Without a survey function the
 * list is left empty.
 */
#include "platform/bluetooth/QtRadioState.h"

#include "platform/Clock.h"

#include <algorithm>

bool QtRadioState::KnownPowered() const {
  return std::any_of(radios_.begin(), radios_.end(), [](const Radio& r) { return r.powered; });
}

void QtRadioState::SurveyIfDue() {
  if (KnownPowered()) return;
  const double now = Microseconds();
  if (surveyed_ && now - lastSurveyUs_ < kSurveyIntervalUs) return;
  surveyed_ = true;
  lastSurveyUs_ = now;
  radios_ = survey_ ? survey_() : std::vector<Radio>{};
}

bool QtRadioState::AnyPowered() {
  SurveyIfDue();
  return KnownPowered();
}

bool QtRadioState::AnyRadio() {
  SurveyIfDue();
  return !radios_.empty();
}

// An unknown address is appended, so a power signal can add a radio before any survey lists it.
void QtRadioState::OnPowerChanged(quint64 address, bool powered) {
  const auto it = std::find_if(radios_.begin(), radios_.end(), [address](const Radio& r) { return r.address == address; });
  if (it != radios_.end()) {
    it->powered = powered;
  } else {
    radios_.push_back({address, powered});
  }
}

// With every radio marked off, the next query surveys once the interval allows.
void QtRadioState::Invalidate() {
  for (Radio& radio : radios_) radio.powered = false;
}
