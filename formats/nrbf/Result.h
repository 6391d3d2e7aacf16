// A value or an error message. Nothing in this library throws on bad data; every failure comes back
// as a Result whose message says what was wrong and where.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace nrbf {

struct Error {
    std::string message;
};

template <class T>
class Result {
public:
    Result(const T& value) : m_value(value) {}
    Result(T&& value) : m_value(std::move(value)) {}
    Result(Error error) : m_error(std::move(error.message)) {}
    // A value made in place, to be filled in through Value().
    template <class... A>
    explicit Result(std::in_place_t, A&&... args) : m_value(std::in_place, std::forward<A>(args)...) {}

    bool Ok() const { return m_value.has_value(); }
    explicit operator bool() const { return Ok(); }

    // Only valid when Ok().
    T& Value() & { return *m_value; }
    const T& Value() const& { return *m_value; }
    T&& Value() && { return std::move(*m_value); }

    // Empty when Ok().
    const std::string& ErrorMessage() const { return m_error; }

private:
    std::optional<T> m_value;
    std::string m_error;
};

inline Error MakeError(std::string message) { return Error{std::move(message)}; }

}  // namespace nrbf
