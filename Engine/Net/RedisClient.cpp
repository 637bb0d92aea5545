/*
 * Runs Redis commands over one blocking hiredis connection and hands the replies back as plain
 * values. Command is a pipeline of one; Pipeline connects if no usable connection is open, queues
 * the commands in order and then reads one reply for each. A failure while queueing or reading
 * goes through Fail, which closes the connection, so the next call begins with a new one. The
 * context pointer is the state they share: it is null while nothing is open, Connect sets it and
 * Close frees it.
 */
#include "Engine/Net/RedisClient.h"

#include <charconv>
#include <hiredis/hiredis.h>

namespace hh
{
namespace
{

// Splits the time into whole seconds and the rest in microseconds: 2500 ms gives tv_sec 2 and
// tv_usec 500000.
timeval ToTimeval(std::chrono::milliseconds timeout)
{
    timeval value{};
    value.tv_sec = static_cast<decltype(value.tv_sec)>(timeout.count() / 1000);
    value.tv_usec = static_cast<decltype(value.tv_usec)>((timeout.count() % 1000) * 1000);
    return value;
}

// Copies the whole reply, nested arrays by recursion, so the result stays valid after
// freeReplyObject.
RedisReply Convert(const redisReply& reply)
{
    RedisReply value;
    switch (reply.type)
    {
    case REDIS_REPLY_STRING:
        value.kind = RedisReply::Kind::String;
        // The length is passed because the bytes may hold zeros, where a plain C string would end
        // early.
        value.text.assign(reply.str, reply.len);
        break;
    case REDIS_REPLY_STATUS:
        value.kind = RedisReply::Kind::Status;
        value.text.assign(reply.str, reply.len);
        break;
    case REDIS_REPLY_ERROR:
        value.kind = RedisReply::Kind::Error;
        value.text.assign(reply.str, reply.len);
        break;
    case REDIS_REPLY_INTEGER:
        value.kind = RedisReply::Kind::Integer;
        value.integer = reply.integer;
        break;
    case REDIS_REPLY_ARRAY:
        value.kind = RedisReply::Kind::Array;
        value.elements.reserve(reply.elements);
        for (size_t index = 0; index < reply.elements; ++index)
        {
            value.elements.push_back(Convert(*reply.element[index]));
        }
        break;
    // REDIS_REPLY_NIL has no case of its own: it lands here, as does a reply type not listed
    // above.
    default:
        value.kind = RedisReply::Kind::Nil;
        break;
    }
    return value;
}

} // namespace

RedisClient::RedisClient(std::string host, uint16_t port, std::chrono::milliseconds timeout)
    : _host(std::move(host)), _port(port), _timeout(timeout)
{
}

RedisClient::~RedisClient()
{
    Close();
}

bool RedisClient::ParseAddress(const std::string& text, std::string& host, uint16_t& port, std::string& error)
{
    // The last colon splits the text, so a host may hold colons itself: "::1:6379" gives "::1" and
    // 6379.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
    {
        error = "'" + text + "' is not HOST:PORT";
        return false;
    }
    const std::string portText = text.substr(colon + 1);
    unsigned value = 0;
    const auto [end, problem] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
    // The end check refuses trailing text: "6379x" parses as 6379 but stops at the x. On failure
    // host and port keep their old values.
    if (problem != std::errc() || end != portText.data() + portText.size() || value == 0 || value > 65535)
    {
        error = "'" + portText + "' in '" + text + "' is not a port (1 to 65535)";
        return false;
    }
    host = text.substr(0, colon);
    port = static_cast<uint16_t>(value);
    return true;
}

bool RedisClient::Connect(std::string& error)
{
    Close();
    _context = redisConnectWithTimeout(_host.c_str(), _port, ToTimeval(_timeout));
    if (_context == nullptr)
    {
        error = "Redis at " + Address() + ": out of memory for a connection";
        return false;
    }
    // hiredis returns a context even for a failed attempt, with the reason inside it, so the
    // message is built before Close frees it.
    if (_context->err != 0)
    {
        error = "Redis at " + Address() + " cannot be reached: " + _context->errstr;
        Close();
        return false;
    }
    // Without a reply timeout a Redis that stops answering would hang the caller's frame for good.
    if (redisSetTimeout(_context, ToTimeval(_timeout)) != REDIS_OK)
    {
        error = "Redis at " + Address() + ": cannot set the reply timeout";
        Close();
        return false;
    }
    return true;
}

bool RedisClient::IsConnected() const
{
    return _context != nullptr && _context->err == 0;
}

std::optional<RedisReply> RedisClient::Command(const std::vector<std::string>& arguments, std::string& error)
{
    auto replies = Pipeline({arguments}, error);
    if (!replies)
    {
        return std::nullopt;
    }
    return std::move(replies->front());
}

std::optional<std::vector<RedisReply>>
RedisClient::Pipeline(const std::vector<std::vector<std::string>>& commands, std::string& error)
{
    // All commands are checked before one is queued, so a bad one cannot leave others half sent,
    // and arguments[0] exists wherever Fail needs it.
    for (const std::vector<std::string>& arguments : commands)
    {
        if (arguments.empty())
        {
            error = "a Redis command needs at least its name";
            return std::nullopt;
        }
    }
    if (!IsConnected() && !Connect(error))
    {
        return std::nullopt;
    }
    std::vector<const char*> texts;
    std::vector<size_t> lengths;
    for (const std::vector<std::string>& arguments : commands)
    {
        // The pointers refer to the caller's strings; hiredis copies the bytes into its output
        // buffer during the call, so both vectors can be reused for the next command.
        texts.clear();
        lengths.clear();
        for (const std::string& argument : arguments)
        {
            texts.push_back(argument.data());
            lengths.push_back(argument.size());
        }
        if (redisAppendCommandArgv(_context, static_cast<int>(arguments.size()), texts.data(),
                                   lengths.data()) != REDIS_OK)
        {
            Fail(arguments[0], error);
            return std::nullopt;
        }
    }
    std::vector<RedisReply> replies;
    replies.reserve(commands.size());
    for (const std::vector<std::string>& arguments : commands)
    {
        void* reply = nullptr;
        // The first call also writes out the queued commands. A refusal by Redis still counts as
        // REDIS_OK here and is converted like other replies.
        if (redisGetReply(_context, &reply) != REDIS_OK || reply == nullptr)
        {
            // The replies read so far are dropped, although Redis may have run their commands
            // already.
            Fail(arguments[0], error);
            return std::nullopt;
        }
        replies.push_back(Convert(*static_cast<redisReply*>(reply)));
        freeReplyObject(reply);
    }
    return replies;
}

void RedisClient::Fail(const std::string& command, std::string& error)
{
    // The message comes first, since errstr lives in the context that Close frees.
    error = "Redis at " + Address() + " failed on " + command + ": " + _context->errstr;
    // A broken or timed-out connection is out of step with its replies: the next command starts afresh.
    Close();
}

std::string RedisClient::Address() const
{
    return _host + ":" + std::to_string(_port);
}

void RedisClient::Close()
{
    if (_context != nullptr)
    {
        redisFree(_context);
        _context = nullptr;
    }
}

} // namespace hh
