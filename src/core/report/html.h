#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velk::report {

// Text made safe inside an element and inside a quoted attribute value: & < > " ' as references.
std::string escape_html(std::string_view text);

// One node of an HTML document: an element with its attributes and children, or a run of text. A
// document is built as a tree and written out whole, so every element is closed, and closed in the order
// it was opened, whatever order the code that builds it runs in; text and attribute values are escaped
// on writing, so no text from a configuration can open or close a tag.
class Node {
 public:
  // Fails with std::logic_error for a tag or attribute name outside [a-z][a-z0-9]* (with '-' inside an
  // attribute name): names come from the program, never from a configuration.
  static Node element(std::string_view tag);
  static Node text(std::string_view text);
  // The style sheet of a document, written as it is; fails with std::logic_error when it holds '<', which
  // could end the element early.
  static Node style(std::string_view css);

  Node& attr(std::string_view name, std::string_view value);
  Node& append(Node child);
  Node& append_text(std::string_view text);
  // A new child element, and a reference to it that holds until this node gets another child.
  Node& add(std::string_view tag);
  // A new child element holding `text`, and a reference to it as above.
  Node& add(std::string_view tag, std::string_view text);

  bool empty() const { return children_.empty(); }
  void write(std::string& out) const;

 private:
  enum class Kind { element, text, raw };
  Node(Kind kind, std::string content) : kind_(kind), content_(std::move(content)) {}

  Kind kind_;
  std::string content_;  // the tag, the text or the style sheet
  std::vector<std::pair<std::string, std::string>> attributes_;
  std::vector<Node> children_;
};

// A whole document: the doctype, then html with a head of the character set, the title and the style
// sheet, and `body`.
std::string html_document(std::string_view language, std::string_view title, std::string_view css, Node body);

}  // namespace velk::report
