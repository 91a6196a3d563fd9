#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

// Typed reads of optional members of a JSON object for the content readers. Each leaves `out`
// as it was when the member is absent, and returns false with the reason in `error` when the
// member has the wrong type.
namespace marivex::json_fields {

// Parses a whole text; false with the parser's reason when it is not JSON or not an object.
bool ParseObject(std::string_view text, nlohmann::json& out, std::string& error);
// False when the object has a member not in `allowed`.
bool CheckKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed,
               std::string& error);

bool Read(const nlohmann::json& object, std::string_view key, float& out, std::string& error);
bool Read(const nlohmann::json& object, std::string_view key, int& out, std::string& error);
bool Read(const nlohmann::json& object, std::string_view key, std::uint64_t& out,
          std::string& error);
bool Read(const nlohmann::json& object, std::string_view key, bool& out, std::string& error);
bool Read(const nlohmann::json& object, std::string_view key, std::string& out, std::string& error);
bool Read(const nlohmann::json& object, std::string_view key, glm::vec3& out, std::string& error);
bool Read(const nlohmann::json& object, std::string_view key, glm::vec4& out, std::string& error);

}  // namespace marivex::json_fields
