#pragma once

#include <QByteArray>
#include <QImage>

// The program's own files, read by name at run time and kept once loaded.
// A picture accessor gives nullptr while the picture is missing (and asks
// again next time); a file accessor reads its file once and gives its bytes,
// empty when it is missing.

const QImage* QM_AboutLogo();     // 250 x 60 logo
const QImage* battery_icon();     // four 24 x 24 cells: good, low, critical, unknown
const QImage* plug_icon();        // one 19 x 25 cell: charging
const QImage* formula_QM_2048();  // the built-in vehicle picture
const QImage* QM_BGCaster();      // background of the caster page
const QImage* height_unit_icon(); // two 55 x 35 cells: ride height, drop height
const QImage* toe_unit_icon();    // two 54 x 40 cells: toe at rim, toe as measured

const QByteArray& database_schema();
const QByteArray& database_defaultdata();
const QByteArray& F3CL();  // firmware images; empty when not shipped
const QByteArray& L4CL();
const QByteArray& L4LE();
