// Invariant number formatting: '.' as the decimal separator whatever the C locale, and the same text on
// every machine. The rules follow the .NET formatting the game's texts were written against:
//  - FormatFloat is the shortest text that reads back as the same float (1.2f -> "1.2", 1e-05f -> "1E-05",
//    1e9f -> "1E+09"); FormatDouble the same for doubles (exponent form from 1e17).
//  - Custom patterns ("0.0", "00", "#,##0") round half away from zero on the value's first 7 (float) or
//    15 (double) significant digits; "F2"/"N0" round the exact value.
//  - Unlike .NET, a value that rounds to zero never prints as "-0.0" (only FormatFloat(-0.0f) says "-0").
// Format/FormatText is composite formatting: "{0}", "{1:00}", "{0:0.0}", "{0,5}", "{{", "}}". A bad index
// or a malformed item logs a warning and stays in the text as written; nothing throws.
// Everything returns a fresh std::string; no state is kept.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace dl {

/// Shortest round-trip text of a float: "1.2", "100", "-0", "NaN", "Infinity", "1E-05", "1.5E+10".
std::string FormatFloat(float v);
/// Shortest round-trip text of a double (exponent form below 1e-4 and from 1e17).
std::string FormatDouble(double v);

/// Fixed decimals as the "0.0" / "0.00" patterns give them: 3.45 -> "3.5", -0.04 -> "0.0" (never "-0.0").
std::string FormatFixed(double v, int decimals);
/// The float flavour rounds on the float's own 7 significant digits (0.35f -> "0.4" with one decimal).
std::string FormatFixed(float v, int decimals);
template <std::integral T>
std::string FormatFixed(T v, int decimals) {
  return FormatFixed(static_cast<double>(v), decimals);
}

/// Zero-padded integer, as "{0:00}": (5, 2) -> "05", (123, 2) -> "123", (-5, 2) -> "-05".
std::string FormatPadded(long long v, int width);

/// Ceiling as integer text: 2.1 -> "3", -0.3 -> "0" (never "-0"). NaN and infinities log a warning and give "0".
std::string CeilToIntText(float v);

/// One argument of FormatText. Floats stay floats so "{0}" of a float prints FormatFloat's text.
class FormatArg {
 public:
  enum class Kind { Int, Double, Float, String, Bool };

  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  FormatArg(T v) : kind_(Kind::Int), i_(static_cast<std::int64_t>(v)) {}
  FormatArg(bool v) : kind_(Kind::Bool), i_(v ? 1 : 0) {}
  FormatArg(char c) : kind_(Kind::String), s_(1, c) {}
  FormatArg(float v) : kind_(Kind::Float), f_(v) {}
  FormatArg(double v) : kind_(Kind::Double), d_(v) {}
  FormatArg(std::string_view s) : kind_(Kind::String), s_(s) {}
  FormatArg(const std::string& s) : kind_(Kind::String), s_(s) {}
  FormatArg(const char* s) : kind_(Kind::String), s_(s ? s : "") {}

  Kind kind() const { return kind_; }
  std::int64_t asInt() const { return i_; }
  double asDouble() const { return d_; }
  float asFloat() const { return f_; }
  const std::string& asString() const { return s_; }

 private:
  Kind kind_;
  std::int64_t i_ = 0;
  double d_ = 0;
  float f_ = 0;
  std::string s_;
};

/// Formats one argument with a format string as "{0:fmt}" would ("" is the default text). Returns false
/// (and leaves out untouched) when the format does not apply to the argument.
bool FormatValue(const FormatArg& arg, std::string_view fmt, std::string& out);

/// Composite formatting with numbered items "{index[,alignment][:format]}".
std::string FormatText(std::string_view pattern, const std::vector<FormatArg>& args);

template <typename... Args>
std::string Format(std::string_view pattern, Args&&... args) {
  return FormatText(pattern, std::vector<FormatArg>{FormatArg(std::forward<Args>(args))...});
}

}  // namespace dl
