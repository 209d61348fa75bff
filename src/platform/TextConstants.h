#pragma once

#include <QString>

// User-visible texts are looked up by a key "<class>.<constant>" with the
// English text as the default. Only English ships; a translation installs its
// texts here.
QString TextConstant(const char* key, const char* english);
void SetTextConstant(const QString& key, const QString& text);
void ClearTextConstants();
