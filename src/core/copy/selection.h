#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <vector>

#include "core/parser/object_type.h"
#include "core/text/json.h"

namespace velk::copy {

// One object of the source document with its type.
struct SourceObject {
  const Json* object;
  const parser::ObjectType* type;
  std::int64_t id;
};

// The objects of a document by id: the first one of each id, types in registry order, as the document
// finds objects by id. Objects without a whole-number id cannot be named and are left out.
std::map<std::int64_t, SourceObject> objects_by_id(const Json& document);

// Ids asked for that the source does not hold.
class MissingObjectError : public std::runtime_error {
 public:
  explicit MissingObjectError(std::vector<std::int64_t> ids);
  const std::vector<std::int64_t>& ids() const { return ids_; }

 private:
  std::vector<std::int64_t> ids_;
};

// The objects a copy takes, in copy order: the chosen ones in the order given (each once), then, with
// `follow`, what they refer to, breadth first in the order the references are found. A reference is
// followed when the source holds an object of that id of a type the field takes; others are left for
// the copy to settle. Fails with MissingObjectError, naming every chosen id the source lacks.
std::vector<SourceObject> objects_to_copy(const std::map<std::int64_t, SourceObject>& source,
                                          std::span<const std::int64_t> chosen, bool follow);

}  // namespace velk::copy
