#pragma once

#include <QString>

// A number as the log page and the debug log write it: up to ten significant
// digits, no trailing zeros, an exponent only for very large or small values
// (15 reads "15", 12.5 reads "12.5").
inline QString NumberText(double value) { return QString::number(value, 'g', 10); }
