#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/copy/selection.h"
#include "core/text/json.h"

// Copying whole objects from one configuration document into another: with what they refer to when
// asked, renumbered where their ids are taken, their references rewritten to match.
namespace velk::copy {

struct CopyOptions {
  bool with_references = false;  // also copy what the chosen objects refer to, transitively
};

struct CopiedObject {
  std::string type_name;
  std::int64_t old_id;
  std::int64_t new_id;
};

// In every entry below, `object_id` is the copied object's id in the result and `field` the place of
// the id in it, with list positions as the source had them ("control_devices[1]").

// A reference to a copied object, now naming it by its new id.
struct RewrittenReference {
  std::string type_name;
  std::int64_t object_id;
  std::string field;
  std::int64_t old_id;
  std::int64_t new_id;
};

// A reference to an object that was not copied, left as it was: the target holds an object of that id
// of a type the field takes, which it names now.
struct KeptReference {
  std::string type_name;
  std::int64_t object_id;
  std::string field;
  std::int64_t id;
  std::string target_type_name;  // the type of the target's object
};

// A reference to an object that was not copied and that the target cannot stand in for.
struct ClearedReference {
  enum class Why {
    absent,      // the target has no object of that id
    wrong_type,  // the target's object of that id is of a type the field does not take
  };
  std::string type_name;
  std::int64_t object_id;
  std::string field;
  std::int64_t id;
  Why why;
  std::string target_type_name;  // for wrong_type
};

struct CopyReport {
  std::vector<CopiedObject> copied;  // in copy order
  std::vector<RewrittenReference> rewritten;
  std::vector<KeptReference> kept;
  std::vector<ClearedReference> cleared;
};

struct CopyResult {
  Json document;
  CopyReport report;
};

// The target document with the objects `ids` of the source (and, with_references, what they refer to)
// appended to their types' lists. An object keeps its id when the target does not use it; otherwise it
// takes the lowest free one, in copy order. The copies keep every field as it was but the references:
// to a copied object they are rewritten to its new id; to another object they stay when the target has
// an object of that id that the field takes, and are cleared otherwise (a single reference takes the
// field's "no object" value, a list loses the element). Fails with MissingObjectError when the source
// lacks a chosen id; the target is never changed.
CopyResult copy_objects(const Json& source, const Json& target, std::span<const std::int64_t> ids,
                        const CopyOptions& options = {});

// One line of English for the technician about a reference that now names the target's object, or that
// was cleared.
std::string describe(const KeptReference& kept);
std::string describe(const ClearedReference& cleared);

}  // namespace velk::copy
