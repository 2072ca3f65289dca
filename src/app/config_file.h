#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/text/json.h"

// Configuration files on the PC: read whole, written whole and atomically.
namespace velk::app {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Fails with FileError saying why.
QByteArray read_whole_file(const QString& path);

// Replaces the file's content in one step: a failure leaves the old file as it was. Fails with FileError.
void write_file_atomically(const QString& path, const QByteArray& bytes);

// The file's text: UTF-8 (a leading byte-order mark dropped) or else Windows-1251.
std::string config_text_of_file(const QByteArray& bytes);

// The text of a file as the controller keeps it (Windows-1251); bytes that stand for no character are
// dropped.
std::string controller_file_text(const QByteArray& bytes);

// The document as the controller's file holds it: lines ending in CR LF, in Windows-1251. Fails with
// the conversion error of the document or an EncodingError that names the character.
QByteArray config_file_bytes(const Json& document);

}  // namespace velk::app
