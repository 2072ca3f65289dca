// The report's HTML writer: escaping, and markup that is well formed whatever is built.
#include "core/report/html.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/support/html_check.h"

namespace {

using velk::report::escape_html;
using velk::report::Node;

// One input and its exact escaped form. The same inputs are reused as hostile texts in the
// whole-document test, so a row added here is tried there too.
struct EscapeCase {
  const char* text;
  const char* escaped;
};

// The last row shows that escaping does not recognise existing entities: the ampersand of "&amp;"
// is escaped again, so a reader sees exactly the text that was given.
const EscapeCase ESCAPE_CASES[] = {
    {"", ""},
    {"Насос 1", "Насос 1"},
    {"<script>", "&lt;script&gt;"},
    {"A & B", "A &amp; B"},
    {"\"quoted\" and 'single'", "&quot;quoted&quot; and &#39;single&#39;"},
    {"&amp;", "&amp;amp;"},
};

TEST(ReportHtml, EscapesTheCharactersOfMarkup) {
  for (const EscapeCase& c : ESCAPE_CASES) EXPECT_EQ(escape_html(c.text), c.escaped) << c.text;
}

// write() appends to the string it is given, so each call starts with an empty one.
std::string html_written(const Node& node) {
  std::string out;
  node.write(out);
  return out;
}

// Mixes a quoted attribute, escaped text, a void element and an empty element in one tree, so that
// the expected string proves both escaping and closing order.
Node html_nested_sample() {
  Node table = Node::element("table");
  table.attr("class", "a\"b");
  // add() returns the new child, not the parent, so the chain descends and row is the tr inside
  // thead.
  Node& row = table.add("thead").add("tr");
  row.add("th", "<b>");
  // append_text() returns the node itself, which puts the br in the td after the text.
  row.add("td").append_text("x & y").add("br");
  table.add("tbody");
  return table;
}

struct HtmlBuildCase {
  const char* what;
  Node node;
  const char* html;
};

TEST(ReportHtml, WritesWhatIsBuiltClosedAndEscaped) {
  // A void element has no closing tag, while an empty ordinary one is still closed. Style content
  // is the exception to escaping: its '>' must reach the CSS unchanged.
  const HtmlBuildCase cases[] = {
      {"an empty element", Node::element("p"), "<p></p>"},
      {"text only", Node::text("a<b"), "a&lt;b"},
      {"a void element", Node::element("meta").attr("charset", "utf-8"), "<meta charset=\"utf-8\">"},
      {"an attribute value with quotes", Node::element("div").attr("data-type", "x\"<'"),
       "<div data-type=\"x&quot;&lt;&#39;\"></div>"},
      {"nested, closed innermost first", html_nested_sample(),
       "<table class=\"a&quot;b\"><thead><tr><th>&lt;b&gt;</th><td>x &amp; y<br></td></tr></thead>"
       "<tbody></tbody></table>"},
      {"a style sheet as it is", Node::style("a > b { color: red; }"),
       "<style>a > b { color: red; }</style>"},
  };
  for (const HtmlBuildCase& c : cases) EXPECT_EQ(html_written(c.node), c.html) << c.what;
}

TEST(ReportHtml, RefusesNamesAndContentThatWouldBreakTheMarkup) {
  EXPECT_THROW(Node::element(""), std::logic_error);
  EXPECT_THROW(Node::element("Table"), std::logic_error);
  EXPECT_THROW(Node::element("a b"), std::logic_error);
  // Names cannot be escaped the way values are, so a bad one throws. A hyphen is accepted inside a
  // name, as in data-type, but not at its start.
  EXPECT_THROW(Node::element("p").attr("on click", "x"), std::logic_error);
  EXPECT_THROW(Node::element("p").attr("-x", "x"), std::logic_error);
  // Style text is written unescaped, so a closing tag within it would end the element early and
  // has to be refused.
  EXPECT_THROW(Node::style("</style><script>"), std::logic_error);
  // A void element has no closing tag and so cannot hold content; a text node likewise has no tag
  // to carry an attribute.
  EXPECT_THROW(Node::element("br").append_text("x"), std::logic_error);
  EXPECT_THROW(Node::text("x").attr("class", "y"), std::logic_error);
}

TEST(ReportHtml, ADocumentIsWellFormedWithHostileTexts) {
  Node body = Node::element("body");
  // Each text is used both as content and as an attribute value, the two places where escaping
  // matters.
  for (const EscapeCase& c : ESCAPE_CASES) body.add("p", c.text).attr("title", c.text);
  // The title tries to close its own element and open a script.
  const std::string html = velk::report::html_document("ru", "</title><script>", "p { margin: 0; }", body);
  EXPECT_TRUE(
      html.starts_with("<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\">"
                       "<title>&lt;/title&gt;&lt;script&gt;</title><style>p { margin: 0; }</style>"
                       "</head><body>"))
      << html;
  EXPECT_EQ(velk::test::html_markup_fault(html), "");
  // Being well formed is not enough: an unescaped but properly closed script would pass the markup
  // check, so it is searched for separately.
  EXPECT_EQ(html.find("<script"), std::string::npos);
}

TEST(ReportHtml, TheCheckFindsBrokenMarkup) {
  // Tests the checker itself, since an empty result elsewhere means something only if faults are
  // reported. Offsets count from zero: in "a > b" the '>' is at 2.
  const std::pair<const char*, const char*> cases[] = {
      {"<p><b></p></b>", "</p> closes what it did not open"},
      {"<p>", "<p> is never closed"},
      {"a > b", "a '>' outside a tag at 2"},
      {"<P></P>", "a tag named 'P'"},
      {"<p>x</p>", ""},
  };
  for (const auto& [html, fault] : cases) EXPECT_EQ(velk::test::html_markup_fault(html), fault) << html;
}

}  // namespace
