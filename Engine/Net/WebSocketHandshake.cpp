/*
 * Validates the HTTP request that opens a WebSocket and composes the full HTTP reply as text,
 * without touching a socket. A caller first finds the end of the request with RequestLength, then
 * passes exactly that much to Answer. Answer parses it into lower-case fields, applies its checks
 * in order and stops at the first that fails, with Refuse building the error reply. A request that
 * passes them all gets a 101 reply with the hash from AcceptFor.
 */
#include "Engine/Net/WebSocketHandshake.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <nettle/base64.h>
#include <nettle/sha1.h>
#include <optional>

namespace hh
{
namespace
{

// The client computes the same hash and drops the connection when the results differ, so this text
// has to stay exact.
constexpr std::string_view HandshakeGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
constexpr std::string_view LineEnd = "\r\n";
constexpr size_t KeyBytes = 16;

std::string Lower(std::string_view text)
{
    std::string lower(text);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 0x7F can be.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    {
        text.remove_suffix(1);
    }
    return text;
}

/// Whether a comma-separated header value holds the token, compared without case.
bool HasToken(std::string_view list, std::string_view token)
{
    // Only the list is lowered, so the token must already be in lower case. "keep-alive, Upgrade"
    // is tried as "keep-alive", then as "upgrade"; after the last comma find returns npos, substr
    // takes the rest and the loop ends.
    while (!list.empty())
    {
        const size_t comma = list.find(',');
        if (Lower(Trim(list.substr(0, comma))) == token)
        {
            return true;
        }
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
    return false;
}

bool IsValidKey(std::string_view key)
{
    // 16 bytes in base64 are 24 characters, the last two padding.
    if (key.size() != 24 || key.substr(22) != "==")
    {
        return false;
    }
    base64_decode_ctx context;
    base64_decode_init(&context);
    std::array<uint8_t, BASE64_DECODE_LENGTH(24)> decoded{};
    size_t length = decoded.size();
    // Nettle skips white space inside its input, so 24 characters can decode to fewer than 16
    // bytes; the final comparison catches that.
    return base64_decode_update(&context, &length, decoded.data(), key.size(), key.data()) == 1 &&
           base64_decode_final(&context) == 1 && length == KeyBytes;
}

// The status must be a key of phrases, because at() throws for others. Every line in extraHeaders
// needs its own line end, as the text is placed right before the blank line that ends the headers.
WebSocketHandshakeAnswer Refuse(int status, std::string error, std::string_view extraHeaders = {})
{
    static const std::map<int, std::string_view> phrases{{400, "Bad Request"},
                                                         {403, "Forbidden"},
                                                         {405, "Method Not Allowed"},
                                                         {426, "Upgrade Required"},
                                                         {431, "Request Header Fields Too Large"}};
    WebSocketHandshakeAnswer answer;
    answer.status = status;
    answer.error = std::move(error);
    const std::string body = answer.error + "\n";
    answer.response = "HTTP/1.1 " + std::to_string(status) + " " + std::string(phrases.at(status)) +
                      "\r\nConnection: close\r\nContent-Type: text/plain\r\nContent-Length: " +
                      std::to_string(body.size()) + "\r\n" + std::string(extraHeaders) + "\r\n" + body;
    return answer;
}

// The target is checked for its leading slash but not kept, so the answer does not depend on the
// path.
struct Request
{
    std::string method;
    std::string version;
    /// Field names in lower case; a repeated field is an error where it matters.
    std::multimap<std::string, std::string> fields;
};

// Sets error only when it returns nothing. The text needs at least one line end, which a request
// measured by RequestLength has.
std::optional<Request> ParseRequest(std::string_view text, std::string& error)
{
    Request request;
    const size_t firstEnd = text.find(LineEnd);
    const std::string_view requestLine = text.substr(0, firstEnd);
    // The first and the last space divide the line. In "GET /play HTTP/1.1" they are at 3 and 9,
    // giving the method "GET" and the version "HTTP/1.1"; with a single space both searches agree
    // and the line is refused.
    const size_t methodEnd = requestLine.find(' ');
    const size_t targetEnd = requestLine.rfind(' ');
    if (methodEnd == std::string_view::npos || targetEnd == methodEnd ||
        requestLine.substr(methodEnd + 1, 1) != "/")
    {
        error = "the request line is not 'METHOD /path HTTP/1.1'";
        return std::nullopt;
    }
    request.method = std::string(requestLine.substr(0, methodEnd));
    request.version = std::string(requestLine.substr(targetEnd + 1));
    size_t position = firstEnd + LineEnd.size();
    while (position < text.size())
    {
        const size_t end = text.find(LineEnd, position);
        // Without a further line end, end is npos and the count is huge; substr cuts it to what is
        // left.
        const std::string_view line = text.substr(position, end - position);
        position = end == std::string_view::npos ? text.size() : end + LineEnd.size();
        if (line.empty())
        {
            break;
        }
        const size_t colon = line.find(':');
        // A line that starts with a space or tab is an old-style continuation of the previous
        // header; it is refused, not joined.
        if (colon == std::string_view::npos || colon == 0 || line.front() == ' ' || line.front() == '\t')
        {
            error = "a header line is not 'Name: value'";
            return std::nullopt;
        }
        // Only the value is trimmed. A space before the colon stays in the name, so "Host : x" is
        // not found as "host".
        request.fields.emplace(Lower(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1))));
    }
    return request;
}

/// The single value of a field, or nothing when it is missing or repeated.
std::optional<std::string> Single(const Request& request, const std::string& name)
{
    // Names are stored in lower case, so the name asked for must be in lower case too.
    if (request.fields.count(name) != 1)
    {
        return std::nullopt;
    }
    return request.fields.find(name)->second;
}

} // namespace

size_t WebSocketHandshake::RequestLength(std::string_view received)
{
    const size_t end = received.find("\r\n\r\n");
    // For "GET / HTTP/1.1" and a blank line, end is 14 and the length 18. A complete request has
    // at least 4 bytes, so 0 is free to mean incomplete.
    return end == std::string_view::npos ? 0 : end + 4;
}

WebSocketHandshakeAnswer WebSocketHandshake::TooLarge()
{
    return Refuse(431, "the opening request is longer than " + std::to_string(MaxRequestBytes) + " bytes");
}

WebSocketHandshakeAnswer WebSocketHandshake::Answer(std::string_view text,
                                                    const std::vector<std::string>& allowedOrigins)
{
    std::string error;
    const std::optional<Request> request = ParseRequest(text, error);
    if (!request)
    {
        return Refuse(400, error);
    }
    if (request->method != "GET")
    {
        return Refuse(405, "only GET opens a WebSocket", "Allow: GET\r\n");
    }
    if (request->version != "HTTP/1.1")
    {
        return Refuse(400, "the request is not HTTP/1.1");
    }
    if (!Single(*request, "host"))
    {
        return Refuse(400, "the Host header is missing or repeated");
    }
    const auto upgrade = Single(*request, "upgrade");
    if (!upgrade || !HasToken(*upgrade, "websocket"))
    {
        // The extra header tells the client which protocol to ask for, as the version refusal
        // below does with 13.
        return Refuse(426, "the request does not ask to upgrade to websocket", "Upgrade: websocket\r\n");
    }
    const auto connection = Single(*request, "connection");
    if (!connection || !HasToken(*connection, "upgrade"))
    {
        return Refuse(400, "the Connection header does not name Upgrade");
    }
    const auto version = Single(*request, "sec-websocket-version");
    if (!version || *version != "13")
    {
        return Refuse(426, "only WebSocket version 13 is spoken", "Sec-WebSocket-Version: 13\r\n");
    }
    const auto key = Single(*request, "sec-websocket-key");
    if (!key || !IsValidKey(*key))
    {
        return Refuse(400, "Sec-WebSocket-Key is missing, repeated or not 16 bytes in base64");
    }
    // With a list set, a missing or repeated Origin is refused as well. Entries are compared
    // whole, ignoring case, so scheme and port have to match too.
    if (!allowedOrigins.empty())
    {
        const auto origin = Single(*request, "origin");
        const bool allowed =
            origin && std::any_of(allowedOrigins.begin(), allowedOrigins.end(),
                                  [&](const std::string& entry) { return Lower(entry) == Lower(*origin); });
        if (!allowed)
        {
            return Refuse(403, "the page's origin is not on the server's allow-list");
        }
    }
    WebSocketHandshakeAnswer answer;
    answer.accepted = true;
    answer.status = 101;
    answer.response = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Accept: " +
                      AcceptFor(*key) + "\r\n\r\n";
    return answer;
}

std::string WebSocketHandshake::AcceptFor(std::string_view key)
{
    sha1_ctx context;
    sha1_init(&context);
    // The key is hashed as the text that was received, not as its 16 decoded bytes.
    sha1_update(&context, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
    sha1_update(&context, HandshakeGuid.size(), reinterpret_cast<const uint8_t*>(HandshakeGuid.data()));
    std::array<uint8_t, SHA1_DIGEST_SIZE> digest{};
    sha1_digest(&context, digest.size(), digest.data());
    // 20 digest bytes make 28 base64 characters, padding included. The encoder writes exactly that
    // many and no terminator, so the string has to be sized beforehand.
    std::string encoded(BASE64_ENCODE_RAW_LENGTH(SHA1_DIGEST_SIZE), '\0');
    base64_encode_raw(encoded.data(), digest.size(), digest.data());
    return encoded;
}

} // namespace hh
