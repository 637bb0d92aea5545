#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hh
{

/// One reply of Redis as a plain value, detached from the client library, so callers never see hiredis.
struct RedisReply
{
    enum class Kind
    {
        /// A missing key or field (Redis's nil).
        Nil,
        /// A status line such as OK.
        Status,
        Integer,
        /// A bulk string; binary-safe, may hold zero bytes.
        String,
        Array,
        /// Redis refused the command (wrong type, unknown command); `text` holds its message.
        Error,
    };

    Kind kind = Kind::Nil;
    /// The bytes of a String, Status or Error reply.
    std::string text;
    /// The value of an Integer reply.
    int64_t integer = 0;
    /// The elements of an Array reply.
    std::vector<RedisReply> elements;

    bool IsNil() const { return kind == Kind::Nil; }
    bool IsError() const { return kind == Kind::Error; }
};

} // namespace hh
