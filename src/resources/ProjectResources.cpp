#include "resources/ProjectResources.h"

#include <QFile>

#include <optional>

// The bundle lives in a static library, where nothing else would pull in its
// registration.
static void EnsureResources() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(project_resources);
    return true;
  }();
  (void)registered;
}

namespace {

// A picture that is not there yet is asked for again on the next call.
const QImage* Picture(std::optional<QImage>& cache, const char* name) {
  EnsureResources();
  if (!cache) {
    QImage image(QStringLiteral(":/resources/") + QLatin1String(name));
    if (image.isNull()) return nullptr;
    cache = std::move(image);
  }
  return &*cache;
}

// A file is read once, whether or not the read succeeds.
const QByteArray& File(std::optional<QByteArray>& cache, const char* name) {
  EnsureResources();
  if (!cache) {
    QFile file(QStringLiteral(":/resources/") + QLatin1String(name));
    cache = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  return *cache;
}

}  // namespace

#define PICTURE_ACCESSOR(function, file)  \
  const QImage* function() {              \
    static std::optional<QImage> cache;   \
    return Picture(cache, file);          \
  }
#define FILE_ACCESSOR(function, file)         \
  const QByteArray& function() {              \
    static std::optional<QByteArray> cache;   \
    return File(cache, file);                 \
  }

PICTURE_ACCESSOR(QM_AboutLogo, "QM_AboutLogo.png")
PICTURE_ACCESSOR(battery_icon, "battery_icon.png")
PICTURE_ACCESSOR(plug_icon, "plug_icon.png")
PICTURE_ACCESSOR(formula_QM_2048, "formula_QM_2048.png")
PICTURE_ACCESSOR(QM_BGCaster, "QM_BGCaster.png")
PICTURE_ACCESSOR(height_unit_icon, "height_unit_icon.png")
PICTURE_ACCESSOR(toe_unit_icon, "toe_unit_icon.png")

FILE_ACCESSOR(database_schema, "database_schema.sql")
FILE_ACCESSOR(database_defaultdata, "database_defaultdata.sql")
FILE_ACCESSOR(F3CL, "firmware/F3CL")
FILE_ACCESSOR(L4CL, "firmware/L4CL")
FILE_ACCESSOR(L4LE, "firmware/L4LE")
