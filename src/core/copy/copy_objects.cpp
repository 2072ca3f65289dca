/*
 * Copies chosen objects into a copy of the target document and reports what became of each object
 * and its references. The selection is settled first, then the new ids of all of it, and only then
 * are objects rewritten, because a reference may name an object that comes later in copy order.
 * Each reference is resolved against the copied objects first and against the target's own objects
 * second; what neither can answer is cleared.
 */
#include "core/copy/copy_objects.h"

#include <map>
#include <stdexcept>
#include <string_view>

#include "core/copy/object_ids.h"
#include "core/copy/references.h"

namespace velk::copy {
namespace {

// The target's list of a type, made where the page makes new lists: before the unknown lines and the
// counters, so that the document reads as one read from text would.
Json& copy_list_of(Json& document, std::string_view type_name) {
  const auto existing = document.find(type_name);
  if (existing != document.end()) {
    if (!existing->is_array())
      throw std::runtime_error("the target's " + std::string(type_name) + " is no list");
    return *existing;
  }
  Json rebuilt = Json::object();
  bool placed = false;
  for (auto& [key, value] : document.items()) {
    if (!placed && (key == "unknown" || key == "counters")) {
      rebuilt[std::string(type_name)] = Json::array();
      placed = true;
    }
    // Moving leaves the old document hollow, so nothing may read it before it is replaced below.
    rebuilt[key] = std::move(value);
  }
  if (!placed) rebuilt[std::string(type_name)] = Json::array();
  document = std::move(rebuilt);
  // Looked up after the replacement, so that the reference points into the new content.
  return document[std::string(type_name)];
}

// The new id of every copied object, in copy order: its own where the target leaves it free, else the
// lowest free one. Ids kept are set aside first, so that no renumbered object takes one.
std::vector<std::int64_t> copy_new_ids(const std::vector<SourceObject>& copied, const Json& target) {
  // With 1, 2 and 5 used in the target and 2, 3 and 5 copied, only 3 is kept and set aside; 2 then
  // becomes 4 and 5 becomes 6.
  IdAllocator ids(used_object_ids(target));
  std::vector<bool> keeps;
  for (const SourceObject& object : copied) keeps.push_back(!ids.is_used(object.id));
  for (std::size_t i = 0; i < copied.size(); ++i) {
    if (keeps[i]) ids.reserve(copied[i].id);
  }
  std::vector<std::int64_t> new_ids;
  for (std::size_t i = 0; i < copied.size(); ++i)
    new_ids.push_back(keeps[i] ? copied[i].id : ids.take_lowest_free());
  return new_ids;
}

}  // namespace

CopyResult copy_objects(const Json& source, const Json& target, std::span<const std::int64_t> ids,
                        const CopyOptions& options) {
  // Checked up front because copy_list_of adds type lists as members, which needs an object.
  if (!target.is_object()) throw std::runtime_error("the target is no configuration document");
  const auto source_objects = objects_by_id(source);
  const auto target_objects = objects_by_id(target);
  const std::vector<SourceObject> copied = objects_to_copy(source_objects, ids, options.with_references);
  const std::vector<std::int64_t> new_ids = copy_new_ids(copied, target);

  std::map<std::int64_t, std::int64_t> renumbered;
  for (std::size_t i = 0; i < copied.size(); ++i) renumbered.emplace(copied[i].id, new_ids[i]);

  // Only this copy grows. Lookups below stay on the objects of the untouched target, so an object
  // copied earlier in the loop cannot pass for one of the target's own.
  CopyResult result{target, {}};
  CopyReport& report = result.report;
  for (std::size_t i = 0; i < copied.size(); ++i) {
    const SourceObject& from = copied[i];
    const std::string type_name(from.type->type_name);
    const std::int64_t new_id = new_ids[i];
    report.copied.push_back({type_name, from.id, new_id});

    Json object = *from.object;
    object["id"] = new_id;
    change_references(object, *from.type, [&](const ReferenceSite& site) {
      // A copied object of a type the field does not take was never what the field named.
      const auto source_object = source_objects.find(site.id);
      const auto copy = renumbered.find(site.id);
      // The test on copy must come first: the id may be missing from the source too, and
      // source_object may then not be dereferenced.
      if (copy != renumbered.end() && site.field.accepts(source_object->second.type->type_name)) {
        // The object kept its id, so the reference is already right and needs no entry in the
        // report.
        if (copy->second == site.id) return ReferenceChange::keep();
        report.rewritten.push_back({type_name, new_id, site.location, site.id, copy->second});
        return ReferenceChange::replace(copy->second);
      }
      // Also reached for a copied object of a type the field does not take; its old id is then
      // looked up in the target like any other.
      const auto stand_in = target_objects.find(site.id);
      if (stand_in == target_objects.end()) {
        report.cleared.push_back(
            {type_name, new_id, site.location, site.id, ClearedReference::Why::absent, ""});
        return ReferenceChange::clear();
      }
      const std::string stand_in_type(stand_in->second.type->type_name);
      if (!site.field.accepts(stand_in_type)) {
        report.cleared.push_back(
            {type_name, new_id, site.location, site.id, ClearedReference::Why::wrong_type, stand_in_type});
        return ReferenceChange::clear();
      }
      report.kept.push_back({type_name, new_id, site.location, site.id, stand_in_type});
      return ReferenceChange::keep();
    });
    // The list is fetched anew for each object, since creating a list for another type rebuilds
    // the document and would invalidate a reference held from before.
    copy_list_of(result.document, type_name).push_back(std::move(object));
  }
  return result;
}

std::string describe(const KeptReference& kept) {
  return kept.type_name + " " + std::to_string(kept.object_id) + ", " + kept.field + ": object " +
         std::to_string(kept.id) + " is not copied; the reference now names the target's " +
         kept.target_type_name + " " + std::to_string(kept.id);
}

std::string describe(const ClearedReference& cleared) {
  std::string text = cleared.type_name + " " + std::to_string(cleared.object_id) + ", " + cleared.field +
                     ": object " + std::to_string(cleared.id) + " is not copied and ";
  // target_type_name is empty in this case, so the text names only the id.
  if (cleared.why == ClearedReference::Why::absent) {
    text += "the target has no object " + std::to_string(cleared.id);
  } else {
    text += "the target's object " + std::to_string(cleared.id) + " is one of " + cleared.target_type_name +
            ", which the field does not take";
  }
  return text + "; the reference is cleared";
}

}  // namespace velk::copy
