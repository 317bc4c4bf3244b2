/*
 * Turns numbers and text patterns into display strings in the manner of .NET composite formatting.
 * FormatText walks the pattern, splits each brace item into index, alignment and format, and asks
 * FormatValue for the text. FormatValue tries a one-letter standard format first and a custom
 * pattern second. Many number layouts share Digits, a decimal string with a scale, which is
 * filled, rounded and then laid out in that order; F and N on floating values work on
 * std::to_chars text instead. A bad item is logged and copied to the output as written.
 */
#include "engine/core/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"

namespace dl {

namespace {

// Decimal digits of a number: value = 0.d1d2d3... x 10^scale. No trailing zeros; empty means zero.
struct Digits {
  bool negative = false;
  std::string d;
  // Places the decimal point relative to the first digit: 12.5 is "125" with scale 2, and 0.05 is
  // "5" with scale -1.
  int scale = 0;
};

// Significant digits custom patterns round on, as in .NET.
constexpr int kFloatCustomDigits = 7;
constexpr int kDoubleCustomDigits = 15;
// Shortest text switches to exponent form when the decimal exponent passes these.
constexpr int kFloatGeneralDigits = 9;
constexpr int kDoubleGeneralDigits = 17;
constexpr int kMaxPrecision = 99;

void TrimTrailingZeros(Digits& n) {
  while (!n.d.empty() && n.d.back() == '0') n.d.pop_back();
  // Zero gets one form, so the layouts can treat an empty d as scale 0.
  if (n.d.empty()) n.scale = 0;
}

// Parses "[-]d[.ddd]e[+-]xx" as std::to_chars writes it in scientific form.
Digits FromScientificText(const char* first, const char* last) {
  Digits n;
  const char* p = first;
  if (p < last && *p == '-') {
    n.negative = true;
    ++p;
  }
  for (; p < last && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') n.d.push_back(*p);
  int exp = 0;
  if (p < last) {
    ++p;  // 'e'
    // std::from_chars does not accept a leading '+'; left in place, it would keep exp at 0.
    if (p < last && *p == '+') ++p;
    std::from_chars(p, last, exp);
  }
  // Leading zeros only come from a zero value.
  size_t lead = n.d.find_first_not_of('0');
  if (lead == std::string::npos) {
    n.d.clear();
    n.scale = 0;
    return n;
  }
  // The text has one digit before the point and Digits has none, so 1.25e+01 has exponent 1 but
  // scale 2.
  n.scale = exp + 1;
  TrimTrailingZeros(n);
  return n;
}

template <typename F>
Digits FromFloating(F v, int significant) {
  char buf[64];
  // A significant of 0 asks for the shortest text that reads back as the same value. Otherwise one
  // digit stands before the point, so significant - 1 follow it.
  auto r = significant > 0 ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, significant - 1)
                           : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  if (r.ec != std::errc()) return Digits{};
  Digits n = FromScientificText(buf, r.ptr);
  n.negative = std::signbit(v);
  return n;
}

Digits FromInt(std::int64_t v) {
  Digits n;
  n.negative = v < 0;
  // Negating as unsigned also works for the smallest int64, whose magnitude does not fit in the
  // signed type.
  std::uint64_t u = n.negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, u);
  n.d.assign(buf, r.ptr);
  if (n.d == "0") n.d.clear();
  // Taken before the zeros are trimmed: 1200 ends as "12" with scale 4, which still means 1200.
  n.scale = static_cast<int>(r.ptr - buf);
  TrimTrailingZeros(n);
  return n;
}

// Keeps the first pos digits, rounding half away from zero on the digit string.
void RoundDigits(Digits& n, int pos) {
  // The cut lies left of a leading zero, so the value is below half a unit and becomes zero:
  // 0.0004 at two decimals has scale -3 and pos -1.
  if (pos < 0) {
    n.d.clear();
    n.scale = 0;
    return;
  }
  if (static_cast<size_t>(pos) >= n.d.size()) return;
  bool up = n.d[static_cast<size_t>(pos)] >= '5';
  n.d.resize(static_cast<size_t>(pos));
  if (up) {
    while (!n.d.empty() && n.d.back() == '9') n.d.pop_back();
    // The carry ran through all the kept digits. 9.96 at one decimal keeps "99", rounds up to "1"
    // and moves the scale from 1 to 2, giving 10.
    if (n.d.empty()) {
      n.d = "1";
      n.scale += 1;
    } else {
      n.d.back() = static_cast<char>(n.d.back() + 1);
    }
  }
  TrimTrailingZeros(n);
}

// Positions outside the stored digits read as zero, which restores trimmed zeros on the right and
// the zeros after the point on the left. For 0.05 (scale -1), index -1 gives '0' and index 0 gives
// '5'.
char DigitAt(const Digits& n, int index) {
  if (index < 0 || static_cast<size_t>(index) >= n.d.size()) return '0';
  return n.d[static_cast<size_t>(index)];
}

void AppendExponent(std::string& out, int exp, int minDigits) {
  out += exp < 0 ? '-' : '+';
  std::string e = std::to_string(exp < 0 ? -exp : exp);
  if (static_cast<int>(e.size()) < minDigits) out.append(static_cast<size_t>(minDigits) - e.size(), '0');
  out += e;
}

// General layout (shortest text, "G" and "Gn"): plain digits unless the exponent leaves the window.
std::string GeneralText(const Digits& n, int maxDigits) {
  std::string out;
  // Negative zero keeps its sign here and comes out as "-0", unlike in FixedText.
  if (n.negative) out += '-';
  if (n.d.empty()) {
    out += '0';
    return out;
  }
  const int count = static_cast<int>(n.d.size());
  // With a maxDigits of 9, 1e9 has scale 10 and becomes "1E+09". At the small end 0.0001 (scale
  // -3) stays plain, while 0.00001 becomes "1E-05".
  if (n.scale > std::max(count, maxDigits) || n.scale < -3) {
    out += n.d[0];
    if (count > 1) {
      out += '.';
      out.append(n.d, 1, std::string::npos);
    }
    out += 'E';
    AppendExponent(out, n.scale - 1, 2);
  } else if (n.scale <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-n.scale), '0');
    out += n.d;
  } else if (n.scale >= count) {
    out += n.d;
    out.append(static_cast<size_t>(n.scale - count), '0');
  } else {
    out.append(n.d, 0, static_cast<size_t>(n.scale));
    out += '.';
    out.append(n.d, static_cast<size_t>(n.scale), std::string::npos);
  }
  return out;
}

const char* NonFiniteText(double v) {
  // NaN must be tested first: it compares false with 0 and would come out as "Infinity".
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Infinity" : "Infinity";
}

// Works from the right so that earlier positions do not shift: 1234567 gets commas at 4 and then
// 1. The text must carry no sign, or "-123" would become "-,123".
void InsertGroups(std::string& intPart) {
  for (int i = static_cast<int>(intPart.size()) - 3; i > 0; i -= 3) intPart.insert(static_cast<size_t>(i), 1, ',');
}

// Fixed decimals from digits already rounded at scale + decimals; never a negative zero.
std::string FixedText(const Digits& n, int decimals, bool groups) {
  std::string intPart;
  for (int i = 0; i < n.scale; ++i) intPart += DigitAt(n, i);
  if (intPart.empty()) intPart = "0";
  if (groups) InsertGroups(intPart);
  std::string out;
  if (n.negative && !n.d.empty()) out += '-';
  out += intPart;
  if (decimals > 0) {
    out += '.';
    for (int k = 0; k < decimals; ++k) out += DigitAt(n, n.scale + k);
  }
  return out;
}

// "F"/"N" on a floating value: the exact binary value rounded to the decimals.
template <typename F>
std::string ExactFixed(F v, int decimals, bool groups) {
  // Holds the widest case: a sign, the 309 integer digits of the largest double, the point and 99
  // decimals come to 410 characters.
  char buf[512];
  // Rounds the stored binary value, so the double 2.675, which lies slightly below that decimal,
  // gives "2.67" at two decimals. FormatFixed gives "2.68".
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return NonFiniteText(static_cast<double>(v));
  std::string text(buf, r.ptr);
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.erase(0, 1);
  size_t dot = text.find('.');
  std::string intPart = text.substr(0, dot);
  std::string frac = dot == std::string::npos ? std::string() : text.substr(dot);
  // A value that rounds to zero loses its sign: -0.001 at two decimals is "0.00".
  bool nonZero = text.find_first_of("123456789") != std::string::npos;
  if (groups) InsertGroups(intPart);
  return (negative && nonZero ? "-" : "") + intPart + frac;
}

// ---- custom patterns ("0.0", "00", "#,##0.##", "0%") ----------------------------------------

struct CustomPattern {
  int intPlaceholders = 0;
  // Integer digits to write at least, counted from the first '0': 2 for "00", 1 for "#,##0".
  int minInt = 0;
  int decimals = 0;
  // Position of the last '0' after the point; decimals beyond it are dropped when they are zero.
  // "0.0#" has decimals 2 and minDecimals 1.
  int minDecimals = 0;
  bool groups = false;
  int scaleShift = 0;  // +2 per '%', -3 per scaling ','
};

// Calls fn(kind, text) for each token: 'd' digit placeholder ('0' or '#' in text), '.', ',', or 'l' literal.
template <typename Fn>
bool ForEachToken(std::string_view fmt, Fn&& fn) {
  // Both passes, ParseCustom and CustomText, use this scanner, so they agree on what is a
  // placeholder. When it returns false, fn may already have run for earlier tokens.
  for (size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    switch (c) {
      case '0':
      case '#': fn('d', fmt.substr(i, 1)); break;
      case '.': fn('.', fmt.substr(i, 1)); break;
      case ',': fn(',', fmt.substr(i, 1)); break;
      case '\'':
      case '"': {
        // Looks for the same quote character, so the other kind can stand inside the literal.
        size_t end = fmt.find(c, i + 1);
        if (end == std::string_view::npos) return false;
        fn('l', fmt.substr(i + 1, end - i - 1));
        i = end;
        break;
      }
      case '\\':
        if (i + 1 >= fmt.size()) return false;
        fn('l', fmt.substr(i + 1, 1));
        ++i;
        break;
      case ';':
      case 'E':
      case 'e':
        return false;  // sections and exponent patterns are not supported
      // Goes byte by byte; a multi-byte UTF-8 character still comes out whole because its bytes
      // are passed on in order.
      default: fn('l', fmt.substr(i, 1)); break;
    }
  }
  return true;
}

bool ParseCustom(std::string_view fmt, CustomPattern& p) {
  bool afterDot = false;
  int firstZero = -1;
  int pendingCommas = 0;  // commas after the last integer placeholder seen
  bool ok = ForEachToken(fmt, [&](char kind, std::string_view text) {
    if (kind == 'd') {
      if (!afterDot) {
        // A comma means grouping only if another integer placeholder follows it, so the choice
        // waits until one arrives.
        if (pendingCommas > 0 && p.intPlaceholders > 0) p.groups = true;
        pendingCommas = 0;
        if (text[0] == '0' && firstZero < 0) firstZero = p.intPlaceholders;
        ++p.intPlaceholders;
      } else {
        ++p.decimals;
        if (text[0] == '0') p.minDecimals = p.decimals;
      }
    } else if (kind == '.') {
      afterDot = true;
    } else if (kind == ',') {
      // Commas before the first placeholder or after the point have no effect.
      if (!afterDot && p.intPlaceholders > 0) ++pendingCommas;
    } else if (kind == 'l' && text == "%") {
      p.scaleShift += 2;
    }
  });
  if (!ok) return false;
  // Commas right before the decimal point divide by a thousand each.
  p.scaleShift -= 3 * pendingCommas;
  // "#,##0" has four placeholders and its first '0' at index 3, so minInt is 1.
  p.minInt = firstZero < 0 ? 0 : p.intPlaceholders - firstZero;
  return p.decimals <= kMaxPrecision && p.intPlaceholders <= kMaxPrecision;
}

std::string CustomText(Digits n, std::string_view fmt, const CustomPattern& p) {
  // The shift must come before rounding: 0.256 with "0%" gets scale 2, rounds to "26" and prints
  // "26%". Zero keeps scale 0.
  if (!n.d.empty()) n.scale += p.scaleShift;
  RoundDigits(n, n.scale + p.decimals);

  std::string intDigits;
  for (int i = 0; i < n.scale; ++i) intDigits += DigitAt(n, i);
  // Below 1 there are no integer digits, so 0.5 prints as "0.5" with "0.0" but as ".5" with
  // "#.##".
  if (static_cast<int>(intDigits.size()) < p.minInt)
    intDigits.insert(0, static_cast<size_t>(p.minInt) - intDigits.size(), '0');
  std::string frac;
  // Fills all the decimals, then the loop below trims optional zeros: 1.5 with "0.0##" goes from
  // "500" to "5".
  for (int k = 0; k < p.decimals; ++k) frac += DigitAt(n, n.scale + k);
  while (static_cast<int>(frac.size()) > p.minDecimals && frac.back() == '0') frac.pop_back();

  const int len = static_cast<int>(intDigits.size());
  std::string out;
  // Tested after rounding, so -0.04 with "0.0" prints "0.0".
  if (n.negative && !n.d.empty()) out += '-';
  int emitted = 0;  // integer digits written so far
  // The comma depends on the digits still to come: 1234567 gets one after the 1 (six left) and one
  // after the 4 (three left).
  auto emitInt = [&](int upTo) {
    for (; emitted < upTo && emitted < len; ++emitted) {
      out += intDigits[static_cast<size_t>(emitted)];
      int left = len - 1 - emitted;
      if (p.groups && left > 0 && left % 3 == 0) out += ',';
    }
  };
  int intSeen = 0, fracSeen = 0;
  bool afterDot = false;
  ForEachToken(fmt, [&](char kind, std::string_view text) {
    if (kind == 'd' && !afterDot) {
      // With seven digits and four placeholders the first writes 7 - 3 = 4 digits and the others
      // one each. With two digits the limits start at -1 and 0, so the first two placeholders
      // write nothing.
      ++intSeen;
      // Digits beyond the placeholders all go out at the first one.
      emitInt(len - (p.intPlaceholders - intSeen));
    } else if (kind == 'd') {
      // Placeholders whose decimals were trimmed away write nothing.
      if (fracSeen < static_cast<int>(frac.size())) out += frac[static_cast<size_t>(fracSeen)];
      ++fracSeen;
    } else if (kind == '.') {
      if (!afterDot) {
        // Flushes the integer part even if the pattern has no integer placeholder: 12.5 with ".0"
        // prints "12.5". The point itself is left out when no decimals remain.
        emitInt(len);
        if (!frac.empty()) out += '.';
      }
      afterDot = true;
    } else if (kind == 'l') {
      out += text;
    }
  });
  emitInt(len);
  return out;
}

// FormatValue has already dealt with String and Bool, so the default case gets integers.
Digits CustomDigits(const FormatArg& arg) {
  switch (arg.kind()) {
    case FormatArg::Kind::Float: return FromFloating(arg.asFloat(), kFloatCustomDigits);
    case FormatArg::Kind::Double: return FromFloating(arg.asDouble(), kDoubleCustomDigits);
    default: return FromInt(arg.asInt());
  }
}

bool IsFloating(const FormatArg& arg) {
  return arg.kind() == FormatArg::Kind::Float || arg.kind() == FormatArg::Kind::Double;
}

// Widening a float keeps NaN and infinity, so one finiteness test serves both floating kinds.
double AsDouble(const FormatArg& arg) {
  switch (arg.kind()) {
    case FormatArg::Kind::Float: return static_cast<double>(arg.asFloat());
    case FormatArg::Kind::Double: return arg.asDouble();
    default: return static_cast<double>(arg.asInt());
  }
}

std::string DefaultText(const FormatArg& arg) {
  switch (arg.kind()) {
    case FormatArg::Kind::Int: return std::to_string(arg.asInt());
    case FormatArg::Kind::Float: return FormatFloat(arg.asFloat());
    case FormatArg::Kind::Double: return FormatDouble(arg.asDouble());
    case FormatArg::Kind::String: return arg.asString();
    case FormatArg::Kind::Bool: return arg.asInt() ? "True" : "False";
  }
  return {};
}

// A standard format is one letter and an optional precision: "D2", "F", "N0".
bool ParseStandard(std::string_view fmt, char& letter, int& precision) {
  // A false result means the text is not of this form, and FormatValue then reads it as a custom
  // pattern.
  if (fmt.empty()) return false;
  char c = fmt[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  // Stands for no precision given; each format then applies its own default, such as 2 for F and 6
  // for E.
  precision = -1;
  if (fmt.size() > 1) {
    int v = 0;
    auto r = std::from_chars(fmt.data() + 1, fmt.data() + fmt.size(), v);
    if (r.ec != std::errc() || r.ptr != fmt.data() + fmt.size()) return false;
    precision = v;
  }
  letter = static_cast<char>(c & ~0x20);  // upper case
  return true;
}

// The letter arrives in upper case, so original carries the case as written, which decides the
// case of hex digits and of the exponent mark. A false result makes FormatText keep the item as
// written.
bool StandardText(const FormatArg& arg, char letter, int precision, char original, std::string& out) {
  if (precision > kMaxPrecision) return false;
  const bool floating = IsFloating(arg);
  // Comes before the switch because the digit code would read NaN or infinity as zero.
  if (floating && !std::isfinite(AsDouble(arg))) {
    out = NonFiniteText(AsDouble(arg));
    return true;
  }
  switch (letter) {
    case 'D': {
      if (floating) return false;
      out = FormatPadded(arg.asInt(), precision < 0 ? 1 : precision);
      return true;
    }
    case 'X': {
      if (floating) return false;
      std::int64_t v = arg.asInt();
      // Values in the 32-bit range are shown as 32-bit two's complement, so -1 gives eight F
      // digits and not sixteen.
      std::uint64_t u = (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
                            ? static_cast<std::uint32_t>(static_cast<std::int32_t>(v))
                            : static_cast<std::uint64_t>(v);
      char buf[32];
      auto r = std::to_chars(buf, buf + sizeof buf, u, 16);
      std::string hex(buf, r.ptr);
      if (original == 'X')
        for (char& ch : hex) ch = static_cast<char>(ch >= 'a' && ch <= 'f' ? ch - 32 : ch);
      if (precision > static_cast<int>(hex.size())) hex.insert(0, static_cast<size_t>(precision) - hex.size(), '0');
      out = hex;
      return true;
    }
    case 'F':
    case 'N': {
      int decimals = precision < 0 ? 2 : precision;
      bool groups = letter == 'N';
      if (arg.kind() == FormatArg::Kind::Float) {
        out = ExactFixed(arg.asFloat(), decimals, groups);
      } else if (arg.kind() == FormatArg::Kind::Double) {
        out = ExactFixed(arg.asDouble(), decimals, groups);
      } else {
        // An integer has no decimals to round, so FixedText only adds zeros after the point.
        Digits n = FromInt(arg.asInt());
        out = FixedText(n, decimals, groups);
      }
      return true;
    }
    case 'G':
    case 'R': {
      if (letter == 'R' || precision <= 0) {
        out = DefaultText(arg);
        return true;
      }
      Digits n = arg.kind() == FormatArg::Kind::Float    ? FromFloating(arg.asFloat(), precision)
                 : arg.kind() == FormatArg::Kind::Double ? FromFloating(arg.asDouble(), precision)
                                                         : FromInt(arg.asInt());
      // Needed for integers, which arrive with all their digits; floating values are already cut
      // to the precision. 12345 with "G2" becomes "12" and prints "1.2E+04".
      RoundDigits(n, precision);
      out = GeneralText(n, precision);
      return true;
    }
    case 'E': {
      // One more significant digit than decimals, for the digit before the point: 12345 with "E2"
      // keeps "123" and prints "1.23E+004".
      int decimals = precision < 0 ? 6 : precision;
      Digits n = arg.kind() == FormatArg::Kind::Float    ? FromFloating(arg.asFloat(), decimals + 1)
                 : arg.kind() == FormatArg::Kind::Double ? FromFloating(arg.asDouble(), decimals + 1)
                                                         : FromInt(arg.asInt());
      RoundDigits(n, decimals + 1);
      std::string s;
      if (n.negative && !n.d.empty()) s += '-';
      s += DigitAt(n, 0);
      if (decimals > 0) {
        s += '.';
        for (int k = 1; k <= decimals; ++k) s += DigitAt(n, k);
      }
      s += original == 'e' ? 'e' : 'E';
      // Zero has scale 0, which would otherwise give an exponent of -1.
      AppendExponent(s, n.d.empty() ? 0 : n.scale - 1, 3);
      out = s;
      return true;
    }
    default: return false;
  }
}

void LogBadItem(std::string_view what, std::string_view item, std::string_view pattern) {
  std::string text = "Format: ";
  text += what;
  text += " in item \"";
  text += item;
  text += "\" of \"";
  text += pattern;
  text += "\"; the item is left as written";
  Log::Warning(text);
}

}  // namespace

std::string FormatFloat(float v) {
  if (!std::isfinite(v)) return NonFiniteText(static_cast<double>(v));
  return GeneralText(FromFloating(v, 0), kFloatGeneralDigits);
}

std::string FormatDouble(double v) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  return GeneralText(FromFloating(v, 0), kDoubleGeneralDigits);
}

// Rounds twice, first to 15 significant digits and then to the decimals, which hides binary noise:
// 2.675 at two decimals becomes "2.68".
std::string FormatFixed(double v, int decimals) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  decimals = std::clamp(decimals, 0, kMaxPrecision);
  Digits n = FromFloating(v, kDoubleCustomDigits);
  RoundDigits(n, n.scale + decimals);
  return FixedText(n, decimals, false);
}

// Works on 7 significant digits, so later ones turn to zero: 123456792 prints as "123456800".
std::string FormatFixed(float v, int decimals) {
  if (!std::isfinite(v)) return NonFiniteText(static_cast<double>(v));
  decimals = std::clamp(decimals, 0, kMaxPrecision);
  Digits n = FromFloating(v, kFloatCustomDigits);
  RoundDigits(n, n.scale + decimals);
  return FixedText(n, decimals, false);
}

// The width counts digits and not the sign: -5 at width 3 gives "-005".
std::string FormatPadded(long long v, int width) {
  width = std::clamp(width, 0, 64);
  bool negative = v < 0;
  unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  std::string digits = std::to_string(u);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

std::string CeilToIntText(float v) {
  if (!std::isfinite(v)) {
    Log::Warning("CeilToIntText: " + FormatFloat(v) + " is not a finite number; showing 0");
    return "0";
  }
  double c = std::ceil(static_cast<double>(v));
  // The ceiling of -0.5 is negative zero, which would print as "-0".
  if (c == 0.0) return "0";
  char buf[64];
  // Prints the double directly, so values beyond the integer types still come out in full.
  auto r = std::to_chars(buf, buf + sizeof buf, c, std::chars_format::fixed, 0);
  return std::string(buf, r.ptr);
}

bool FormatValue(const FormatArg& arg, std::string_view fmt, std::string& out) {
  if (fmt.empty() || arg.kind() == FormatArg::Kind::String || arg.kind() == FormatArg::Kind::Bool) {
    // Text arguments ignore the format string, as in .NET.
    out = DefaultText(arg);
    return true;
  }
  char letter = 0;
  int precision = -1;
  // Once the text has the standard form the answer is final: an unknown letter such as in "Q5"
  // fails and is not tried as a custom pattern.
  if (ParseStandard(fmt, letter, precision)) return StandardText(arg, letter, precision, fmt[0], out);
  if (IsFloating(arg) && !std::isfinite(AsDouble(arg))) {
    out = NonFiniteText(AsDouble(arg));
    return true;
  }
  CustomPattern p;
  if (!ParseCustom(fmt, p)) return false;
  out = CustomText(CustomDigits(arg), fmt, p);
  return true;
}

std::string FormatText(std::string_view pattern, const std::vector<FormatArg>& args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  size_t i = 0;
  const size_t n = pattern.size();
  while (i < n) {
    char c = pattern[i];
    if (c == '}') {
      if (i + 1 < n && pattern[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      LogBadItem("an unmatched '}'", "}", pattern);
      out += '}';
      ++i;
      continue;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < n && pattern[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    // The first '}' ends the item, so in "{0:0.0}}}" the two that follow make one literal brace.
    size_t close = pattern.find('}', i + 1);
    if (close == std::string_view::npos) {
      LogBadItem("a '{' without its '}'", pattern.substr(i), pattern);
      out.append(pattern.substr(i));
      break;
    }
    std::string_view raw = pattern.substr(i, close - i + 1);
    std::string_view item = pattern.substr(i + 1, close - i - 1);
    // Moves on before the checks, so each continue below resumes after the item.
    i = close + 1;

    // index[,alignment][:format]
    size_t colon = item.find(':');
    std::string_view head = item.substr(0, colon);
    std::string_view fmt = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
    // Catches an item that lost its closing brace: in "{0:0.0 {1}" the '}' found belongs to the
    // second item.
    if (fmt.find('{') != std::string_view::npos) {
      LogBadItem("a '{' inside the format", raw, pattern);
      out += raw;
      continue;
    }
    size_t comma = head.find(',');
    std::string_view indexText = head.substr(0, comma);
    size_t index = 0;
    auto ir = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
    // The whole text must be consumed, so "0x" or "1 " is refused.
    if (indexText.empty() || ir.ec != std::errc() || ir.ptr != indexText.data() + indexText.size()) {
      LogBadItem("a malformed index", raw, pattern);
      out += raw;
      continue;
    }
    int align = 0;
    if (comma != std::string_view::npos) {
      std::string_view a = head.substr(comma + 1);
      while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
      while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
      auto ar = std::from_chars(a.data(), a.data() + a.size(), align);
      // The limit bounds the padding and keeps the negation of align below from overflowing.
      if (a.empty() || ar.ec != std::errc() || ar.ptr != a.data() + a.size() || align > 1000 || align < -1000) {
        LogBadItem("a malformed alignment", raw, pattern);
        out += raw;
        continue;
      }
    }
    if (index >= args.size()) {
      LogBadItem("index " + std::to_string(index) + " is out of range for " + std::to_string(args.size()) +
                     " argument(s)",
                 raw, pattern);
      out += raw;
      continue;
    }
    std::string text;
    if (!FormatValue(args[index], fmt, text)) {
      LogBadItem("an unsupported format for this argument", raw, pattern);
      out += raw;
      continue;
    }
    // Alignment counts code points so Cyrillic text pads like Latin.
    int width = align < 0 ? -align : align;
    int length = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted.
    for (char ch : text)
      if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++length;
    if (length < width) {
      std::string pad(static_cast<size_t>(width - length), ' ');
      // A negative alignment pads on the right: "ab" with -6 gets four spaces after it, and with 6
      // four before it.
      text = align < 0 ? text + pad : pad + text;
    }
    out += text;
  }
  return out;
}

}  // namespace dl
