/*
 * Recognises controller texts by their form and masks the ones that may hold passwords before they
 * are logged. logged_form hands a message's text to masked_text, which relies on is_object_line.
 */
#include "core/protocol/controller_texts.h"

#include "core/protocol/text_messages.h"

namespace velk::protocol {

bool is_firmware_image(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  // "a.enc" passes; ".enc" and "..enc" do not, having no other character before the last dot.
  return name.substr(0, dot).find_first_not_of('.') != std::string_view::npos && name.substr(dot) == ".enc";
}

bool is_object_line(std::string_view text) {
  if (!text.starts_with("#Z")) return false;
  std::size_t end = 2;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  // An end of 2 means that no digit followed "#Z", so "#Z=1" is refused.
  return end > 2 && end < text.size() && (text[end] == '=' || text[end] == ':');
}

std::string masked_text(std::string_view text) {
  const bool login = text.starts_with(LOGIN);
  if (!login && !is_object_line(text)) return std::string(text);
  // Both forms accepted above contain their separator, so the search cannot fail here.
  const std::size_t cut = text.find_first_of(login ? "=" : "=:");
  return std::string(text.substr(0, cut + 1)) + "***";
}

std::string logged_form(const Message& message) {
  const auto* text = message.as<TextMessage>();
  if (text == nullptr) return message.to_string();
  const std::string shown = masked_text(text->text);
  if (shown == text->text) return message.to_string();
  return message.text_form("text=\"" + shown + "\"");
}

}  // namespace velk::protocol
