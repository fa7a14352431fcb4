// The back end's answer envelope, decoded. The HTTP body is one JSON object,
// either the failure form {"message": text, "status": integer} or the normal
// form {"response": text} whose text is itself a JSON object, the inner
// answer with "status" {"code", "message"}, "resources" and "time".
//
// Decode touches nothing but its text, so it runs on any thread; the rest
// reads an inner answer that is already decoded. DecodeOuter stops before
// the inner text, for a reader that takes it straight into objects.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/utils/json/JsonValue.h"

namespace TBServer::Server {

class AnswerEnvelope {
public:
    enum class Form {
        // The body, or the text of its "response", is no JSON object.
        Unreadable,
        Failure,
        Answer,
        // The normal form with its inner text not read yet (DecodeOuter).
        AnswerText,
    };

    static AnswerEnvelope Decode(std::string_view body);
    // The same, leaving the normal form as AnswerText.
    static AnswerEnvelope DecodeOuter(std::string_view body);
    // Reads the inner text of the AnswerText form: Answer, or Unreadable
    // when the text is no JSON object. Other forms stay as they are.
    void ReadInner();

    Form form = Form::Unreadable;
    // Failure form: "status" as a 32-bit integer (-1 when it is none) and
    // "message" when it is a text.
    int32_t failureCode = -1;
    std::optional<std::string> failureMessage;
    // Normal form: the inner answer, or its text before ReadInner.
    TBCore::Utils::JsonTable inner;
    std::string innerText;

    // The inner status's "code"; -1 when the status, its code or an integer
    // code that fits 32 bits is missing.
    static int32_t StatusCode(const TBCore::Utils::JsonTable& inner);
    // The inner status's "message" when it is a text.
    static std::optional<std::string> StatusMessage(const TBCore::Utils::JsonTable& inner);
    static const TBCore::Utils::JsonTable* Resources(const TBCore::Utils::JsonTable& inner);
    // "time" when it is an integer.
    static std::optional<int64_t> ServerTime(const TBCore::Utils::JsonTable& inner);
    static bool IsSuccessCode(int32_t code);
};

}  // namespace TBServer::Server
