#pragma once

#include <cstdint>

// One wheel's snapshot, filled in place by WheelGaugeClass::GetProcessData and
// read by the views. Created zeroed and kept by its user.
class WheelGaugeDataClass {
 public:
  double Scale_Weight = 0.0;       // kg
  double Incl_XAxis = 0.0;         // camber, degrees (corrected and smoothed)
  double Scale_Tara = 0.0;         // kg
  bool Incl_XAxisIsValid = false;
  bool Scale_WeightIsValid = false;
  double Incl_YAxis = 0.0;         // degrees
  bool Incl_YAxisIsValid = false;
  double RH_Height = 0.0;          // mm
  bool RH_HeightValid = false;     // current and the sensor is present
  double Toe_Displacement = 0.0;   // mm
  bool Toe_DisplacementValid = false;
  bool Toe_SensorConnected = false;
  bool RH_SensorConnected = false;
  std::uint16_t RH_RawValue = 0;
  double Scale_Weightlimit = 0.0;  // kg
};
