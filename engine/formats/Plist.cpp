/*
 * Converts between plist XML text and ValueMap trees, with pugixml handling the XML and DataFile
 * the disk. Reading runs from readFile through parseDict to Reader, whose readDict and readValue
 * call each other down the tree. A bad entry is dropped alone, while too much nesting sets a
 * shared flag that fails the whole parse. Writing mirrors this from writeFile through serialize to
 * writeDict and writeValue. The check in isXmlText is not part of that path, so a caller that
 * needs it must run it before writing.
 */
#include "engine/formats/Plist.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

#include "engine/storage/DataFile.h"

namespace engine {
namespace plist {

namespace {

constexpr int kMaxDepth = 64;
// Level files and the saved game are a few kilobytes; anything near this is not ours.
constexpr size_t kMaxFileBytes = 16u << 20;

// State of one parse. Once tooDeep is set it stays set, and the recursion unwinds without reading
// further entries, so each parse needs a fresh Reader.
struct Reader {
    bool tooDeep = false;

    // Reads one value element, a container at nesting level `depth` (the root dict is level 1); false when
    // the element is not a readable value (the entry is dropped).
    bool readValue(const pugi::xml_node& node, int depth, Value& out) {
        const char* name = node.name();
        const bool container = std::strcmp(name, "dict") == 0 || std::strcmp(name, "array") == 0;
        // Checked before descending, which bounds the recursion: a container at level 64 is still
        // read, one at level 65 is refused.
        if (container && depth > kMaxDepth) {
            tooDeep = true;
            return false;
        }
        if (std::strcmp(name, "dict") == 0) {
            ValueMap map;
            readDict(node, depth, map);
            out = Value(std::move(map));
            // readDict returns nothing, so the flag is the one sign that a level further down gave
            // up.
            return !tooDeep;
        }
        if (std::strcmp(name, "array") == 0) {
            ValueVector vec;
            for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
                if (child.type() != pugi::node_element) continue;
                Value v;
                // An unreadable element leaves no gap: the elements after it move up one index.
                if (readValue(child, depth + 1, v)) vec.push_back(std::move(v));
                if (tooDeep) return false;
            }
            out = Value(std::move(vec));
            return true;
        }
        if (std::strcmp(name, "string") == 0) {
            // An element without text gives "", so an empty string is a valid value and not a
            // dropped entry.
            out = Value(std::string(node.text().get()));
            return true;
        }
        if (std::strcmp(name, "integer") == 0) {
            int64_t i = 0;
            if (!parseInteger(node.text().get(), i)) return false;
            out = Value(i);
            return true;
        }
        if (std::strcmp(name, "real") == 0) {
            double d = 0;
            if (!parseReal(node.text().get(), d)) return false;
            out = Value(d);
            return true;
        }
        if (std::strcmp(name, "true") == 0) {
            out = Value(true);
            return true;
        }
        if (std::strcmp(name, "false") == 0) {
            out = Value(false);
            return true;
        }
        return false;
    }

    // A dict is a run of <key> elements each followed by its value element.
    void readDict(const pugi::xml_node& node, int depth, ValueMap& out) {
        pugi::xml_node child = node.first_child();
        while (child) {
            // Skips whatever stands where a key is expected, including a value element that has no
            // key before it.
            if (child.type() != pugi::node_element || std::strcmp(child.name(), "key") != 0) {
                child = child.next_sibling();
                continue;
            }
            std::string key = child.text().get();
            pugi::xml_node value = child.next_sibling();
            while (value && value.type() != pugi::node_element) value = value.next_sibling();
            if (!value) return;
            // Two keys in a row mean the first has no value. The second is then taken as a key,
            // not as a value: key a, key b, true gives just b.
            if (std::strcmp(value.name(), "key") == 0) {
                child = value;
                continue;
            }
            Value v;
            // For a repeated key the last readable value wins; an unreadable repeat leaves the
            // earlier value in place.
            if (readValue(value, depth + 1, v)) out[key] = std::move(v);
            if (tooDeep) return;
            child = value.next_sibling();
        }
    }

    // Accepts one decimal number with optional white space around it: " 12 " gives 12, while "12a"
    // and an empty text are refused. `out` is written on success only.
    static bool parseInteger(const char* text, int64_t& out) {
        while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
        if (*text == '\0') return false;
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
        // otherwise reject a good number.
        errno = 0;
        long long v = std::strtoll(text, &end, 10);
        if (errno == ERANGE || end == text) return false;
        while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
        if (*end != '\0') return false;
        out = static_cast<int64_t>(v);
        return true;
    }

    // Follows the same whole-text rule as parseInteger, but strtod also takes a fraction and an
    // exponent: "1.5e3" gives 1500.
    static bool parseReal(const char* text, double& out) {
        while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
        if (*text == '\0') return false;
        char* end = nullptr;
        double v = std::strtod(text, &end);
        if (end == text) return false;
        while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
        if (*end != '\0') return false;
        out = v;
        return true;
    }
};

// Declared ahead because writeDict and writeValue call each other.
void writeValue(pugi::xml_node parent, const Value& v);

void writeDict(pugi::xml_node parent, const ValueMap& map) {
    pugi::xml_node dict = parent.append_child("dict");
    for (const auto& [key, value] : map) {
        // Skips the key along with the value, since writeValue writes nothing for Null and the key
        // would be left without a value.
        if (value.isNull()) continue;
        dict.append_child("key").text().set(key.c_str());
        writeValue(dict, value);
    }
}

void writeValue(pugi::xml_node parent, const Value& v) {
    switch (v.getType()) {
        case Value::Type::Null:
            break;
        case Value::Type::Bool:
            // The element's name is itself the value, so it has no text.
            parent.append_child(v.asBool() ? "true" : "false");
            break;
        case Value::Type::Integer:
            parent.append_child("integer").text().set(std::to_string(v.asInt64()).c_str());
            break;
        case Value::Type::Real: {
            char buf[40];
            // 17 significant digits are enough to read back the same double, at the price of
            // longer text: 0.1 becomes 0.10000000000000001. The longest result, with sign, point
            // and a three-digit exponent, has 24 characters and fits the buffer.
            std::snprintf(buf, sizeof buf, "%.17g", v.asDouble());
            parent.append_child("real").text().set(buf);
            break;
        }
        case Value::Type::String:
            parent.append_child("string").text().set(v.asString().c_str());
            break;
        case Value::Type::Vector: {
            pugi::xml_node arr = parent.append_child("array");
            for (const Value& item : v.asVector()) writeValue(arr, item);
            break;
        }
        case Value::Type::Map:
            writeDict(parent, v.asMap());
            break;
    }
}

}  // namespace

// Accepts a dict inside a plist element or a dict as the document's root. `out` is cleared first,
// so it holds nothing from an earlier use when the parse fails.
bool parseDict(const std::string& xmlText, ValueMap& out) {
    out.clear();
    pugi::xml_document doc;
    // A text made only of spaces is kept when it is an element's whole content (a key " ").
    pugi::xml_parse_result ok =
        doc.load_buffer(xmlText.data(), xmlText.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!ok) return false;
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "plist") == 0) {
        root = root.first_child();
        while (root && root.type() != pugi::node_element) root = root.next_sibling();
    }
    if (!root || std::strcmp(root.name(), "dict") != 0) return false;
    Reader reader;
    reader.readDict(root, 1, out);
    // Entries read before the limit was hit are already in `out`; they are removed so that a
    // caller never gets part of a dictionary.
    if (reader.tooDeep) {
        out.clear();
        return false;
    }
    return true;
}

ValueMap parse(const std::string& xmlText) {
    ValueMap out;
    parseDict(xmlText, out);
    return out;
}

FileState readFile(const std::string& path, ValueMap& out, std::string* why) {
    out.clear();
    std::string text;
    // Keeps a file that is not there apart from one that is there but unusable; statuses other
    // than Ok and Missing count as damaged.
    switch (DataFile::read(path, text, kMaxFileBytes, why)) {
        case DataFile::ReadStatus::Ok:
            break;
        case DataFile::ReadStatus::Missing:
            return FileState::Missing;
        default:
            return FileState::Damaged;
    }
    if (parseDict(text, out)) return FileState::Read;
    if (why) *why = "is not a property list dictionary";
    return FileState::Damaged;
}

// For callers that need no reason: missing and damaged files both give an empty map.
ValueMap readFile(const std::string& path) {
    ValueMap out;
    readFile(path, out, nullptr);
    return out;
}

std::string serialize(const ValueMap& dict) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    doc.append_child(pugi::node_doctype)
        .set_value(
            "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    pugi::xml_node root = doc.append_child("plist");
    root.append_attribute("version") = "1.0";
    writeDict(root, dict);
    std::ostringstream os;
    doc.save(os, "\t", pugi::format_default, pugi::encoding_utf8);
    // The writer leaves carriage returns raw, and the layout has none of its own: every one is a text's.
    std::string out;
    // Done on the finished text because a reference put into a value beforehand would have its
    // ampersand escaped and read back as plain characters.
    for (char c : os.str()) {
        if (c == '\r')
            out += "&#13;";
        else
            out += c;
    }
    return out;
}

// Decodes one character per round and stops at the first bad one. An empty text passes; a zero
// byte does not.
bool isXmlText(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p;
        uint32_t cp = 0;
        size_t length = 0;
        // The lead byte gives the sequence length and the top bits of the code point. 0xc0 and
        // 0xc1 could only begin overlong forms, and 0x80 to 0xbf are continuation bytes, so none
        // of them may lead.
        if (lead < 0x80) {
            cp = lead;
            length = 1;
        } else if (lead >= 0xc2 && lead <= 0xdf) {
            cp = lead & 0x1fu;
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            cp = lead & 0x0fu;
            length = 3;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            cp = lead & 0x07u;
            length = 4;
        } else {
            return false;
        }
        // Refuses a sequence cut off by the end of the text before the loop reads past it.
        if (static_cast<size_t>(end - p) < length) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((p[k] & 0xc0u) != 0x80u) return false;
            // Each continuation byte adds six bits: e2 82 ac goes from 0x2 to 0x82 to 0x20ac.
            cp = (cp << 6) | (p[k] & 0x3fu);
        }
        // Overlong forms, and what lies beyond Unicode.
        static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        // kLeast is indexed by length and holds the smallest code point that needs that many
        // bytes. The bytes e0 80 80 decode to 0, below 0x800, and are refused; f4 90 80 80 gives
        // 0x110000, which is too large.
        if (cp < kLeast[length] || cp > 0x10ffff) return false;
        const bool allowed = cp == 0x9 || cp == 0xa || cp == 0xd || (cp >= 0x20 && cp <= 0xd7ff) ||
                             (cp >= 0xe000 && cp <= 0xfffd) || cp >= 0x10000;
        if (!allowed) return false;
        p += length;
    }
    return true;
}

bool writeFile(const ValueMap& dict, const std::string& path, std::string* why) {
    return DataFile::replace(path, serialize(dict), why);
}

}  // namespace plist
}  // namespace engine
