/*
 * Exposes WheelGaugeClass's protected members to tests through using-declarations, which change
 * only access, and inherits its constructors so a probe is built exactly like the gauge. Dump
 * renders every value the decoder may write as one space-joined text, so comparing two dumps shows
 * whether a message changed anything at all.
 */
#pragma once

#include "gauge/WheelGaugeClass.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// Opens the gauge's protected state to the tests that check it.
class GaugeProbe : public WheelGaugeClass {
 public:
  using WheelGaugeClass::WheelGaugeClass;
  using WheelGaugeClass::Conn;
  using WheelGaugeClass::Incl_DeflCorrCoeffs;
  using WheelGaugeClass::Incl_DevInfo;
  using WheelGaugeClass::Incl_Timeout;
  using WheelGaugeClass::RH_DataTimeout;
  using WheelGaugeClass::RH_Height;
  using WheelGaugeClass::RH_RawTimeout;
  using WheelGaugeClass::RH_SensTimeout;
  using WheelGaugeClass::RH_Status;
  using WheelGaugeClass::Scale_CalibGain;
  using WheelGaugeClass::Scale_CalibOffset;
  using WheelGaugeClass::Scale_Timeout;
  using WheelGaugeClass::System_StatusReceived;
  using WheelGaugeClass::Toe_DataTimeout;
  using WheelGaugeClass::Toe_Displacement;
  using WheelGaugeClass::Toe_SensTimeout;
  using WheelGaugeClass::Toe_Status;

  // Every value the decoder may write, as one text: equal texts, equal state.
  QString Dump() const {
    QStringList parts;
    // 17 significant digits round-trip any double exactly, so two different values never print
    // alike.
    for (double v : {Incl_XAxis, Incl_YAxis, Incl_XAxisRaw, Incl_YAxisRaw, Incl_Timeout, Scale_Weight, Scale_WeightRaw,
                     Scale_Timeout, Scale_CalibGain, Scale_CalibOffset, Scale_WeightLimit, Scale_LCInvSens,
                     System_Temperature, System_InternalVoltage, RH_Height, RH_DataTimeout, RH_SensTimeout, RH_RawTimeout,
                     Toe_Displacement, Toe_DataTimeout, Toe_SensTimeout, System_StatusReceived})
      parts << QString::number(v, 'g', 17);
    // Enums and narrow fields are widened to int64 so one loop formats them all.
    for (std::int64_t v : {Toe_FirmwareMajor, Toe_FirmwareMinor, RH_FirmwareMajor, RH_FirmwareMinor,
                     static_cast<std::int64_t>(Toe_SensType), static_cast<std::int64_t>(RH_SensType), std::int64_t{RH_RawValue},
                     std::int64_t{RH_Status}, std::int64_t{Toe_Status}, std::int64_t{System_HWRev}, std::int64_t{System_RSSI}})
      parts << QString::number(v);
    for (auto v : Toe_Config) parts << QString::number(v);
    for (auto v : RH_Config) parts << QString::number(v);
    // Records appear as the hex of their byte images; System_Revision comes last, as an ISO date
    // or "none", and ServiceDateTest relies on it being the final field.
    parts << System_Status.StringValue().ToHex() << System_ChargeInfo.StringValue().ToHex()
          << System_FWVersions.StringValue().ToHex() << System_McuId.StringValue().ToHex()
          << Incl_DevInfo.StringValue().ToHex()
          << (System_Revision ? System_Revision->toString(Qt::ISODate) : QStringLiteral("none"));
    return parts.join(' ');
  }
};
