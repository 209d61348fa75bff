#include "systems/CSVLogWriter.h"

#include "platform/Clock.h"
#include "platform/TextConstants.h"

namespace {

QString NativeEndOfLine() {
#ifdef Q_OS_WIN
  return QStringLiteral("\r\n");
#else
  return QStringLiteral("\n");
#endif
}

// A write that stops short (the disk filled up) is followed by one for the
// rest, whose failure tells why. What was written of the bytes is then cut off
// again: the file ends where it ended before.
bool WriteWhole(QFile& file, const QByteArray& bytes, QString& error) {
  const qint64 end = file.pos();
  qint64 written = 0;
  while (written < bytes.size()) {
    const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
    if (n <= 0) break;
    written += n;
  }
  if (written == bytes.size()) return true;
  error = file.errorString();
  file.resize(end);
  file.seek(end);
  return false;
}

}  // namespace

CSVLogWriter::CSVLogWriter(const QStringList& columns)
    : _RowSeparator(NativeEndOfLine()), _ColumnSeparator(QStringLiteral(",")), _Columns(columns) {}

CSVLogWriter::~CSVLogWriter() = default;

QString CSVLogWriter::kExcColumnCount() {
  return TextConstant("CSVLogWriter.kExcColumnCount", "Die zu schreibende Zeile hat die falsche Anzahl von Spalten");
}

QByteArray CSVLogWriter::Header() const {
  // The header keeps its names as they are: they are the program's own.
  QString header;
  for (qsizetype i = 0; i < _Columns.size(); ++i) {
    if (i > 0) header += _ColumnSeparator;
    header += QLatin1Char('"') + _Columns[i] + QLatin1Char('"');
  }
  return (header + _RowSeparator).toUtf8();
}

QByteArray CSVLogWriter::Row(const QStringList& values) const {
  if (values.size() != _Columns.size()) throw ParameterException(kExcColumnCount());
  QStringList fields;
  fields.reserve(values.size());
  for (const QString& value : values) {
    QString field = value;
    field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    fields.append(QLatin1Char('"') + field + QLatin1Char('"'));
  }
  return (fields.join(_ColumnSeparator) + _RowSeparator).toUtf8();
}

bool CSVLogWriter::Open(const QString& path) {
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
    _Error = file->errorString();
    return false;
  }
  if (!WriteWhole(*file, Header(), _Error)) return false;
  _Stream = std::move(file);
  return true;
}

bool CSVLogWriter::WriteRow(const QStringList& values) {
  const QByteArray row = Row(values);
  if (!_Stream) return false;
  const double start = Microseconds();
  const bool written = WriteWhole(*_Stream, row, _Error);
  debugAccu += Microseconds() - start;
  return written;
}

void CSVLogWriter::Close() {
  if (_Stream) _Stream->close();
  _Stream.reset();
}
