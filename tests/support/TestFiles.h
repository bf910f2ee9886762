#pragma once
// The tests' one way to read a file: its bytes, or a text that names the path when it cannot be
// read, so that comparing it with what the file should hold fails and says which file.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

namespace tsf::test {

inline QByteArray FileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<cannot read " + QFile::encodeName(path) + ">";
  return file.readAll();
}

inline std::string FileText(const QString& path) { return FileBytes(path).toStdString(); }

inline std::string FileText(const std::string& path) {
  return FileText(QFile::decodeName(path.c_str()));
}

}  // namespace tsf::test
