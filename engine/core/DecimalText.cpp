/*
 * Converts doubles to and from decimal text on top of strtod and snprintf. parse checks the whole
 * range against its own grammar first, because strtod alone would also take leading spaces, a '+'
 * or hexadecimal. format searches for the fewest digits that strtod reads back as the same value,
 * lays them out in two notations and returns the shorter.
 */
#include "engine/core/DecimalText.h"

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace DecimalText {

namespace {

// Only the text is lowered, so word must be given in lower case.
bool equalsNoCase(const char* first, const char* last, const char* word) {
    const size_t n = std::strlen(word);
    if (static_cast<size_t>(last - first) != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(first[i])) != word[i]) return false;
    return true;
}

bool isNanText(const char* first, const char* last) {
    if (equalsNoCase(first, last, "nan")) return true;
    // The shortest form is "nan()", five characters.
    if (last - first < 5 || !equalsNoCase(first, first + 4, "nan(") || last[-1] != ')') return false;
    for (const char* p = first + 4; p < last - 1; ++p)
        if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '_') return false;
    return true;
}

// Checks the decimal grammar; sets nonZero when a digit other than 0 appears before the exponent.
bool isDecimalText(const char* p, const char* last, bool& nonZero) {
    size_t digits = 0;
    nonZero = false;
    for (; p < last && std::isdigit(static_cast<unsigned char>(*p)); ++p, ++digits) nonZero |= *p != '0';
    if (p < last && *p == '.') {
        for (++p; p < last && std::isdigit(static_cast<unsigned char>(*p)); ++p, ++digits)
            nonZero |= *p != '0';
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass and "." fails.
    if (digits == 0) return false;
    if (p < last && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < last && (*p == '+' || *p == '-')) ++p;
        const char* exponent = p;
        while (p < last && std::isdigit(static_cast<unsigned char>(*p))) ++p;
        if (p == exponent) return false;
    }
    return p == last;
}

}  // namespace

bool parse(const char* first, const char* last, double& out) {
    if (first == last) return false;
    const bool negative = *first == '-';
    const char* body = negative ? first + 1 : first;
    if (equalsNoCase(body, last, "inf") || equalsNoCase(body, last, "infinity")) {
        out = negative ? -HUGE_VAL : HUGE_VAL;
        return true;
    }
    if (isNanText(body, last)) {
        out = negative ? -std::nan("") : std::nan("");
        return true;
    }
    bool nonZero = false;
    // The sign is already off body, so "--1" fails here, as does "-" alone.
    if (!isDecimalText(body, last, nonZero)) return false;
    // strtod reads the locale's decimal point; the text always has '.', so swap it in when they differ.
    std::string text(first, last);
    const char* point = std::localeconv()->decimal_point;
    if (point && point[0] && std::strcmp(point, ".") != 0) {
        const size_t dot = text.find('.');
        if (dot != std::string::npos) text.replace(dot, 1, point);
    }
    errno = 0;
    const double value = std::strtod(text.c_str(), nullptr);
    if (std::isinf(value)) return false;      // overflow
    // "1e-400" has a non-zero digit but reads 0, so it fails; "0e5" is a true zero. Out stays
    // untouched on failure.
    if (value == 0 && nonZero) return false;  // underflow to zero
    out = value;
    return true;
}

std::string format(double d) {
    // NaN has to leave before the search below, since it equals nothing and no precision would
    // ever match.
    if (std::isnan(d)) return std::signbit(d) ? "-nan" : "nan";
    if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
    if (d == 0) return std::signbit(d) ? "-0" : "0";

    // The fewest significant digits that read back exactly, as "d.ddde[+-]x".
    char sci[40];
    int precision = 0;
    // Precision counts the digits after the first, so 16 means 17 significant digits, enough for
    // any double to read back.
    for (; precision < 17; ++precision) {
        std::snprintf(sci, sizeof(sci), "%.*e", precision, d);
        if (std::strtod(sci, nullptr) == d) break;
    }
    std::string digits;
    const char* p = sci;
    const bool negative = *p == '-';
    if (negative) ++p;
    for (; *p && *p != 'e'; ++p)
        if (std::isdigit(static_cast<unsigned char>(*p))) digits += *p;
    const int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int count = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (count > 1) scientific += "." + digits.substr(1);
    char tail[16];
    std::snprintf(tail, sizeof(tail), "e%c%02d", exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
    scientific += tail;

    std::string plain;
    // The exponent is the first digit's power of ten. 100 has digits "1" and exponent 2, so two
    // zeros follow; 1234.5 has "12345" and 3, so the point falls after four digits; 0.05 has "5"
    // and -2, so one zero goes before it.
    if (exponent >= count - 1) {
        plain = digits + std::string(static_cast<size_t>(exponent - (count - 1)), '0');
    } else if (exponent >= 0) {
        plain = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<size_t>(exponent + 1));
    } else {
        plain = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    // 100000 becomes "1e+05", while 10000 ties with "1e+04" at five characters and stays plain.
    const std::string& shorter = scientific.size() < plain.size() ? scientific : plain;
    return negative ? "-" + shorter : shorter;
}

}  // namespace DecimalText

}  // namespace engine
