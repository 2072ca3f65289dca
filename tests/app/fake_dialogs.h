#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs.h"

namespace velk::app::test {

struct ShownMessage {
  std::string caption;
  std::string text;
  std::string informative = {};
  std::string detailed = {};
};

struct AskedText {
  std::string title;
  std::string label;
  std::string prefill;
  bool masked;
};

// Answers the window's dialogs from queued answers (an empty answer is a cancel) and keeps every message.
class FakeDialogs : public Dialogs {
 public:
  std::deque<QString> open_answers;
  std::deque<QString> save_answers;
  int save_questions = 0;
  std::vector<std::string> proposed_names;
  std::vector<ShownMessage> messages;
  std::deque<QString> firmware_answers;
  // Yes unless told otherwise; every question asked is kept with its answer's caption and text.
  std::deque<bool> yes_no_answers;
  std::vector<ShownMessage> questions;
  std::vector<bool> no_by_default;  // of each question asked
  // A missing answer is a cancel.
  std::deque<std::optional<QString>> text_answers;
  std::vector<AskedText> asked_texts;
  // Cancel unless told otherwise.
  std::deque<SaveChoice> save_choices;
  std::vector<ShownMessage> save_questions_asked;
  // A missing answer is a cancel; every list offered is kept.
  // "Отмена" unless told otherwise; every question asked is kept.
  std::deque<bool> overwrite_answers;
  std::vector<ShownMessage> overwrite_questions;
  std::deque<std::optional<int>> item_answers;
  std::vector<QStringList> offered_items;
  // Answers to save_file_name_as, and each proposed name with its filters.
  std::deque<QString> save_as_answers;
  std::vector<std::pair<std::string, std::string>> save_as_questions;
  // The option as it comes back; a missing answer is a cancel. Each listing's rows with the option on and
  // off are kept as shown.
  std::deque<std::optional<bool>> listing_answers;
  struct ShownListing {
    std::string title;
    std::vector<QStringList> rows_with_option;
    std::vector<QStringList> rows_without_option;
  };
  std::vector<ShownListing> listings;

  QString open_file_name(QWidget*) override { return next(open_answers); }
  QString save_file_name(QWidget*, const QString& proposed_name) override {
    ++save_questions;
    proposed_names.push_back(proposed_name.toStdString());
    return next(save_answers);
  }
  void show_message(QWidget*, const QString& caption, const QString& text) override {
    messages.push_back({caption.toStdString(), text.toStdString()});
  }
  void show_message(QWidget*, const QString& caption, const QString& text, const QString& informative,
                    const QString& detailed) override {
    messages.push_back(
        {caption.toStdString(), text.toStdString(), informative.toStdString(), detailed.toStdString()});
  }
  QString open_firmware_name(QWidget*) override { return next(firmware_answers); }
  bool ask_yes_no(QWidget*, const QString& caption, const QString& text,
                  bool yes_by_default = true) override {
    questions.push_back({caption.toStdString(), text.toStdString()});
    no_by_default.push_back(!yes_by_default);
    if (yes_no_answers.empty()) return true;
    const bool answer = yes_no_answers.front();
    yes_no_answers.pop_front();
    return answer;
  }
  std::optional<QString> ask_text(QWidget*, const QString& title, const QString& label,
                                  const QString& prefill, bool masked) override {
    asked_texts.push_back({title.toStdString(), label.toStdString(), prefill.toStdString(), masked});
    if (text_answers.empty()) return std::nullopt;
    auto answer = text_answers.front();
    text_answers.pop_front();
    return answer;
  }
  SaveChoice ask_save(QWidget*, const QString& caption, const QString& text) override {
    save_questions_asked.push_back({caption.toStdString(), text.toStdString()});
    if (save_choices.empty()) return SaveChoice::cancel;
    const SaveChoice choice = save_choices.front();
    save_choices.pop_front();
    return choice;
  }
  bool ask_overwrite(QWidget*, const QString& caption, const QString& text) override {
    overwrite_questions.push_back({caption.toStdString(), text.toStdString()});
    if (overwrite_answers.empty()) return false;
    const bool answer = overwrite_answers.front();
    overwrite_answers.pop_front();
    return answer;
  }
  std::optional<int> choose_item(QWidget*, const QString&, const QString&,
                                 const QStringList& items) override {
    offered_items.push_back(items);
    if (item_answers.empty()) return std::nullopt;
    auto answer = item_answers.front();
    item_answers.pop_front();
    return answer;
  }
  QString save_file_name_as(QWidget*, const QString& proposed_name, const QString& filters) override {
    save_as_questions.emplace_back(proposed_name.toStdString(), filters.toStdString());
    return next(save_as_answers);
  }
  std::optional<bool> confirm_listing(QWidget*, const Listing& listing) override {
    listings.push_back({listing.title.toStdString(), listing.rows(true), listing.rows(false)});
    if (listing_answers.empty()) return std::nullopt;
    const auto answer = listing_answers.front();
    listing_answers.pop_front();
    return answer;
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
