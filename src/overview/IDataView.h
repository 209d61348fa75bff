#pragma once

#include <memory>

class GaugeSystemClass;
class QImage;

// How the main window drives every panel that shows a running measurement,
// without knowing its class. All calls come from the event-loop thread;
// UpdateMeasuredData and UpdateGaugeStatus come every 50 ms for every panel,
// visible or not, and return quickly.
class IDataView {
 public:
  virtual ~IDataView() = default;

  // The empty state (placeholders), with or without a bound system.
  virtual void ClearGUI() = 0;
  // The selected vehicle's picture to draw behind the values; a null picture
  // is none. A panel may ignore it.
  virtual void SetBackgroundPicture(const QImage& picture) = 0;
  // Fresh values from the bound system; the empty state without one.
  virtual void UpdateMeasuredData() = 0;
  // What the panel reads from each gauge directly (battery, supply, firmware).
  virtual void UpdateGaugeStatus() = 0;
  // Binds the panel to the system and refreshes it at once. The panel holds
  // the system, so a reload of the main window's system list cannot leave it
  // pointing at a freed one; nothing binds a panel back to none.
  virtual void SetAssocGaugeSystem(std::shared_ptr<GaugeSystemClass> system) = 0;
};
