/*
 * Picks the folder that holds the form and the page by looking for main.ui beside the program. The
 * page's address is then derived from that folder, unless the build names a page server.
 */
#include "app/resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace velk::app {

QString resource_path(const Resources& resources, const QString& name) {
  return QDir(resources.folder).filePath(name);
}

QUrl local_page_url(const QString& folder) {
  // The path is made absolute first, because fromLocalFile would turn a relative one into a
  // relative URL.
  return QUrl::fromLocalFile(QDir(folder).absoluteFilePath(QStringLiteral("page/index.html")));
}

Resources program_resources() {
  const QDir program_dir(QCoreApplication::applicationDirPath());
  QString folder = program_dir.absolutePath();
  if (!QFileInfo::exists(program_dir.filePath(QStringLiteral("main.ui")))) {
    // cleanPath folds the "..": a program in /opt/velk/bin gets /opt/velk/share/velk-utility.
    folder = QDir::cleanPath(program_dir.filePath(QStringLiteral("../share/velk-utility")));
  }
#ifdef VELK_PAGE_SERVER_HOST
  QUrl page_url;
  page_url.setScheme(QStringLiteral("http"));
  page_url.setHost(QStringLiteral(VELK_PAGE_SERVER_HOST));
  page_url.setPort(8080);
  page_url.setPath(QStringLiteral("/"));
  return {folder, page_url};
#else
  return {folder, local_page_url(folder)};
#endif
}

}  // namespace velk::app
