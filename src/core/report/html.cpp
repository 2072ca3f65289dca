/*
 * Builds an HTML tree from nodes that own their children and writes it out depth first. Names and
 * places are checked while the tree is built, so writing has no failures of its own to report;
 * escaping waits until `write`, so callers must pass plain text, or it is escaped twice.
 * `html_document` puts the head and a finished body together and returns the page as one string.
 */
#include "core/report/html.h"

#include <stdexcept>

namespace velk::report {
namespace {

// Elements that have no content and no end tag.
bool html_is_void(std::string_view tag) {
  return tag == "meta" || tag == "br";
}

bool html_is_name(std::string_view name, bool dashes) {
  // The empty test must precede `front()`, which is undefined on an empty view.
  if (name.empty() || name.front() < 'a' || name.front() > 'z') return false;
  for (const char c : name) {
    const bool fits = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (dashes && c == '-');
    if (!fits) return false;
  }
  return true;
}

}  // namespace

std::string escape_html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

Node Node::element(std::string_view tag) {
  if (!html_is_name(tag, false)) throw std::logic_error("not an element name: " + std::string(tag));
  return Node(Kind::element, std::string(tag));
}

Node Node::text(std::string_view text) {
  return Node(Kind::text, std::string(text));
}

Node Node::style(std::string_view css) {
  if (css.find('<') != std::string_view::npos) throw std::logic_error("a style sheet holding '<'");
  Node style(Kind::element, "style");
  // Kept raw because browsers do not decode character references inside a style element: an
  // escaped quote would break the rule around it. It is pushed directly, as `append_text` would
  // make an escaped text node.
  style.children_.push_back(Node(Kind::raw, std::string(css)));
  return style;
}

Node& Node::attr(std::string_view name, std::string_view value) {
  if (kind_ != Kind::element) throw std::logic_error("an attribute on text");
  if (!html_is_name(name, true)) throw std::logic_error("not an attribute name: " + std::string(name));
  attributes_.emplace_back(name, value);
  return *this;
}

Node& Node::append(Node child) {
  // Void elements are refused here because `write` would drop their children silently.
  if (kind_ != Kind::element || html_is_void(content_)) throw std::logic_error("content where none goes");
  children_.push_back(std::move(child));
  return *this;
}

Node& Node::append_text(std::string_view text) {
  return append(Node::text(text));
}

Node& Node::add(std::string_view tag) {
  append(Node::element(tag));
  return children_.back();
}

Node& Node::add(std::string_view tag, std::string_view text) {
  Node& child = add(tag);
  child.append_text(text);
  return child;
}

void Node::write(std::string& out) const {
  switch (kind_) {
    case Kind::text:
      out += escape_html(content_);
      return;
    case Kind::raw:
      out += content_;
      return;
    case Kind::element:
      break;
  }
  out += '<';
  out += content_;
  for (const auto& [name, value] : attributes_) {
    out += ' ';
    out += name;
    out += "=\"";
    out += escape_html(value);
    out += '"';
  }
  out += '>';
  // A void element ends with its start tag, so neither children nor an end tag follow.
  if (html_is_void(content_)) return;
  for (const Node& child : children_) child.write(out);
  out += "</";
  out += content_;
  out += '>';
}

std::string html_document(std::string_view language, std::string_view title, std::string_view css,
                          Node body) {
  Node html = Node::element("html");
  html.attr("lang", language);
  Node& head = html.add("head");
  // The head is completed before the body is appended to `html`, since that may move the head and
  // leave this reference dangling. The character set precedes the title, which may hold non-ASCII
  // text.
  head.add("meta").attr("charset", "utf-8");
  head.add("title", title);
  head.append(Node::style(css));
  html.append(std::move(body));
  std::string out = "<!DOCTYPE html>\n";
  html.write(out);
  out += '\n';
  return out;
}

}  // namespace velk::report
