#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <QVariant>
#include <filesystem>
#include <memory>

namespace velk::trends {
class TrendStore;
}

namespace velk::app {

// Reads the trend store for the page's charts on a thread of its own: a week of several series takes
// longer than the window may stand still. Answers come back as ready(request, JSON text).
class TrendReader : public QObject {
  Q_OBJECT

 public:
  explicit TrendReader(std::filesystem::path file);
  ~TrendReader() override;

  // Most points one series hands the chart: more than a screen has columns for are thinned to each
  // bucket's first, lowest and highest, so that no peak is lost.
  static constexpr std::size_t MOST_POINTS = 4000;

 public slots:
  // Every recorded series: [{serial, id, field, boolean}].
  void read_series(int request);
  // keys: [{serial, id, field}]; {series: [{times, values, thinned?}], events: [{time, serial, kind,
  // detail}]}.
  void read_data(int request, const QVariant& keys, double from, double to);

 signals:
  void ready(int request, const QString& json);

 private:
  trends::TrendStore& store();

  QThread thread_;
  std::filesystem::path file_;
  std::unique_ptr<trends::TrendStore> store_;
};

}  // namespace velk::app
