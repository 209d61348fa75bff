#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <stdexcept>

// Raised for a caller's error the program does not report as a state: a CSV
// row whose width differs from the columns.
class ParameterException : public std::runtime_error {
 public:
  explicit ParameterException(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Writes one CSV file: the header of column names when it opens, then rows of
// the same width. Every field is enclosed in double quotes; inside a data
// value a double quote is doubled. Rows end with the platform's end of line.
// Each row goes to the file unbuffered, so a reader sees whole rows while the
// file is still open and a failed write is noticed at once. A row is written
// whole or not at all: what a failed write (a full disk) left of it is cut off
// again, so the file always ends at a whole row and a later row may follow.
class CSVLogWriter {
 public:
  explicit CSVLogWriter(const QStringList& columns);
  ~CSVLogWriter();
  CSVLogWriter(const CSVLogWriter&) = delete;
  CSVLogWriter& operator=(const CSVLogWriter&) = delete;

  // Creates the file, or empties an existing one, and writes the header; false
  // (the writer as it was) when the file cannot be created or written. A
  // header that could not be written leaves the file created but empty.
  bool Open(const QString& path);
  // One data row. A row of the wrong width raises ParameterException before
  // anything else. False when the writer is closed or the write failed; the
  // writer stays open, so the next row tries again.
  bool WriteRow(const QStringList& values);
  // The bytes Open and WriteRow write, for a caller that puts the table into
  // a file of its own; Row raises ParameterException as WriteRow does.
  QByteArray Header() const;
  QByteArray Row(const QStringList& values) const;
  // Why the last Open or WriteRow failed, in the file layer's words.
  QString ErrorString() const { return _Error; }
  void Close();
  bool IsOpen() const { return _Stream != nullptr; }
  std::int64_t GetColumnsUBound() const { return ColumnCount() - 1; }
  std::int64_t ColumnCount() const { return _Columns.size(); }

  // Accumulated time of the data-row writes in microseconds.
  void debugInit() { debugAccu = 0.0; }
  double debugGetTime() const { return debugAccu; }
  double debugAccu = 0.0;

  static QString kExcColumnCount();

 protected:
  QString _RowSeparator;
  QString _ColumnSeparator;
  QStringList _Columns;
  std::unique_ptr<QFile> _Stream;
  QString _Error;
};
