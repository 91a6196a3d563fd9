/*
 * Turns a failed object lookup into an error text that places the fault in its authored tree.
 */
#include "platform/ui/ui_lookup.h"

namespace marivex::ui {

std::string DescribeFault(const UiObject& root, std::string_view path, std::string_view fault) {
  const UiObject* top = root.SourceRoot();
  // PathFrom leaves its argument out, so passing the top's parent keeps the top's own name in the
  // path.
  std::string where = root.PathFrom(top != nullptr ? top->parent() : nullptr);
  if (!path.empty()) where += (where.empty() ? "" : "/") + std::string(path);
  const std::string& file = root.sourceFile();
  return (file.empty() ? std::string("(built in code)") : file) + ": " + where + ": " +
         std::string(fault);
}

UiObject* RequireObject(const UiObject& root, std::string_view path, std::string& error) {
  UiObject* object = root.Find(path);
  if (object == nullptr) error = DescribeFault(root, path, "no such object");
  return object;
}

}  // namespace marivex::ui
