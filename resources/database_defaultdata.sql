-- The first content of a new settings database.

-- A vehicle with the default settings, so a first measurement has one to use.
INSERT INTO vehicles (name, icon) VALUES ('Formel QM', 'BackgroundCar.png');
INSERT INTO vehicle_config (vehicleID, position, type, value)
  SELECT id, position, type, value FROM vehicles,
    (SELECT 0 AS position, 0 AS type, 0.0 AS value
     UNION ALL SELECT 1, 0, 0.0 UNION ALL SELECT 2, 0, 0.0 UNION ALL SELECT 3, 0, 0.0
     UNION ALL SELECT 6, 1, 2500.0
     UNION ALL SELECT 4, 2, 450.0 UNION ALL SELECT 5, 2, 450.0
     UNION ALL SELECT 0, 3, 0.0 UNION ALL SELECT 1, 3, 0.0 UNION ALL SELECT 2, 3, 0.0 UNION ALL SELECT 3, 3, 0.0
     UNION ALL SELECT 6, 4, 2 UNION ALL SELECT 6, 5, 1 UNION ALL SELECT 6, 6, 1 UNION ALL SELECT 6, 7, 1
     UNION ALL SELECT 0, 8, 0.0 UNION ALL SELECT 1, 8, 0.0 UNION ALL SELECT 2, 8, 0.0 UNION ALL SELECT 3, 8, 0.0)
  WHERE name = 'Formel QM';

-- The demonstration system: its snapshots show fixed values instead of the
-- gauges' data. Its Bluetooth LE addresses name no real gauge; they only make
-- the system startable over Bluetooth so the demonstration can be shown.
INSERT INTO systems (name, gauge_0, gauge_1, gauge_2, gauge_3, can_interface, can_id)
  VALUES ('Formel QM', '00:18:DA:00:00:01', '00:18:DA:00:00:02', '00:18:DA:00:00:03', '00:18:DA:00:00:04', '', 0);
