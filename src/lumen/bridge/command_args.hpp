// Reading a command's arguments by name as typed values. A member that does not read
// fails with the shell's argument error, "invalid args `<key>` for command `<command>`:
// <reason>", the reason worded as the JSON reader words it ("invalid type: string \"x\",
// expected u32", "command open missing required key path").
#pragma once

#include "base/result.hpp"
#include "lumen/bridge/command_arg.hpp"
#include "lumen/bridge/command_invocation.hpp"
#include "lumen/bridge/command_reply.hpp"
#include "lumen/bridge/json_value_description.hpp"
#include "lumen/bridge/page_channel.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumen {

// How a JSON value reads as T: the value, or the reason it does not.
template <class T>
struct ArgumentReader;

template <class T>
using ArgumentRead = base::Result<T, std::string>;

class CommandArgs {
public:
    explicit CommandArgs(const CommandInvocation& invocation) : invocation_(invocation) {}

    // Member `key`, which must be present.
    template <class T>
    base::Result<T, CommandError> required(std::string_view key) const {
        auto member = find(key);
        if (!member) return base::err(std::move(member).error());
        if (*member == nullptr) return base::err(invalid(key, missing_key_reason(command(), key)));
        return read<T>(key, **member);
    }

    // Member `key`; absent or null reads as nothing.
    template <class T>
    base::Result<std::optional<T>, CommandError> optional(std::string_view key) const {
        auto member = find(key);
        if (!member) return base::err(std::move(member).error());
        if (*member == nullptr || (*member)->is_null()) return std::optional<T>();
        auto value = read<T>(key, **member);
        if (!value) return base::err(std::move(value).error());
        return std::optional<T>(std::move(value).value());
    }

    // Text member `key` as a command reads borrowed text: its errors expect "a borrowed string".
    base::Result<std::string, CommandError> text(std::string_view key) const;
    // The same for a member that may be absent or null.
    base::Result<std::optional<std::string>, CommandError> optional_text(std::string_view key) const;

    // The page channel that member `key` names.
    base::Result<PageChannel, CommandError> channel(std::string_view key) const;

    const CommandInvocation& invocation() const { return invocation_; }

private:
    const std::string& command() const { return invocation_.message.name; }
    CommandError invalid(std::string_view key, std::string_view reason) const;
    // The member (null when absent), or the bytes-payload error.
    base::Result<const nlohmann::json*, CommandError> find(std::string_view key) const;

    template <class T>
    base::Result<T, CommandError> read(std::string_view key, const nlohmann::json& value) const {
        ArgumentRead<T> read = ArgumentReader<T>::read(value);
        if (!read) return base::err(invalid(key, read.error()));
        return std::move(read).value();
    }

    const CommandInvocation& invocation_;
};

// "invalid value: integer `<n>`, expected <expected>", for a number out of range.
std::string invalid_integer_reason(const nlohmann::json& found, std::string_view expected);

template <>
struct ArgumentReader<std::string> {
    static ArgumentRead<std::string> read(const nlohmann::json& value) {
        if (!value.is_string()) return base::err(invalid_type_reason(value, "a string"));
        return value.get<std::string>();
    }
};

// Text borrowed from the request, as the plug-in commands and `greet` read their texts.
struct BorrowedText {
    std::string text;
};

template <>
struct ArgumentReader<BorrowedText> {
    static ArgumentRead<BorrowedText> read(const nlohmann::json& value) {
        if (!value.is_string()) return base::err(invalid_type_reason(value, "a borrowed string"));
        return BorrowedText{value.get<std::string>()};
    }
};

template <>
struct ArgumentReader<bool> {
    static ArgumentRead<bool> read(const nlohmann::json& value) {
        if (!value.is_boolean()) return base::err(invalid_type_reason(value, "a boolean"));
        return value.get<bool>();
    }
};

template <>
struct ArgumentReader<double> {
    static ArgumentRead<double> read(const nlohmann::json& value) {
        if (!value.is_number()) return base::err(invalid_type_reason(value, "f64"));
        return value.get<double>();
    }
};

template <>
struct ArgumentReader<nlohmann::json> {
    static ArgumentRead<nlohmann::json> read(const nlohmann::json& value) { return value; }
};

// Whole numbers of a fixed width; `name` is how the reader names the type ("u32").
template <class Integer>
struct IntegerArgumentReader {
    static ArgumentRead<Integer> read(const nlohmann::json& value, std::string_view name);
};

template <>
struct ArgumentReader<std::uint8_t> {
    static ArgumentRead<std::uint8_t> read(const nlohmann::json& value) {
        return IntegerArgumentReader<std::uint8_t>::read(value, "u8");
    }
};

template <>
struct ArgumentReader<std::uint32_t> {
    static ArgumentRead<std::uint32_t> read(const nlohmann::json& value) {
        return IntegerArgumentReader<std::uint32_t>::read(value, "u32");
    }
};

template <>
struct ArgumentReader<std::uint64_t> {
    static ArgumentRead<std::uint64_t> read(const nlohmann::json& value) {
        return IntegerArgumentReader<std::uint64_t>::read(value, "u64");
    }
};

template <>
struct ArgumentReader<std::int32_t> {
    static ArgumentRead<std::int32_t> read(const nlohmann::json& value) {
        return IntegerArgumentReader<std::int32_t>::read(value, "i32");
    }
};

template <>
struct ArgumentReader<std::int64_t> {
    static ArgumentRead<std::int64_t> read(const nlohmann::json& value) {
        return IntegerArgumentReader<std::int64_t>::read(value, "i64");
    }
};

template <class T>
struct ArgumentReader<std::vector<T>> {
    static ArgumentRead<std::vector<T>> read(const nlohmann::json& value) {
        if (!value.is_array()) return base::err(invalid_type_reason(value, "a sequence"));
        std::vector<T> items;
        items.reserve(value.size());
        for (const nlohmann::json& item : value) {
            auto read = ArgumentReader<T>::read(item);
            if (!read) return base::err(std::move(read).error());
            items.push_back(std::move(read).value());
        }
        return items;
    }
};

template <class First, class Second>
struct ArgumentReader<std::pair<First, Second>> {
    static ArgumentRead<std::pair<First, Second>> read(const nlohmann::json& value) {
        if (!value.is_array()) return base::err(invalid_type_reason(value, "a tuple of size 2"));
        if (value.size() != 2) {
            return base::err("invalid length " + std::to_string(value.size()) + ", expected a tuple of size 2");
        }
        auto first = ArgumentReader<First>::read(value[0]);
        if (!first) return base::err(std::move(first).error());
        auto second = ArgumentReader<Second>::read(value[1]);
        if (!second) return base::err(std::move(second).error());
        return std::pair<First, Second>(std::move(first).value(), std::move(second).value());
    }
};

}  // namespace lumen
