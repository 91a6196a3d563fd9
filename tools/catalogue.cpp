/*
 * Turns a JSON array of shop records into CatalogueItem values, stopping at the first record that
 * lacks a field, holds a wrong type or names a resource spanning more than one path segment.
 */
#include "tools/catalogue.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/gfx/resource_loader.h"

namespace marivex::tools {
namespace {

// A name that becomes one path segment of a generated file.
bool IsPlainName(const std::string& name) {
  return IsSafeResourcePath(name) && name.find('/') == std::string::npos;
}

}  // namespace

bool ReadCatalogue(const std::string& path, std::vector<CatalogueItem>& items) {
  std::ifstream file(path);
  // With exceptions turned off, a file that cannot be opened or parsed yields a discarded value,
  // which is not an array and so ends in the error below.
  const nlohmann::json records = nlohmann::json::parse(file, nullptr, false);
  if (!records.is_array()) {
    log::Error("the shop catalogue " + path + " is not a JSON array");
    return false;
  }
  // Cleared only once the array is known, so an earlier failure leaves the caller's items alone,
  // while a bad record leaves those read before it.
  items.clear();
  for (const nlohmann::json& record : records) {
    CatalogueItem item;
    try {
      item.id = record.at("id").get<int>();
      item.icon = record.at("icon").get<std::string>();
      item.resName = record.at("resName").get<std::string>();
      item.pagination = record.at("pagination").get<int>();
    } catch (const nlohmann::json::exception& failure) {
      log::Error("a shop item of " + path + " cannot be read: " + failure.what());
      return false;
    }
    if (!IsPlainName(item.icon) || !IsPlainName(item.resName)) {
      log::Error("shop item " + std::to_string(item.id) +
                 " names a resource that is not a plain name");
      return false;
    }
    items.push_back(std::move(item));
  }
  return true;
}

}  // namespace marivex::tools
