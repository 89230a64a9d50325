#pragma once
// A decimal number read from text the same way on every build: std::from_chars where the
// standard library has it for floating point, strtof/strtod where it does not (the browser
// build's older libc++). The whole text must be the number: no leading '+', no spaces, hex,
// "inf" or "nan"; out of range or not finite fails.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

namespace fd {

template <class T>
bool parse_decimal(std::string_view s, T& out) {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
  if (s.empty() || s.front() == '+' || s.find_first_not_of("0123456789.eE+-") != std::string_view::npos)
    return false;
#if defined(__cpp_lib_to_chars) || !defined(_LIBCPP_VERSION)
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
#else
  const std::string text(s);
  char* end = nullptr;
  if constexpr (std::is_same_v<T, float>) {
    out = std::strtof(text.c_str(), &end);
  } else {
    out = std::strtod(text.c_str(), &end);
  }
  return end == text.c_str() + text.size() && std::isfinite(out);
#endif
}

}  // namespace fd
