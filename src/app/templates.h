#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

// Templates: chosen objects kept under a name, each a configuration text file in
// "velk-utility/templates/" of the user's data folder, so that a technician can open one as a file
// too. A name becomes a file name as it is, but for the characters a file name cannot hold, written
// as %XX of their UTF-8 bytes ("%" itself included), so that any name comes back from its file.
namespace velk::app {

class TemplateError : public std::runtime_error {
 public:
  enum class Kind { bad_name, exists, missing, file };
  TemplateError(Kind kind, const QString& detail)
      : std::runtime_error(detail.toStdString()), kind_(kind), detail_(detail) {}
  Kind kind() const { return kind_; }
  // The name concerned, or for a file error why the file could not be used.
  const QString& detail() const { return detail_; }

 private:
  Kind kind_;
  QString detail_;
};

struct TemplateEntry {
  QString name;
  QDateTime modified;
};

QString templates_folder();
// The file of a template; fails with TemplateError (bad_name) for a name no template can have: empty,
// longer than 100 characters, or beginning with a dot.
QString template_path(const QString& name);
// Every template, by name in the order a person reads them.
std::vector<TemplateEntry> list_templates();
// Saves a new template or, with `replace`, over one of that name. Fails with TemplateError.
void save_template(const QString& name, const QByteArray& bytes, bool replace);
void rename_template(const QString& from, const QString& to);
void delete_template(const QString& name);

}  // namespace velk::app
