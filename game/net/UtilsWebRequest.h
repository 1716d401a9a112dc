#pragma once
// Plain downloads and form posts whose callbacks run on the main thread:
// each request is a routine on RoutineHost that waits for the reply without
// blocking the frame. Only http and https addresses are fetched.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/Http.h"

// The reply body as a caller reads it: its bytes, or its text.
struct WebBody {
    std::string data;
    std::string text() const;
};

class UtilsWebRequest {
public:
    // ok, the error text (none on success), the body (none when nothing came back).
    using CallBack =
        std::function<void(bool ok, const std::optional<std::string>& error, const WebBody* body)>;
    // Sees the prepared request just before it is sent (headers, time-out ...).
    using FrontCall = std::function<void(Http::Request& request)>;
    using Form = std::vector<std::pair<std::string, std::string>>;

    static void Get(const std::string& url, CallBack callBack,
                    FrontCall requestFrontCall = nullptr);
    // `form` is sent as it is, as a form-encoded body.
    static void Post(const std::string& url, const std::string& form, CallBack callBack,
                     FrontCall requestFrontCall = nullptr);
    // Named fields, form-encoded.
    static void PostForm(const std::string& url, const Form& form, CallBack callBack,
                         FrontCall requestFrontCall = nullptr);

    static std::string EncodeForm(const Form& form);

private:
    static void Send(Http::Request request, CallBack callBack, FrontCall requestFrontCall);
};
