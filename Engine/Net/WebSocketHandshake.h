#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hh
{

/// The server's answer to a WebSocket opening request: the HTTP response to write, and whether the
/// connection goes on as a WebSocket or is closed once the response is out.
struct WebSocketHandshakeAnswer
{
    bool accepted = false;
    int status = 0;
    /// What was wrong with the request, for the log and the response body; empty when accepted.
    std::string error;
    std::string response;
};

/// Checks a browser's opening request (RFC 6455 section 4.2) and builds the answer. Nothing of the
/// request's own text goes into the answer or the error, so a hostile request cannot shape either.
class WebSocketHandshake
{
public:
    /// An opening request longer than this is refused before it completes.
    static constexpr size_t MaxRequestBytes = 8192;

    /// The length of the request up to and including its blank line, or 0 while it is incomplete.
    static size_t RequestLength(std::string_view received);

    /// `allowedOrigins` empty: any Origin (or none) is accepted.
    static WebSocketHandshakeAnswer Answer(std::string_view request,
                                           const std::vector<std::string>& allowedOrigins);

    /// Sec-WebSocket-Accept for a Sec-WebSocket-Key: base64 of SHA-1 over the key and the protocol's GUID.
    static std::string AcceptFor(std::string_view key);

    /// The answer for a request that did not end within MaxRequestBytes.
    static WebSocketHandshakeAnswer TooLarge();
};

} // namespace hh
