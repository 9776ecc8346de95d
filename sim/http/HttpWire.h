#pragma once
// HTTP/1.1 framing on a TLS stream: reading one request, writing one reply.

#include <string>

#include "sim/http/HttpMessage.h"

namespace lunvex::sim {

class TlsStream;

struct RequestRead {
    enum class Outcome { Request, Closed, Refused };
    Outcome outcome = Outcome::Closed;
    int refusalStatus = 0;  // for Refused: the status to answer with before closing
    bool keepAlive = true;  // for Request: whether the client keeps the connection
};

// Reads one request (line, headers, Content-Length body; answers "Expect: 100-continue").
RequestRead ReadRequest(TlsStream& stream, HttpRequest& request);

// The whole reply as bytes: status line, framing and reply headers, body.
std::string FormatReply(const HttpReply& reply, bool keepAlive);

}  // namespace lunvex::sim
