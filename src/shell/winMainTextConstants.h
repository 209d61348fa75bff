/*
 * Declares the main window's captions and messages as static functions of one struct that holds no
 * data, so they are called without an instance. Every entry is one use of a single macro taking
 * the function name and its English default, which keeps the lookup key and the function name in
 * step. The group comments only sort the entries; the key depends on the name alone.
 */
#pragma once

#include "platform/TextConstants.h"

#include <QString>

// The main window's captions and messages, each read anew through its key
// "winMain.<name>" with the English text as the default. The menu bar takes its
// captions from here too. In captions "&" marks an access key and "&&" shows
// one ampersand; a carriage return inside a message breaks its line.
struct winMainTextConstants {
// #name turns the first macro argument into a string literal that joins "winMain." at compile
// time, so kMenuFile is looked up under "winMain.kMenuFile". Renaming an entry therefore also
// changes its key, and any text stored under the old key is no longer found. Two entries with the
// same name would not compile, because they would declare the same function twice. The macro is
// undefined after the last entry, so it does not leak into files that include this header.
#define ALIGNORA_WINMAIN_TEXT(name, english) \
  static QString name() { return TextConstant("winMain." #name, english); }

  // Menu bar
  ALIGNORA_WINMAIN_TEXT(kMenuFile, "&File")
  ALIGNORA_WINMAIN_TEXT(kMenuFileExit, "&Exit")
  ALIGNORA_WINMAIN_TEXT(kMenuConfig, "&Config")
  ALIGNORA_WINMAIN_TEXT(kMenuConfigSystems, "Systems")
  ALIGNORA_WINMAIN_TEXT(kMenuConfigVehicles, "Vehicles")
  ALIGNORA_WINMAIN_TEXT(kMenuConfigFirmwareupdate, "Firmware update")
  ALIGNORA_WINMAIN_TEXT(kMenuService, "&Service")
  ALIGNORA_WINMAIN_TEXT(kMenuServiceLoadcell, "&Load cell")
  ALIGNORA_WINMAIN_TEXT(kMenuServiceToeSensor, "Toe sensor")
  ALIGNORA_WINMAIN_TEXT(kMenuServiceRHSensor, "Ride-height sensor")
  ALIGNORA_WINMAIN_TEXT(kMenuServiceCAN, "CAN setup")
  ALIGNORA_WINMAIN_TEXT(kMenuServiceResetInterval, "Reset service interval")
  ALIGNORA_WINMAIN_TEXT(kMenuAdjustment, "&Adjustment")
  ALIGNORA_WINMAIN_TEXT(kMenuAdjustmentInclinometer, "&Inclinometer")
  ALIGNORA_WINMAIN_TEXT(kMenuHelp, "Help")
  ALIGNORA_WINMAIN_TEXT(kMenuHelpManual, "Manual")
  ALIGNORA_WINMAIN_TEXT(kMenuHelpAbout, "About")
  ALIGNORA_WINMAIN_TEXT(kMenuFactory, "&Factory")
  ALIGNORA_WINMAIN_TEXT(kMenuFactoryWeightLimit, "Weight Limit")

  // Units menu
  ALIGNORA_WINMAIN_TEXT(kMenuUnits, "Units")
  ALIGNORA_WINMAIN_TEXT(kMenuUnitsWeight, "Weight")
  ALIGNORA_WINMAIN_TEXT(kMenuUnitsCamber, "Camber")
  ALIGNORA_WINMAIN_TEXT(kMenuUnitsCamberDegree, "degree")
  ALIGNORA_WINMAIN_TEXT(kMenuUnitsCamberArcMinute, "arc minute")
  ALIGNORA_WINMAIN_TEXT(kMenuUnitsHeight, "Height")
  ALIGNORA_WINMAIN_TEXT(kMenuUnitsHeightMMRideHeight, "mm ride-height")
  ALIGNORA_WINMAIN_TEXT(kMenuUnitsHeightInchRideHeight, "inch ride-height")
  ALIGNORA_WINMAIN_TEXT(kMenuUnitsHeightMMDropHeight, "mm drop-height")
  ALIGNORA_WINMAIN_TEXT(kMenuUnitsHeightInchDropHeight, "inch drop-height")
  ALIGNORA_WINMAIN_TEXT(kMenuUnitsToe, "Toe")
  ALIGNORA_WINMAIN_TEXT(kMenuUnitsToeArcMinute, "arc minute")
  ALIGNORA_WINMAIN_TEXT(kMenuUnitsToeMMRim, "mm rim-diameter")
  ALIGNORA_WINMAIN_TEXT(kMenuUnitsToeInchRim, "inch rim-diameter")
  ALIGNORA_WINMAIN_TEXT(kMenuUnitsToeMMWheelbase, "mm scala")
  ALIGNORA_WINMAIN_TEXT(kMenuUnitsToeMisc, "Toe total/avg")
  ALIGNORA_WINMAIN_TEXT(kMenuUnitsToeMiscTotal, "total")
  ALIGNORA_WINMAIN_TEXT(kMenuUnitsToeMiscAverage, "average")

  // Controls and tab pages
  ALIGNORA_WINMAIN_TEXT(kCaptionStartBT, "Start (BT)\r")
  ALIGNORA_WINMAIN_TEXT(kCaptionStartCAN, "Start (CAN)")
  ALIGNORA_WINMAIN_TEXT(kCaptionStop, "Stop")
  ALIGNORA_WINMAIN_TEXT(kCaptionTara, "Zero Adjust")
  ALIGNORA_WINMAIN_TEXT(kCaptionTaraSet, "Set")
  ALIGNORA_WINMAIN_TEXT(kCaptionTaraClear, "Clear")
  ALIGNORA_WINMAIN_TEXT(kCaptionSaveSetup, "Save Setup")
  ALIGNORA_WINMAIN_TEXT(kCaptionFullScreen, "Fullscreen")
  ALIGNORA_WINMAIN_TEXT(kCaptionLaser, "Laser")
  ALIGNORA_WINMAIN_TEXT(kCaptionLaserTri, "Laser Height")
  ALIGNORA_WINMAIN_TEXT(kCaptionLaserOn, "On")
  ALIGNORA_WINMAIN_TEXT(kCaptionLaserOff, "Off")
  ALIGNORA_WINMAIN_TEXT(kPanelAllData, "All data")
  ALIGNORA_WINMAIN_TEXT(kPanelWeightAndRideHeight, "Weight && Ride Height")
  ALIGNORA_WINMAIN_TEXT(kPanelCamberAndToeAngle, "Camber && Toe Angle")
  ALIGNORA_WINMAIN_TEXT(kPanelCaster, "Zedize")
  ALIGNORA_WINMAIN_TEXT(kPanelStatus, "Status")
  ALIGNORA_WINMAIN_TEXT(kPanelLog, "Log")

  // Messages, questions and their titles
  ALIGNORA_WINMAIN_TEXT(kMsgPleaseConfigureGaugeSystems, "Please configure at least one gauge system")
  ALIGNORA_WINMAIN_TEXT(kMsgFirmwareUpdate, "A firmware update is available.\rDo you want to update now?")
  ALIGNORA_WINMAIN_TEXT(kMsgTitleFirmwareUpdate, "Firmware update")
  ALIGNORA_WINMAIN_TEXT(kMsgServiceInterval, "Please take note of the gauge service interval.\rNext service")
  ALIGNORA_WINMAIN_TEXT(kMsgTitleResetServiceInterval, "Reset service interval")
  ALIGNORA_WINMAIN_TEXT(kCurrentDateIs, "Current date is")
  ALIGNORA_WINMAIN_TEXT(kResetServiceIntervalFor, "Reset service interval for the following gauges?")
  ALIGNORA_WINMAIN_TEXT(kLastService, "last service")
  ALIGNORA_WINMAIN_TEXT(kNextService, "next service")

  // Errors
  ALIGNORA_WINMAIN_TEXT(kErrNoConnection, "Error: System is not connected")
  ALIGNORA_WINMAIN_TEXT(kErrBTNotConfigured, "Error: This system is not configured to use BT")
  ALIGNORA_WINMAIN_TEXT(kErrBTRadioTurnedOff, "Error: Bluetooth is not activated on this device.")
  ALIGNORA_WINMAIN_TEXT(kErrCANNotConfigured, "Error: This system is not configured to use CAN")
  ALIGNORA_WINMAIN_TEXT(kErrConnectionError, "Error: Failed opening connection")
  ALIGNORA_WINMAIN_TEXT(kErrFailedToCreateDatabase, "Error: Failed to create database file")
  ALIGNORA_WINMAIN_TEXT(kErrFailedToOpenDatabase, "Error: Failed opening database file")
  ALIGNORA_WINMAIN_TEXT(kErrDebugLogNotWritten, "Error: The debug log could not be written")

  // The language of the texts, for the manual's file name.
  ALIGNORA_WINMAIN_TEXT(kLanguageHelper, "EN")

#undef ALIGNORA_WINMAIN_TEXT
};
