#pragma once

#include <QString>

#include <cstdint>

// The program's settings database as its first start made it:
// Documents/QMVeltrano/QMAlignor/data_v2.sqlite of the user.
QString ProgramDatabasePath();

// Puts the gauge system "Simulator" with this CAN port and identifier into the
// database at path, in one transaction: an existing "Simulator" gets them in
// place of its own, every other row stays. Empty when done, else a sentence
// that says why not (no database yet, or it cannot be written).
QString StoreSimulatorSystem(const QString& databasePath, const QString& port, std::int64_t canID);
