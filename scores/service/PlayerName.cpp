/*
 * Turns a submitted name into the one form that is stored: the bytes are checked as UTF-8,
 * normalised to NFKC, then copied character by character with white space collapsed. Each check
 * stops at its first failure with a reason in `error`. `out` is written only at the very end, so a
 * refused name leaves it untouched.
 */
#include "scores/service/PlayerName.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

bool PlayerName::normalise(const std::string& raw, std::string& out, std::string& error) {
    // A cheap bound before any decoding: 4 * 24 * 4 = 384 bytes, well above the 96 that 24
    // characters of four bytes need, since decomposed input can shrink under NFKC.
    if (raw.size() > 4 * static_cast<size_t>(kMaxCharacters) * 4) {
        error = "the name is longer than " + std::to_string(kMaxCharacters) + " characters";
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    // Invalid UTF-8 turns into U+FFFD, which is refused below only if it was not in the text: check first.
    const icu::UnicodeString decoded = icu::UnicodeString::fromUTF8(raw);
    std::string back;
    decoded.toUTF8String(back);
    if (back != raw) {
        error = "the name is not valid UTF-8";
        return false;
    }
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status)) {
        error = "names cannot be checked now";
        return false;
    }
    const icu::UnicodeString normal = nfkc->normalize(decoded, status);
    if (U_FAILURE(status)) {
        error = "the name cannot be normalised";
        return false;
    }
    // Code points are counted after normalisation, which can change their number: the single
    // ligature U+FB01 becomes the two letters f and i.
    icu::UnicodeString kept;
    int characters = 0;
    bool pendingSpace = false;
    for (int32_t i = 0; i < normal.length();) {
        const UChar32 c = normal.char32At(i);
        i += U16_LENGTH(c);
        // Tested before white space, so a tab or line break is refused as a control character
        // rather than turned into a space.
        switch (u_charType(c)) {
            case U_CONTROL_CHAR:
            case U_FORMAT_CHAR:
            case U_UNASSIGNED:
            case U_PRIVATE_USE_CHAR:
            case U_SURROGATE:
            case U_LINE_SEPARATOR:
            case U_PARAGRAPH_SEPARATOR:
                error = "the name holds a control, format or unassigned character";
                return false;
            default:
                break;
        }
        if (u_isUWhiteSpace(c)) {
            // The space is only remembered here and written before the next visible character, so
            // leading and trailing ones vanish: "  a   b " gives "a b", 3 characters.
            pendingSpace = characters > 0;
            continue;
        }
        if (pendingSpace) {
            kept.append(static_cast<UChar32>(' '));
            ++characters;
            pendingSpace = false;
        }
        kept.append(c);
        ++characters;
    }
    if (characters == 0) {
        error = "the name is empty";
        return false;
    }
    if (characters > kMaxCharacters) {
        error = "the name is longer than " + std::to_string(kMaxCharacters) + " characters";
        return false;
    }
    out.clear();
    kept.toUTF8String(out);
    return true;
}
