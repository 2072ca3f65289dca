#pragma once

#include <QString>
#include <QUrl>

namespace velk::app {

// Where the window finds its form and its editor page.
struct Resources {
  QString folder;  // holds "main.ui" and the page's folder "page/"
  QUrl page_url;
};

// `name` joined to the resource folder.
QString resource_path(const Resources& resources, const QString& name);

// The resources of this program: a development build keeps them beside the program (the build copies
// them there); an installed one in <prefix>/share/velk-utility. The page comes from the resource
// folder, or from the development page server when the build was configured for one.
Resources program_resources();

// The page in a resource folder: page/index.html.
QUrl local_page_url(const QString& folder);

}  // namespace velk::app
