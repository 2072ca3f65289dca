#pragma once

#include <string>
#include <vector>

#include "core/diff/diff.h"

namespace velk::diff {

// The entries as a technician reads them, one a line, grouped under a heading: the settings first, then
// each object type under the page's Russian name, then the unknown lines. "+" marks what only the second
// document has, "-" what only the first has, "~" what both have but differently:
//   Насосы
//     ~ #5 «Насос»: delay: 90000 → 60000; lines[2]: нет → 7
// Passwords show only that they changed. An empty list gives the empty text.
std::string diff_text(const std::vector<Entry>& entries);

// The same in English, each object type under its English plural ("Pumps"): the words of the history's
// commit messages, which any git tool shows to whoever reads them.
std::string diff_text_en(const std::vector<Entry>& entries);

// The entries counted in one line of English, objects first, then settings, then unknown lines, each
// changed, added, removed: "3 objects changed, 1 added", "1 object removed; 2 settings changed",
// "no changes" for none.
std::string diff_summary_en(const std::vector<Entry>& entries);

}  // namespace velk::diff
