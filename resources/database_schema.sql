-- The settings database "data_v2.sqlite": gauge systems, vehicles with their
-- settings, and measurement records. Run whole on a new, empty database.

-- One gauge system: the Bluetooth address of the gauge at each wheel position
-- (0 front left, 1 front right, 2 rear left, 3 rear right) and the CAN
-- adapter's serial port and system identifier. A new row carries its name
-- alone; names are unique (a duplicate insert fails with code 19).
CREATE TABLE systems (
  id            INTEGER PRIMARY KEY,
  name          TEXT NOT NULL UNIQUE,
  gauge_0       TEXT DEFAULT '',
  gauge_1       TEXT DEFAULT '',
  gauge_2       TEXT DEFAULT '',
  gauge_3       TEXT DEFAULT '',
  can_interface TEXT DEFAULT '',
  can_id        INTEGER DEFAULT 0
);

-- One vehicle: its name (unique) and the file name of its picture.
CREATE TABLE vehicles (
  id   INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  icon TEXT DEFAULT ''
);

-- One setting of a vehicle. position: 0 to 3 the wheels, 4 front axle,
-- 5 rear axle, 6 the whole vehicle. type: 0 weight offset, 1 wheel base,
-- 2 rim diameter, 3 ride-height offset, 4 to 7 decimals of camber, weights,
-- heights and toe, 8 camber offset. A stored vehicle has 19 rows; they go with
-- their vehicle.
CREATE TABLE vehicle_config (
  vehicleID INTEGER NOT NULL REFERENCES vehicles (id) ON DELETE CASCADE,
  position  INTEGER NOT NULL,
  type      INTEGER NOT NULL,
  value     REAL
);
CREATE INDEX vehicle_config_vehicle ON vehicle_config (vehicleID);

-- One stored measurement. vehicleID names a row of vehicles; locationID is
-- kept as given. Neither is a reference, so deleting a vehicle keeps its
-- measurements.
CREATE TABLE measurements (
  id         INTEGER PRIMARY KEY,
  date       TEXT NOT NULL,
  vehicleID  INTEGER NOT NULL,
  locationID INTEGER NOT NULL
);

-- One value of a measurement. type: 0 battery voltage (mV), 20 weight,
-- 21 uncorrected load-cell weight, 22 tare, 23 the vehicle's weight offset
-- (kg), 40 camber angle, 41 Y angle (degrees).
CREATE TABLE measurement_data (
  measurementID INTEGER NOT NULL REFERENCES measurements (id) ON DELETE CASCADE,
  position      INTEGER NOT NULL,
  type          INTEGER NOT NULL,
  value         REAL
);
CREATE INDEX measurement_data_measurement ON measurement_data (measurementID);
