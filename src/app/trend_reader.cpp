/*
 * Answers the charts' requests from the trend store and sends each answer as JSON text with the
 * request's number, by which it can be matched. The object lives on its own thread, so its slots
 * run there when they are reached through queued connections; a direct call would run on the
 * caller's thread. The store is opened by the first request and then kept for later ones.
 */
#include "app/trend_reader.h"

#include <algorithm>

#include "app/page_json.h"
#include "core/text/json_writer.h"
#include "trends/store.h"

namespace velk::app {
namespace {

// Thins a series to at most `most` points: per bucket of time order its first, lowest and highest point
// stay, in time order.
std::vector<trends::Point> thinned(const std::vector<trends::Point>& points, std::size_t most) {
  if (points.size() <= most) return points;
  // Each bucket keeps up to three points, so its size is three times the excess, rounded up: 10000
  // points with a limit of 4000 give (30000 + 3999) / 4000 = 8 per bucket, hence 1250 buckets and
  // up to 3750 points.
  const std::size_t per_bucket = (points.size() * 3 + most - 1) / most;
  std::vector<trends::Point> out;
  for (std::size_t start = 0; start < points.size(); start += per_bucket) {
    const std::size_t end = std::min(points.size(), start + per_bucket);
    std::size_t low = start;
    std::size_t high = start;
    for (std::size_t i = start; i < end; ++i) {
      // The strict comparisons keep the earliest of equal values, so a flat bucket shrinks to its
      // first point.
      if (points[i].value.number() < points[low].value.number()) low = i;
      if (points[i].value.number() > points[high].value.number()) high = i;
    }
    std::vector<std::size_t> kept = {start, low, high};
    // The lowest point may come after the highest, and either may be the first. With start 8, low
    // 11 and high 8, sorting gives 8, 8, 11 and unique leaves 8, 11; unique drops only neighbours,
    // so it needs the sort.
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    for (const std::size_t i : kept) out.push_back(points[i]);
  }
  return out;
}

}  // namespace

TrendReader::TrendReader(std::filesystem::path file) : file_(std::move(file)) {
  // Moved before the thread starts and with no parent, as moveToThread requires. The body runs
  // after file_ is initialized, so the thread never sees it unset.
  moveToThread(&thread_);
  thread_.start();
}

TrendReader::~TrendReader() {
  // A slot that is running finishes first, so destruction can take as long as one read. Without
  // the wait, thread_ would be destroyed while still running, which ends the program.
  thread_.quit();
  thread_.wait();
}

trends::TrendStore& TrendReader::store() {
  // Opening here instead of in the constructor leaves the file alone until a slot asks for it, and
  // puts that work on the reader's thread.
  if (!store_) store_ = std::make_unique<trends::TrendStore>(trends::TrendStore::for_reading(file_));
  return *store_;
}

void TrendReader::read_series(int request) {
  Json list = Json::array();
  const auto serials = store().serials();
  for (const std::string& serial : serials.value) {
    for (const trends::Series& series : store().series_of(serial).value) {
      list.push_back(Json{{"serial", series.key.serial},
                          {"id", series.key.object},
                          {"field", series.key.field},
                          {"boolean", series.boolean}});
    }
  }
  emit ready(request, QString::fromStdString(text::to_page_json(list)));
}

void TrendReader::read_data(int request, const QVariant& keys, double from, double to) {
  const Json wanted = json_from_variant(keys);
  // The bounds arrive as JavaScript numbers; the cast drops any fraction of a millisecond.
  const trends::Span span{static_cast<trends::Millis>(from), static_cast<trends::Millis>(to)};
  Json series = Json::array();
  if (wanted.is_array()) {
    for (const Json& key : wanted) {
      bool thinned_any = false;
      Json times = Json::array();
      Json values = Json::array();
      // is_object must come first, since value() throws on anything else. A key that fails these
      // checks still gets an entry with empty lists, so the answer's series line up with the keys
      // by position.
      if (key.is_object() && key.value("serial", Json()).is_string() && key.value("id", Json()).is_number() &&
          key.value("field", Json()).is_string()) {
        const trends::SeriesKey series_key{key["serial"].get<std::string>(), key["id"].get<std::int64_t>(),
                                           key["field"].get<std::string>()};
        const std::vector<trends::Point> points = store().points(series_key, span).value;
        thinned_any = points.size() > MOST_POINTS;
        for (const trends::Point& point : thinned(points, MOST_POINTS)) {
          times.push_back(point.time);
          values.push_back(point.value.number());
        }
      }
      Json answer{{"times", std::move(times)}, {"values", std::move(values)}};
      // The page asks again for a shorter stretch when it zooms in.
      if (thinned_any) answer["thinned"] = true;
      series.push_back(std::move(answer));
    }
  }
  Json events = Json::array();
  // Events depend on the span alone: they are read once, whatever the keys are.
  for (const trends::Event& event : store().events(span).value) {
    events.push_back(
        Json{{"time", event.time}, {"serial", event.serial}, {"kind", event.kind}, {"detail", event.detail}});
  }
  emit ready(request, QString::fromStdString(text::to_page_json(
                          Json{{"series", std::move(series)}, {"events", std::move(events)}})));
}

}  // namespace velk::app
