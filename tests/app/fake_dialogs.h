#pragma once

#include <QString>
#include <deque>
#include <string>
#include <vector>

#include "app/dialogs.h"

namespace velk::app::test {

struct ShownMessage {
  std::string caption;
  std::string text;
};

// Answers the window's dialogs from queued answers (an empty answer is a cancel) and keeps every message.
class FakeDialogs : public Dialogs {
 public:
  std::deque<QString> open_answers;
  std::deque<QString> save_answers;
  int save_questions = 0;
  std::vector<ShownMessage> messages;

  QString open_file_name(QWidget*) override { return next(open_answers); }
  QString save_file_name(QWidget*) override {
    ++save_questions;
    return next(save_answers);
  }
  void show_message(QWidget*, const QString& caption, const QString& text) override {
    messages.push_back({caption.toStdString(), text.toStdString()});
  }

 private:
  static QString next(std::deque<QString>& answers) {
    if (answers.empty()) return {};
    QString answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace velk::app::test
